#pragma once
// What the payment dialogs hand to the sale's finalisation: plain values, no window.
#include "frame/Dinheiro.h"

#include <QList>
#include <QString>
#include <functional>

namespace emissor {

// A store payment method offered in the mixed-payment form (tabest7).
struct FormaOferecida {
    int Controle = 0;
    QString Recebimento;
};

// One payment of the sale: the method's Controle and the amount put on it.
struct LinhaEscolhida {
    int Controle = 0;
    Dinheiro Valor;
    bool operator==(const LinhaEscolhida&) const = default;
};

// How the mixed-payment form closed.
enum class ResultadoMisto { Finalizar, Cancelar, Voltar };

// The mixed-payment form closed with "&Finalizar". The card and PIX lines are only amounts
// to charge: nothing here says a card or PIX payment was approved.
struct PagamentoEscolhido {
    QList<LinhaEscolhida> linhas;  // every line above zero, in the form's order
    Dinheiro ValorTroco;           // change, out of the cash line only
    bool ChkLancaCr = false;       // the balance goes to the customer's receivables
    Dinheiro SaldoAPagar;          // the balance left (posted to receivables when ChkLancaCr)
    int LkReceb = 0;               // the sale header's payment method
    Dinheiro valorDe(int controle) const;
};

struct RespostaPagamentoMisto {
    ResultadoMisto resultado = ResultadoMisto::Voltar;
    PagamentoEscolhido pagamento;  // filled only for Finalizar
};

// What the caller gives the mixed-payment form.
struct PedidoPagamentoMisto {
    QList<FormaOferecida> formas;  // the store's methods, in the sale screen's order
    Dinheiro ValorTotal;
    Dinheiro ValorTroca;
    bool SomenteCartaoDinheiro = false;
    int LkRecebPrazo = 0;  // the on-account method ("A prazo"), 0 when the store has none
    // Answers whether the sale has a customer, after offering to assign one when it has none.
    std::function<bool()> garanteCliente;
};

// The cash dialog: the sale's values in, the cash tendered and the choices out.
struct PedidoValorPago {
    Dinheiro TotalVenda;
    Dinheiro CreditoTroca;
    Dinheiro ValorAReceber;  // total less exchange credit
};

struct DinheiroEscolhido {
    bool DinheiroConfirmado = false;
    Dinheiro ValorPagoDinheiro;
    Dinheiro TrocoDinheiro;
    bool PagouRestoCartao = false;  // the rest (valorRestoCartao) goes on a card
    Dinheiro valorRestoCartao;
};

// The card kind handed to the card dialog.
enum class TTipoPagamentoCartao {
    pagCartNenhum,
    pagCartNaoDefinido,
    pagCartCredito,
    pagCartDebito
};

struct CartaoEscolhido {
    int parcelas = 1;
    bool debito = false;
};

// The exchange confirmation (TfrmPagamento).
struct PedidoConfirmacao {
    QString totalVenda;  // the sale screen's total text
    Dinheiro CreditoTroca;
    QString formaPagamento;  // the chosen method's name; empty hides it
    Dinheiro ValorAReceber;
};

}  // namespace emissor
