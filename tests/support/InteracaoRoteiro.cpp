#include "support/InteracaoRoteiro.h"

#include "frame/Login.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

namespace emissor::teste {

// mostraCaixa takes answers first-in first-out, so they must be queued in the order the boxes will
// appear.
void InteracaoRoteiro::espera(int resposta) {
    QMutexLocker trava(&m_trava);
    m_respostas.append(resposta);
}

void InteracaoRoteiro::esperaOpcao(int indice) {
    QMutexLocker trava(&m_trava);
    m_opcoes.append(indice);
}

// An empty optional makes pedeTexto answer as a cancelled box, not as an unexpected one.
void InteracaoRoteiro::esperaTexto(std::optional<QString> texto) {
    QMutexLocker trava(&m_trava);
    m_textos.append(std::move(texto));
}

// The request is recorded before the queue is checked, so pedidosTexto also lists requests that
// got no answer.
std::optional<QString> InteracaoRoteiro::pedeTexto(const PedidoTexto& pedido) {
    {
        QMutexLocker trava(&m_trava);
        m_pedidosTexto.append(pedido);
        if (!m_textos.isEmpty()) return m_textos.takeFirst();
    }
    // Called outside the lock because registraFalha takes the same non-recursive mutex again.
    registraFalha(
        QStringLiteral("caixa de texto inesperada: %1 - %2").arg(pedido.titulo, pedido.prompt));
    // To the caller this looks the same as a cancelled box.
    return std::nullopt;
}

QList<PedidoTexto> InteracaoRoteiro::pedidosTexto() const {
    QMutexLocker trava(&m_trava);
    return m_pedidosTexto;
}

void InteracaoRoteiro::esperaLogin(const QString& usuario, const QString& senha) {
    QMutexLocker trava(&m_trava);
    m_logins.append({usuario, senha, std::nullopt});
}

void InteracaoRoteiro::esperaLogin(ResultadoLogin resultado) {
    QMutexLocker trava(&m_trava);
    m_logins.append({{}, {}, resultado});
}

// Like the dialog: typed pairs go through the same attempt rule until one gets in or the
// attempts run out. The lock is not held while the login runs: it shows boxes.
ResultadoLogin InteracaoRoteiro::mostraLogin() {
    {
        QMutexLocker trava(&m_trava);
        // Counted even when nothing is queued, so loginsMostrados includes unexpected dialogs.
        ++m_loginsMostrados;
    }
    for (;;) {
        PassoLogin passo;
        {
            QMutexLocker trava(&m_trava);
            if (m_logins.isEmpty()) break;
            passo = m_logins.takeFirst();
        }
        // A step queued with a result closes the dialog without running any attempt.
        if (passo.resultado) return *passo.resultado;
        // A typed pair goes through the shared attempt rule, and TentarDeNovo moves on to the next
        // queued step. Example: queue a wrong pair and then a right one, and the dialog ends
        // Confirmado after two attempts.
        switch (TentativasLogin::tenta(passo.usuario, passo.senha)) {
            case DesfechoTentativa::Entrou:
                return ResultadoLogin::Confirmado;
            case DesfechoTentativa::Desistir:
                return ResultadoLogin::Recusado;
            case DesfechoTentativa::TentarDeNovo:
                break;
        }
    }
    // Reached when the queue empties before the dialog closes, including after one or more
    // TentarDeNovo outcomes.
    registraFalha(QStringLiteral("login inesperado (nenhuma tentativa roteirizada)"));
    return ResultadoLogin::Recusado;
}

int InteracaoRoteiro::loginsMostrados() const {
    QMutexLocker trava(&m_trava);
    return m_loginsMostrados;
}

int InteracaoRoteiro::mostraCaixa(const CaixaMensagem& caixa) {
    {
        QMutexLocker trava(&m_trava);
        m_caixas.append(caixa);
        // The box is recorded before this check, so caixas() lists every box in order, unexpected
        // ones included.
        if (!m_respostas.isEmpty()) return m_respostas.takeFirst();
    }
    registraFalha(QStringLiteral("caixa inesperada: %1 - %2").arg(caixa.titulo, caixa.texto));
    // The box's default button lets the code under test go on along its default path after the
    // failure.
    return caixa.botaoPadrao;
}

int InteracaoRoteiro::escolheTelaOpcoes(const PedidoTelaOpcoes& pedido) {
    {
        QMutexLocker trava(&m_trava);
        m_telaOpcoes.append(pedido);
    }
    // The option texts joined with '|' name the unscripted screen in the failure text.
    return proximaOpcao(QStringLiteral("TTelaOpcoes ") + pedido.opcoes.join(QLatin1Char('|')));
}

int InteracaoRoteiro::escolheSelOpcao(const PedidoSelOpcao& pedido) {
    {
        QMutexLocker trava(&m_trava);
        m_selOpcao.append(pedido);
    }
    const int escolha =
        proximaOpcao(QStringLiteral("TfrmSelOpcao ") + pedido.opcoes.join(QLatin1Char('|')));
    // Choosing a disabled index counts as a failure. A -1 from an empty queue passes this check
    // unless -1 is listed as disabled.
    if (!pedido.desabilitadas.contains(escolha)) return escolha;
    registraFalha(QStringLiteral("opção desabilitada escolhida: ") + pedido.opcoes.value(escolha));
    return -1;
}

// Both option screens draw from the single m_opcoes queue, in call order.
int InteracaoRoteiro::proximaOpcao(const QString& descricao) {
    {
        QMutexLocker trava(&m_trava);
        if (!m_opcoes.isEmpty()) return m_opcoes.takeFirst();
    }
    registraFalha(QStringLiteral("escolha inesperada: ") + descricao);
    return -1;
}

void InteracaoRoteiro::registraFalha(const QString& falha) {
    bool imediata = false;
    {
        QMutexLocker trava(&m_trava);
        m_falhas.append(falha);
        // The flag is read under the same lock that records the failure.
        imediata = m_falhaImediata;
    }
    // Qt Test records failures only from the thread running the test function.
    auto* app = QCoreApplication::instance();
    // On any other thread, or with no application object, the failure is only recorded and shows
    // up later through falhas() or verificaSemPendencias.
    if (imediata && app && QThread::currentThread() == app->thread())
        QTest::qFail(qPrintable(falha), __FILE__, __LINE__);
}

QList<CaixaMensagem> InteracaoRoteiro::caixas() const {
    QMutexLocker trava(&m_trava);
    return m_caixas;
}

QList<PedidoTelaOpcoes> InteracaoRoteiro::pedidosTelaOpcoes() const {
    QMutexLocker trava(&m_trava);
    return m_telaOpcoes;
}

QList<PedidoSelOpcao> InteracaoRoteiro::pedidosSelOpcao() const {
    QMutexLocker trava(&m_trava);
    return m_selOpcao;
}

QStringList InteracaoRoteiro::falhas() const {
    QMutexLocker trava(&m_trava);
    return m_falhas;
}

bool InteracaoRoteiro::verificaSemPendencias() const {
    QMutexLocker trava(&m_trava);
    // Starting from the recorded failures lets one call report both stray requests and leftover
    // answers. Example: one unexpected box plus two unused answers gives two warnings and false.
    QStringList problemas = m_falhas;
    if (!m_respostas.isEmpty())
        problemas << QStringLiteral("%1 resposta(s) de caixa não usada(s)").arg(m_respostas.size());
    if (!m_opcoes.isEmpty())
        problemas << QStringLiteral("%1 escolha(s) não usada(s)").arg(m_opcoes.size());
    if (!m_textos.isEmpty())
        problemas << QStringLiteral("%1 texto(s) não usado(s)").arg(m_textos.size());
    if (!m_logins.isEmpty())
        problemas << QStringLiteral("%1 passo(s) de login não usado(s)").arg(m_logins.size());
    for (const QString& p : std::as_const(problemas)) qWarning("roteiro: %s", qPrintable(p));
    return problemas.isEmpty();
}

RoteiroInstalado::RoteiroInstalado() : m_roteiro(std::make_shared<InteracaoRoteiro>()) {
    // The shared pointer is handed to instalaInteracao while this object holds it too. The
    // destructor installs nullptr.
    instalaInteracao(m_roteiro);
}

RoteiroInstalado::~RoteiroInstalado() { instalaInteracao(nullptr); }

}  // namespace emissor::teste
