#pragma once
// The payment dialogs of the program itself.
#include "payment/InteracaoPagamento.h"

namespace emissor {

class InteracaoPagamentoQt final : public InteracaoPagamento {
public:
    // Safe from any thread: the windows are shown on the GUI thread.
    RespostaPagamentoMisto pagamentoMisto(const PedidoPagamentoMisto& pedido) override;
    DinheiroEscolhido valorPago(const PedidoValorPago& pedido) override;
    std::optional<CartaoEscolhido> cartaoSel(TTipoPagamentoCartao FormaPagamento) override;
    bool confirmaPagamento(const PedidoConfirmacao& pedido) override;
};

}  // namespace emissor
