#pragma once
// What every Qt dialog of an interaction needs: the GUI thread, the application in front, and
// an arrow cursor while a box waits for a click.
#include <QApplication>
#include <QThread>
#include <QWidget>

namespace emissor {

// The application comes to the front so the box is not hidden behind another program.
inline QWidget* trazAplicacaoParaFrente() {
    QWidget* janela = QApplication::activeModalWidget();
    if (!janela) janela = QApplication::activeWindow();
    if (janela) {
        janela->raise();
        janela->activateWindow();
    }
    return janela;
}

// A waiting cursor left by the caller must not hide that the box expects a click.
class CursorSeta {
public:
    CursorSeta() : m_trocou(QApplication::overrideCursor() != nullptr) {
        if (m_trocou) QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~CursorSeta() {
        if (m_trocou) QApplication::restoreOverrideCursor();
    }
    CursorSeta(const CursorSeta&) = delete;
    CursorSeta& operator=(const CursorSeta&) = delete;

private:
    bool m_trocou;
};

// Widgets belong to the GUI thread; a worker (the log's write failure from the internet-time
// or payment thread) waits there for the answer instead.
template <class Trabalho>
auto naThreadDaInterface(Trabalho trabalho) -> decltype(trabalho()) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) return trabalho();
    decltype(trabalho()) devolvida{};
    QMetaObject::invokeMethod(
        app, [&] { devolvida = trabalho(); }, Qt::BlockingQueuedConnection);
    return devolvida;
}

}  // namespace emissor
