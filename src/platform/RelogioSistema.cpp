/*
 * Sets the system clock, through a replacement setter installed by defineAcertoRelogio or, when
 * none is set, through clock_settime. One mutex guards the replacement.
 */
#include "platform/RelogioSistema.h"

#include <QMutex>
#include <cerrno>
#include <ctime>
#include <system_error>

namespace emissor {
namespace {

QMutex travaAcerto;
AcertoRelogio acertoSubstituto;

Resultado<void> acertaRelogioReal(const QDateTime& quando) {
    const qint64 ms = quando.toMSecsSinceEpoch();
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ms / 1000);
    // The milliseconds are split into the two fields, e.g. 1500 ms since the epoch gives tv_sec 1
    // and tv_nsec 500000000.
    ts.tv_nsec = static_cast<long>((ms % 1000) * 1000000);
    if (clock_settime(CLOCK_REALTIME, &ts) == 0) return {};
    const int codigo = errno;
    // errno is read at once, before any other call can change it, and turned into the system's
    // message text.
    return Falha{QString::fromStdString(std::system_category().message(codigo))};
}

}  // namespace

Resultado<void> DefineRelogioSistema(const QDateTime& quando) {
    if (!quando.isValid()) return Falha{QStringLiteral("data/hora inválida")};
    AcertoRelogio acerto;
    {
        QMutexLocker l(&travaAcerto);
        // Copied under the lock and called outside it, so a slow or reentrant setter never holds
        // the lock.
        acerto = acertoSubstituto;
    }
    return acerto ? acerto(quando) : acertaRelogioReal(quando);
}

void defineAcertoRelogio(AcertoRelogio acerto) {
    QMutexLocker l(&travaAcerto);
    acertoSubstituto = std::move(acerto);
}

}  // namespace emissor
