/*
 * Default, unattended answers for the payment dialogs, plus a process-wide current implementation
 * guarded by a mutex. interacaoPagamento creates the default on first use.
 * instalaInteracaoPagamento swaps in another implementation and hands back the previous one.
 */
#include "payment/InteracaoPagamento.h"

#include "frame/GravaLog.h"

#include <QMutex>

namespace emissor {
namespace {

// Guards g_atual against calls from several threads.
QMutex g_trava;
std::shared_ptr<InteracaoPagamento> g_atual;

// Each unattended dialog leaves one log line naming the window.
void registra(const char* janela) {
    GravaLog(
        QStringLiteral("%1: sem operador, nenhum pagamento registrado").arg(QLatin1String(janela)));
}

}  // namespace

RespostaPagamentoMisto InteracaoPagamento::pagamentoMisto(const PedidoPagamentoMisto&) {
    registra("Pagamento misto");
    // A default RespostaPagamentoMisto means Voltar with an empty payment.
    return {};
}

DinheiroEscolhido InteracaoPagamento::valorPago(const PedidoValorPago&) {
    registra("Pagamento em dinheiro");
    // DinheiroConfirmado stays false, so no cash is taken.
    return {};
}

std::optional<CartaoEscolhido> InteracaoPagamento::cartaoSel(TTipoPagamentoCartao) {
    registra("Pagamento com cartão");
    return std::nullopt;
}

bool InteracaoPagamento::confirmaPagamento(const PedidoConfirmacao&) {
    registra("Pagamento");
    return false;
}

// The reference stays valid only while g_atual or another shared_ptr still owns that object.
InteracaoPagamento& interacaoPagamento() {
    QMutexLocker trava(&g_trava);
    if (!g_atual) g_atual = std::make_shared<InteracaoPagamento>();
    return *g_atual;
}

std::shared_ptr<InteracaoPagamento> instalaInteracaoPagamento(
    std::shared_ptr<InteracaoPagamento> nova) {
    QMutexLocker trava(&g_trava);
    // The caller may keep the returned pointer, for example to reinstall it when a test ends.
    std::shared_ptr<InteracaoPagamento> anterior = g_atual;
    g_atual = std::move(nova);
    return anterior;
}

}  // namespace emissor
