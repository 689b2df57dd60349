#include "platform/RelogioSistema.h"

#include <QMutex>
#include <cerrno>
#include <ctime>
#include <system_error>

namespace emissor {
namespace {

QMutex travaAcerto;
AcertoRelogio acertoSubstituto;

bool acertaRelogioReal(const QDateTime& quando, QString* erro) {
    const qint64 ms = quando.toMSecsSinceEpoch();
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ms / 1000);
    ts.tv_nsec = static_cast<long>((ms % 1000) * 1000000);
    if (clock_settime(CLOCK_REALTIME, &ts) == 0) return true;
    const int codigo = errno;
    if (erro) *erro = QString::fromStdString(std::system_category().message(codigo));
    return false;
}

}  // namespace

bool DefineRelogioSistema(const QDateTime& quando, QString* erro) {
    if (!quando.isValid()) {
        if (erro) *erro = QStringLiteral("data/hora inválida");
        return false;
    }
    AcertoRelogio acerto;
    {
        QMutexLocker l(&travaAcerto);
        acerto = acertoSubstituto;
    }
    return acerto ? acerto(quando, erro) : acertaRelogioReal(quando, erro);
}

void defineAcertoRelogio(AcertoRelogio acerto) {
    QMutexLocker l(&travaAcerto);
    acertoSubstituto = std::move(acerto);
}

}  // namespace emissor
