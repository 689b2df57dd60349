#pragma once
// The rules of the cash dialog TfrmValorPago: the amount due, the change, "Falta pagar", the
// rest paid by card and the question about a change above R$ 100,00.
#include "payment/PagamentoEscolhido.h"

namespace emissor {

class ValorPago {
public:
    explicit ValorPago(const PedidoValorPago& pedido);

    // ValorAReceber rounded to two decimals, an exact half to the even digit.
    Dinheiro valorDevido() const { return m_devido; }
    Dinheiro TotalVenda() const { return m_pedido.TotalVenda; }
    Dinheiro CreditoTroca() const { return m_pedido.CreditoTroca; }
    Dinheiro ValorPagoDinheiro() const { return m_pago; }
    Dinheiro TrocoDinheiro() const;
    bool PagouRestoCartao() const { return m_restoCartao; }

    void defineValorPago(Dinheiro valor);
    void marcaRestoCartao(bool marcado);

    // What the screen shows under the cash tendered.
    enum class Linha { Nenhuma, Troco, FaltaPagar };
    Linha linha() const;
    QString tituloLinha() const;  // "Troco" or "Falta pagar"
    Dinheiro valorLinha() const;
    bool restoCartaoVisivel() const;
    QString textoRestoCartao() const;

    // "&Concluir" with the cash tendered: true when the dialog closes confirmed.
    bool Concluir(Dinheiro valor);
    DinheiroEscolhido resultado() const;

private:
    Dinheiro falta() const { return m_devido - m_pago; }

    PedidoValorPago m_pedido;
    Dinheiro m_devido;
    Dinheiro m_pago;
    bool m_restoCartao = false;
    bool m_confirmado = false;
};

}  // namespace emissor
