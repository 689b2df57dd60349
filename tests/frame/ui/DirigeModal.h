#pragma once
// Drives a modal window from inside its exec(): waits for it to be the active modal window,
// runs the test's action, and closes it by force if the action failed to, so a fault makes
// the test fail instead of hanging.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace teste {

struct Conducao {
    bool executada = false;  // the window appeared, became active and the action ran
    bool forcada = false;    // the action left the window open
};

template <class Janela>
std::shared_ptr<Conducao> quandoModal(std::function<void(Janela*)> acao) {
    auto conducao = std::make_shared<Conducao>();
    auto* espera = new QTimer;
    espera->setInterval(10);
    QObject::connect(espera, &QTimer::timeout, [espera, acao, conducao] {
        auto* janela = qobject_cast<Janela*>(QApplication::activeModalWidget());
        if (!janela) return;
        espera->stop();
        espera->deleteLater();
        QPointer<Janela> vigia(janela);
        conducao->executada = QTest::qWaitForWindowActive(janela);
        if (conducao->executada) acao(janela);
        if (vigia && vigia->isVisible()) {
            conducao->forcada = true;
            vigia->done(QDialog::Rejected);
        }
    });
    espera->start();
    return conducao;
}

// The widget a real key press would reach.
inline QWidget* alvoTeclado(QWidget* janela) {
    QWidget* foco = janela->focusWidget();
    return foco ? foco : janela;
}

}  // namespace teste
