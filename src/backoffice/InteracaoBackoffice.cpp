/*
 * Holds the installed dialog provider behind a mutex. When none is installed, a built-in provider
 * logs each authorisation request as refused.
 */
#include "backoffice/InteracaoBackoffice.h"

#include "frame/GravaLog.h"

#include <QMutex>

namespace emissor {
namespace {
QMutex travaInteracao;
std::shared_ptr<InteracaoBackoffice> instalada;
}  // namespace

void InteracaoBackoffice::mostraAutorizar(ControladorAutorizar& controlador) {
    GravaLog(controlador.titulo() + QStringLiteral(": sem operador para autorizar, recusado"));
}

InteracaoBackoffice& interacaoBackoffice() {
    static InteracaoBackoffice automatica;
    QMutexLocker trava(&travaInteracao);
    return instalada ? *instalada : automatica;
}

std::shared_ptr<InteracaoBackoffice> instalaInteracaoBackoffice(
    std::shared_ptr<InteracaoBackoffice> nova) {
    QMutexLocker trava(&travaInteracao);
    // Swapping hands the previous provider back to the caller, or an empty pointer on the first
    // install.
    std::swap(instalada, nova);
    return nova;
}

}  // namespace emissor
