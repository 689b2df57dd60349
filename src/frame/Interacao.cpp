#include "frame/Interacao.h"

#include "frame/InteracaoAutomatica.h"

#include <QMutex>

namespace emissor {
namespace {
QMutex travaInteracao;
std::shared_ptr<Interacao> instalada;
}  // namespace

// Install at start-up or in a test's set-up, not while a box is open: a reference handed
// out before a replacement would outlive the object it refers to.
Interacao& interacao() {
    static InteracaoAutomatica automatica;
    QMutexLocker trava(&travaInteracao);
    return instalada ? *instalada : automatica;
}

void instalaInteracao(std::shared_ptr<Interacao> nova) {
    QMutexLocker trava(&travaInteracao);
    instalada = std::move(nova);
}

// An interaction without a login dialog cannot let anyone in.
ResultadoLogin Interacao::mostraLogin() { return ResultadoLogin::CanceladoPeloUsuario; }

bool modoAutomatico() { return qEnvironmentVariable("EMISSOR_AUTOMATICO") == QLatin1String("1"); }

}  // namespace emissor
