/*
 * Tells whether the machine has a network link beyond itself. It uses the replacement function set
 * by defineInternetDisponivel when there is one, or otherwise scans the system's interfaces. One
 * mutex guards the replacement.
 */
#include "platform/ConexaoInternet.h"

#include <QMutex>
#include <QNetworkInterface>
#include <algorithm>

namespace emissor {
namespace {

QMutex travaConexao;
std::function<bool()> fonteSubstituta;

bool enderecoRoteavel(const QHostAddress& a) {
    return !a.isLoopback() && !a.isLinkLocal() && !a.isNull();
}

// An interface counts only when it is up, running and not loopback, and has an address that is not
// loopback, link-local or null.
bool interfaceConectada(const QNetworkInterface& i) {
    const auto f = i.flags();
    if (!f.testFlag(QNetworkInterface::IsUp) || !f.testFlag(QNetworkInterface::IsRunning) ||
        f.testFlag(QNetworkInterface::IsLoopBack))
        return false;
    for (const QNetworkAddressEntry& e : i.addressEntries())
        if (enderecoRoteavel(e.ip())) return true;
    return false;
}

}  // namespace

bool InternetDisponivel() {
    std::function<bool()> fonte;
    {
        QMutexLocker l(&travaConexao);
        // The function is copied under the lock and called outside it, so the lock stays brief and
        // the replacement may itself call defineInternetDisponivel.
        fonte = fonteSubstituta;
    }
    if (fonte) return fonte();
    const auto interfaces = QNetworkInterface::allInterfaces();
    // With no interfaces at all the answer is false.
    return std::any_of(interfaces.begin(), interfaces.end(), interfaceConectada);
}

void defineInternetDisponivel(std::function<bool()> fonte) {
    QMutexLocker l(&travaConexao);
    fonteSubstituta = std::move(fonte);
}

}  // namespace emissor
