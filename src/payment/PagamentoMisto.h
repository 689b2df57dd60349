#pragma once
// The rules of the mixed-payment form TfrmPagamentoMisto: the payment lines (cdsEst7), the
// totals, the change out of cash, the single-payment choice, the receivables box and the
// checks of "&Finalizar". The window only shows this state and forwards the cashier's keys.
#include "payment/PagamentoEscolhido.h"

namespace emissor {

struct LinhaPagamento {
    int Controle = 0;
    QString Recebimento;
    Dinheiro Valor;
};

// What a key that selects an entry asks of the window.
enum class AcaoEntrada { Nada, Selecionou, FocaGrade, FocaFinalizar };

class PagamentoMisto {
public:
    static constexpr int kControleOculto = 6;  // never offered in this form
    static constexpr int kEntradasSemF9 = 8;   // up to this many, F9 cancels

    explicit PagamentoMisto(const PedidoPagamentoMisto& pedido);

    const QList<LinhaPagamento>& cdsEst7() const { return m_linhas; }
    Dinheiro ValorTotal() const { return m_pedido.ValorTotal; }
    Dinheiro ValorTroca() const { return m_pedido.ValorTroca; }
    Dinheiro ValorTotalVenda() const;
    Dinheiro ValorTotalPago() const { return m_totalPago; }
    Dinheiro SaldoAPagar() const { return m_saldo; }
    Dinheiro ValorTroco() const { return m_troco; }
    bool Totalizou() const { return m_totalizou; }
    int LkReceb() const { return m_lkReceb; }

    Dinheiro GetValor(int ALkEst7) const;
    void SetValor(int ALkEst7, Dinheiro AValue);
    void defineValorLinha(int linha, Dinheiro valor);

    // Recalculation; true when it is the first time the balance reached zero, so the focus
    // goes to "&Finalizar".
    bool AtualizaTotais();

    bool faltaPagarVisivel() const { return m_saldo > Dinheiro(); }
    bool trocoVisivel() const { return m_troco > Dinheiro(); }
    bool trocaVisivel() const { return ValorTroca() > Dinheiro(); }
    bool chkLancaCrVisivel() const;
    bool ChkLancaCr() const { return m_lancaCr; }
    // The single-payment entry selected, -1 none.
    int entradaUnica() const { return m_unica; }

    // A click on entry k of " &Pagamento único " (-1 clears it): true when a line took the
    // sale's amount and the focus may go to "&Finalizar".
    bool PagamentoUnico(int k);
    // F1..F11: entry k (from 0); finalizarComFoco: "&Finalizar" has the focus or is disabled.
    AcaoEntrada selecionaPorTecla(int k, bool finalizarComFoco);

    // The receivables box clicked: true when the focus goes on to "&Finalizar". Without a
    // customer the box is unchecked and the "ERRO" box shown.
    bool MarcaLancaCr(bool marcado);

    // The checks of "&Finalizar" (each refusal shown as a warning box): true when the form
    // closes with the result below.
    bool Finalizar();
    // "&Cancelar": nothing paid.
    void Cancelar();
    PagamentoEscolhido resultado() const;

private:
    Dinheiro valorDinheiro() const;

    PedidoPagamentoMisto m_pedido;
    QList<LinhaPagamento> m_linhas;
    Dinheiro m_totalPago;
    Dinheiro m_saldo;
    Dinheiro m_troco;
    bool m_totalizou = false;
    bool m_lancaCr = false;
    bool m_calculando = false;
    int m_unica = -1;
    int m_lkReceb = 0;
};

}  // namespace emissor
