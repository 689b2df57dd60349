/*
 * Each request opens its dialog modally inside naThreadDaInterface, parented to what
 * trazAplicacaoParaFrente returns, with a CursorSeta alive for the call, and returns the dialog's
 * answer once exec ends.
 */
#include "payment/ui/InteracaoPagamentoQt.h"

#include "frame/ui/ThreadInterface.h"
#include "payment/ui/TfrmCartaoSel.h"
#include "payment/ui/TfrmPagamento.h"
#include "payment/ui/TfrmPagamentoMisto.h"
#include "payment/ui/TfrmValorPago.h"

namespace emissor {

RespostaPagamentoMisto InteracaoPagamentoQt::pagamentoMisto(const PedidoPagamentoMisto& pedido) {
    return naThreadDaInterface([&] {
        CursorSeta seta;
        TfrmPagamentoMisto janela(pedido, trazAplicacaoParaFrente());
        janela.exec();
        // The answer is read after exec returns, while the window still exists on this stack
        // frame.
        return janela.resposta();
    });
}

DinheiroEscolhido InteracaoPagamentoQt::valorPago(const PedidoValorPago& pedido) {
    return naThreadDaInterface([&] {
        CursorSeta seta;
        TfrmValorPago janela(pedido, trazAplicacaoParaFrente());
        janela.exec();
        return janela.resultado();
    });
}

std::optional<CartaoEscolhido> InteracaoPagamentoQt::cartaoSel(
    TTipoPagamentoCartao FormaPagamento) {
    // The return type is spelled out because the two returns have different types, std::nullopt
    // and CartaoEscolhido.
    return naThreadDaInterface([&]() -> std::optional<CartaoEscolhido> {
        CursorSeta seta;
        TfrmCartaoSel janela(FormaPagamento, trazAplicacaoParaFrente());
        // Any close but an accept gives no card, so resultado is read only after "&Finalizar".
        if (janela.exec() != QDialog::Accepted) return std::nullopt;
        return janela.resultado();
    });
}

bool InteracaoPagamentoQt::confirmaPagamento(const PedidoConfirmacao& pedido) {
    return naThreadDaInterface([&] {
        CursorSeta seta;
        TfrmPagamento janela(pedido, trazAplicacaoParaFrente());
        // "&Concluir" is the default button, so Enter accepts as well as a click.
        return janela.exec() == QDialog::Accepted;
    });
}

}  // namespace emissor
