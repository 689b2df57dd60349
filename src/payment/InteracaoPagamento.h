#pragma once
// The dialogs of the payment area. The program installs the Qt windows (payment/ui), tests a
// scripted fake; without either, the unattended behaviour below answers: nobody is there to
// take a payment, so every dialog goes back without one.
#include "payment/PagamentoEscolhido.h"

#include <memory>
#include <optional>

namespace emissor {

class InteracaoPagamento {
public:
    virtual ~InteracaoPagamento() = default;
    // TfrmPagamentoMisto.
    virtual RespostaPagamentoMisto pagamentoMisto(const PedidoPagamentoMisto& pedido);
    // TfrmValorPago: the cash tendered.
    virtual DinheiroEscolhido valorPago(const PedidoValorPago& pedido);
    // TfrmCartaoSel: nothing when the operator gave up.
    virtual std::optional<CartaoEscolhido> cartaoSel(TTipoPagamentoCartao FormaPagamento);
    // TfrmPagamento: true on "&Concluir".
    virtual bool confirmaPagamento(const PedidoConfirmacao& pedido);
};

InteracaoPagamento& interacaoPagamento();
// Answers the one it replaces.
std::shared_ptr<InteracaoPagamento> instalaInteracaoPagamento(
    std::shared_ptr<InteracaoPagamento> nova);

}  // namespace emissor
