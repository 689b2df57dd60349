/*
 * Scripted back-office authorisation dialogs. Each mostraAutorizar call takes the next queued list
 * of user/password pairs and passes them to the real controller until it asks to close or the list
 * runs out. Titles, attempt counts and failures are kept under one mutex for the test to check
 * afterwards.
 */
#include "support/backoffice/InteracaoBackofficeRoteiro.h"

#include <QTest>

namespace emissor::teste {

void InteracaoBackofficeRoteiro::esperaAutorizacao(QList<Tentativa> tentativas) {
    QMutexLocker t(&m_trava);
    m_roteiros.append(std::move(tentativas));
}

void InteracaoBackofficeRoteiro::mostraAutorizar(ControladorAutorizar& controlador) {
    QList<Tentativa> roteiro;
    {
        QMutexLocker t(&m_trava);
        m_titulos << controlador.titulo();
        if (m_roteiros.isEmpty()) {
            m_falhas << QStringLiteral("diálogo inesperado: ") + controlador.titulo();
            // Fails the running test at once and leaves the dialog without any attempt. The title
            // has already been recorded.
            QTest::qFail("diálogo de autorização inesperado", __FILE__, __LINE__);
            return;
        }
        roteiro = m_roteiros.takeFirst();
    }
    for (const Tentativa& tentativa : roteiro) {
        {
            QMutexLocker t(&m_trava);
            ++m_tentativas;
        }
        // Stops at the first attempt after which the controller asks to close. Pairs left in this
        // list are dropped, not carried over to the next dialog.
        if (controlador.autoriza(tentativa.first, tentativa.second).fechar) return;
    }
}

QStringList InteracaoBackofficeRoteiro::titulos() const {
    QMutexLocker t(&m_trava);
    return m_titulos;
}

int InteracaoBackofficeRoteiro::tentativasFeitas() const {
    QMutexLocker t(&m_trava);
    return m_tentativas;
}

QStringList InteracaoBackofficeRoteiro::falhas() const {
    QMutexLocker t(&m_trava);
    return m_falhas;
}

bool InteracaoBackofficeRoteiro::verificaSemPendencias() const {
    QMutexLocker t(&m_trava);
    if (!m_falhas.isEmpty()) qWarning("%s", qPrintable(m_falhas.join(QLatin1Char('\n'))));
    if (!m_roteiros.isEmpty())
        qWarning("%lld diálogo(s) esperado(s) não mostrado(s)",
                 static_cast<long long>(m_roteiros.size()));
    // Pairs left inside a list that was already taken do not count as pending. Only whole dialogs
    // that were never shown do.
    return m_falhas.isEmpty() && m_roteiros.isEmpty();
}

RoteiroBackofficeInstalado::RoteiroBackofficeInstalado()
    : m_roteiro(std::make_shared<InteracaoBackofficeRoteiro>()),
      m_anterior(instalaInteracaoBackoffice(m_roteiro)) {}

// Puts back the interaction that the constructor's install call returned.
RoteiroBackofficeInstalado::~RoteiroBackofficeInstalado() {
    instalaInteracaoBackoffice(m_anterior);
}

}  // namespace emissor::teste
