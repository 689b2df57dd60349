/*
 * Keeps the computer's clock close to internet time. The internet time is fetched from the two
 * configured servers and stored. If that time is still outside the tolerance, the system clock is
 * set and the operator is warned when it remains off.
 */
#include "fiscal/VerificaRelogio.h"

#include "fiscal/DataHoraInternet.h"
#include "frame/ContextoAplicacao.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/Relogio.h"
#include "platform/ConexaoInternet.h"
#include "platform/RelogioSistema.h"

namespace emissor {
namespace {

// The clock counts as still off from this many whole minutes after trying to set it.
constexpr qint64 kDiferencaAvisoMin = 1;

bool foraDaTolerancia(const QDateTime& internet) {
    // An invalid time never counts as out of tolerance.
    return internet.isValid() && MinutosEntre(internet, agora()) > kToleranciaRelogioMin;
}

void acertaRelogio(const QDateTime& internet) {
    const Resultado<void> acerto = DefineRelogioSistema(internet);
    if (acerto) {
        GravaLog(QStringLiteral("O relógio foi sincronizado."));
        return;
    }
    GravaLog(QStringLiteral("Não foi possível sincronizar o relógio."));
    if (!acerto.erro().isEmpty())
        GravaLog(QStringLiteral("Erro ao acertar o relógio do sistema: ") + acerto.erro());
}

}  // namespace

void VerificaRelogio() {
    // The check goes on only when the stored internet time is valid and already beyond the
    // tolerance.
    if (!foraDaTolerancia(DataHoraInternet())) return;
    if (!InternetDisponivel() || ambiente().servidorDH1.trimmed().isEmpty() ||
        ambiente().servidorDH2.trimmed().isEmpty())
        return;

    const QDateTime internet =
        ObtemDataHoraInternet(ambiente().servidorDH1, ambiente().servidorDH2);
    // The fetched time is stored before being compared, so later calls see it.
    DefineDataHoraInternet(internet);
    if (!foraDaTolerancia(internet)) return;

    acertaRelogio(internet);
    const QDateTime relogio = agora();
    // The clock is read again after the setting attempt, so the warning appears only if it is
    // still at least one minute off.
    if (MinutosEntre(relogio, internet) >= kDiferencaAvisoMin)
        ExibeMensagem(QStringLiteral("O relógio deste computador (") + TextoDataHora(relogio) +
                      QStringLiteral(") está diferente dos dados obtidos pela internet (") +
                      TextoDataHora(internet) +
                      QStringLiteral("). Acerte o relógio para executar este programa."));
}

}  // namespace emissor
