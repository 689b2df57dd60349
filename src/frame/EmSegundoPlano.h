#pragma once
// A device call off the GUI thread. The caller waits in a local event loop that repaints the
// windows (the waiting window, the status texts) but takes no user input, so nothing else can
// start meanwhile. Outside the GUI thread, or without an application, the call runs in place.
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace emissor {

template <typename F>
std::invoke_result_t<F&> EmSegundoPlano(F&& f) {
    using R = std::invoke_result_t<F&>;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return f();
    std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> resultado{};
    std::exception_ptr erro;
    std::unique_ptr<QThread> trabalho(QThread::create([&] {
        try {
            if constexpr (std::is_void_v<R>)
                f();
            else
                resultado.emplace(f());
        } catch (...) {
            erro = std::current_exception();
        }
    }));
    QEventLoop espera;
    // Queued: a call that ends before exec() still ends the loop.
    QObject::connect(trabalho.get(), &QThread::finished, &espera, &QEventLoop::quit,
                     Qt::QueuedConnection);
    trabalho->start();
    espera.exec(QEventLoop::ExcludeUserInputEvents);
    trabalho->wait();
    if (erro) std::rethrow_exception(erro);
    if constexpr (!std::is_void_v<R>) return std::move(*resultado);
}

}  // namespace emissor
