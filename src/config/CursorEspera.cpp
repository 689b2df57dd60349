#include "config/CursorEspera.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace emissor {
namespace {
bool threadDaJanela() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}
}  // namespace

CursorEspera::CursorEspera() {
    if (!threadDaJanela()) return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_ativo = true;
}

CursorEspera::~CursorEspera() {
    // A message box shown meanwhile may have restored it already.
    if (m_ativo && threadDaJanela() && QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

}  // namespace emissor
