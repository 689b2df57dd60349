#include "support/payment/InteracaoPagamentoRoteiro.h"

namespace emissor::teste {

void InteracaoPagamentoRoteiro::esperaPagamentoMisto(RespostaPagamentoMisto resposta) {
    QMutexLocker t(&m_trava);
    // Answers are taken in the order queued, one per dialog shown.
    m_mistos.append(std::move(resposta));
}

void InteracaoPagamentoRoteiro::esperaValorPago(DinheiroEscolhido resposta) {
    QMutexLocker t(&m_trava);
    m_dinheiros.append(resposta);
}

void InteracaoPagamentoRoteiro::esperaCartao(std::optional<CartaoEscolhido> resposta) {
    QMutexLocker t(&m_trava);
    m_cartoes.append(resposta);
}

void InteracaoPagamentoRoteiro::esperaConfirmacao(bool resposta) {
    QMutexLocker t(&m_trava);
    m_confirmacoes.append(resposta);
}

RespostaPagamentoMisto InteracaoPagamentoRoteiro::pagamentoMisto(
    const PedidoPagamentoMisto& pedido) {
    QMutexLocker t(&m_trava);
    // The request is recorded before the queue is checked, so pedidosMisto() also lists dialogs
    // that had no answer.
    m_pedidosMisto.append(pedido);
    if (!m_mistos.isEmpty()) return m_mistos.takeFirst();
    // Releases m_trava first because registraFalha locks it too, and a non-recursive QMutex would
    // deadlock.
    t.unlock();
    registraFalha(QStringLiteral("pagamento misto inesperado"));
    return {};
}

DinheiroEscolhido InteracaoPagamentoRoteiro::valorPago(const PedidoValorPago& pedido) {
    QMutexLocker t(&m_trava);
    m_pedidosValorPago.append(pedido);
    if (!m_dinheiros.isEmpty()) return m_dinheiros.takeFirst();
    t.unlock();
    registraFalha(QStringLiteral("pagamento em dinheiro inesperado"));
    return {};
}

std::optional<CartaoEscolhido> InteracaoPagamentoRoteiro::cartaoSel(
    TTipoPagamentoCartao FormaPagamento) {
    QMutexLocker t(&m_trava);
    m_pedidosCartao.append(FormaPagamento);
    // A queued std::nullopt is an answer and not a failure. Only an empty queue records one.
    if (!m_cartoes.isEmpty()) return m_cartoes.takeFirst();
    t.unlock();
    registraFalha(QStringLiteral("escolha de cartão inesperada"));
    return std::nullopt;
}

bool InteracaoPagamentoRoteiro::confirmaPagamento(const PedidoConfirmacao& pedido) {
    QMutexLocker t(&m_trava);
    m_pedidosConfirmacao.append(pedido);
    // With nothing queued, the payment counts as not confirmed.
    if (!m_confirmacoes.isEmpty()) return m_confirmacoes.takeFirst();
    t.unlock();
    registraFalha(QStringLiteral("confirmação de pagamento inesperada"));
    return false;
}

QList<PedidoPagamentoMisto> InteracaoPagamentoRoteiro::pedidosMisto() const {
    QMutexLocker t(&m_trava);
    return m_pedidosMisto;
}

QList<PedidoValorPago> InteracaoPagamentoRoteiro::pedidosValorPago() const {
    QMutexLocker t(&m_trava);
    return m_pedidosValorPago;
}

QList<TTipoPagamentoCartao> InteracaoPagamentoRoteiro::pedidosCartao() const {
    QMutexLocker t(&m_trava);
    return m_pedidosCartao;
}

QList<PedidoConfirmacao> InteracaoPagamentoRoteiro::pedidosConfirmacao() const {
    QMutexLocker t(&m_trava);
    return m_pedidosConfirmacao;
}

QStringList InteracaoPagamentoRoteiro::falhas() const {
    QMutexLocker t(&m_trava);
    return m_falhas;
}

bool InteracaoPagamentoRoteiro::verificaSemPendencias() const {
    QMutexLocker t(&m_trava);
    QStringList motivos = m_falhas;
    // All four queues produce one shared message with no counts, so the output does not say which
    // dialog was left over.
    if (!m_mistos.isEmpty() || !m_dinheiros.isEmpty() || !m_cartoes.isEmpty() ||
        !m_confirmacoes.isEmpty())
        motivos << QStringLiteral("respostas de pagamento não usadas");
    for (const QString& m : motivos) qWarning("%s", qPrintable(m));
    return motivos.isEmpty();
}

// Only records the failure. Nothing here fails the running test directly.
void InteracaoPagamentoRoteiro::registraFalha(const QString& falha) {
    QMutexLocker t(&m_trava);
    m_falhas.append(falha);
}

// m_roteiro is built first, by declaration order, so the installed pointer is valid.
RoteiroPagamentoInstalado::RoteiroPagamentoInstalado()
    : m_roteiro(std::make_shared<InteracaoPagamentoRoteiro>()),
      m_anterior(instalaInteracaoPagamento(m_roteiro)) {}

// Restores the previously installed interaction. Nested installers must end in reverse order to
// give back the outermost one.
RoteiroPagamentoInstalado::~RoteiroPagamentoInstalado() { instalaInteracaoPagamento(m_anterior); }

}  // namespace emissor::teste
