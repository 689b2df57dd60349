/*
 * Supplies "now" from a replaceable function; one mutex guards both the swap and the call.
 */
#include "frame/Relogio.h"

#include <QMutex>

namespace emissor {
namespace {
QMutex travaRelogio;
std::function<QDateTime()> fonteRelogio;
}  // namespace

QDateTime agora() {
    QMutexLocker l(&travaRelogio);
    return fonteRelogio ? fonteRelogio() : QDateTime::currentDateTime();
}

void defineRelogio(std::function<QDateTime()> fonte) {
    QMutexLocker l(&travaRelogio);
    fonteRelogio = std::move(fonte);
}

}  // namespace emissor
