#pragma once
// The daily check of the SAT's data layout version (SAT/UltVerifLayout, SAT/VersaoDadosEnt).
#include "fiscal/ConfiguraSAT.h"

#include <QString>
#include <functional>

namespace emissor {

// What ConsultarStatusOperacional answered; the call throws on failure.
struct RespostaStatusSAT {
    QString resposta;         // the whole answer
    int codigoDeRetorno = 0;  // 10000: success
    QString verLayout;        // field VER_LAYOUT, e.g. "00.07"
};

// True when the check is due: a version above 0 is set and the last check was not today
// (an unreadable date is logged and counts as never).
bool VerificacaoLayoutDevida();

// The check after the SAT is initialised: when due, asks the device through
// consultarStatusOperacional, records today on a readable version and takes a new version
// into the settings, the file and the client's settings.
void VerificaVersaoLayoutSAT(ConfiguracaoSAT& sat,
                             const std::function<RespostaStatusSAT()>& consultarStatusOperacional);

}  // namespace emissor
