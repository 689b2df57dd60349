/*
 * Implements the operator's cancel flag with its interruptible wait, the default settings, and the
 * check that all five confirmation references are present.
 */
#include "tef/OperacaoTEF.h"

#include "tef/PastaTEF.h"

namespace emissor {

void ControleTEF::solicitaCancelamento() {
    {
        std::lock_guard trava(m_trava);
        // Setting the flag under the mutex before notifying keeps a waiter from missing the
        // wake-up between its check and its wait.
        m_cancelado = true;
    }
    m_sinal.notify_all();
}

bool ControleTEF::espera(std::chrono::milliseconds tempo) {
    // A zero or negative wait never blocks; it only reports whether a cancel is already set.
    if (tempo.count() <= 0) return !m_cancelado;
    std::unique_lock trava(m_trava);
    return !m_sinal.wait_for(trava, tempo, [this] { return m_cancelado.load(); });
}

ConfigTEF configTEFPadrao() {
    ConfigTEF c;
    c.pastaTEF = pastaTEFPadrao();
    c.pathPGWebLib = qEnvironmentVariable("PathPGWebLib");
    return c;
}

bool DadosConfirmacaoTEF::completos() const {
    return !reqNum.isEmpty() && !extRef.isEmpty() && !locRef.isEmpty() && !virtMerch.isEmpty() &&
           !authSyst.isEmpty();
}

}  // namespace emissor
