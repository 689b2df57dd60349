/*
 * Rules of the mixed-payment form. Lines are built from the offered methods, and every change of
 * an amount should be followed by AtualizaTotais. That call recomputes the amount paid, the
 * balance, the change and whether Finalizar should take the focus. PagamentoUnico and
 * selecionaPorTecla put the whole amount due on one line. Finalizar validates the totals and picks
 * the header's method, and resultado then copies the lines above zero with the totals.
 */
#include "payment/PagamentoMisto.h"

#include "backoffice/FormasRecebimento.h"
#include "frame/ExibeMensagem.h"
#include "payment/ValorTexto.h"

namespace emissor {

PagamentoMisto::PagamentoMisto(const PedidoPagamentoMisto& pedido) : m_pedido(pedido) {
    for (const FormaOferecida& f : pedido.formas)
        if (f.Controle != kControleOculto)
            m_linhas.append({f.Controle, f.Recebimento.left(40), Dinheiro()});
    AtualizaTotais();
}

Dinheiro PagamentoMisto::ValorTotalVenda() const {
    // A non-negative exchange credit is taken off the total. Total 100 with credit 30 leaves 70 to
    // put on the lines.
    return ValorTroca() >= Dinheiro() ? ValorTotal() - ValorTroca() : ValorTotal();
}

Dinheiro PagamentoMisto::GetValor(int ALkEst7) const {
    for (const LinhaPagamento& l : m_linhas)
        if (l.Controle == ALkEst7) return l.Valor;
    return {};
}

void PagamentoMisto::SetValor(int ALkEst7, Dinheiro AValue) {
    for (LinhaPagamento& l : m_linhas)
        if (l.Controle == ALkEst7) {
            l.Valor = AValue;
            return;
        }
}

// Change is only ever given out of cash.
Dinheiro PagamentoMisto::valorDinheiro() const { return GetValor(LkRecebDinheiro); }

void PagamentoMisto::defineValorLinha(int linha, Dinheiro valor) {
    // An index out of range is ignored.
    if (linha >= 0 && linha < m_linhas.size()) m_linhas[linha].Valor = valor;
}

bool PagamentoMisto::chkLancaCrVisivel() const {
    return faltaPagarVisivel() && !m_pedido.SomenteCartaoDinheiro;
}

bool PagamentoMisto::AtualizaTotais() {
    // Guards against re-entry while the totals are being recomputed, so a nested call returns
    // false and changes nothing.
    if (m_calculando) return false;
    m_calculando = true;
    m_totalPago = Dinheiro();
    int comValor = 0;
    for (const LinhaPagamento& l : m_linhas) {
        m_totalPago += l.Valor;
        if (l.Valor > Dinheiro()) ++comValor;
    }
    // The exchange credit counts as already paid, matching what ValorTotalVenda took off.
    if (ValorTroca() >= Dinheiro()) m_totalPago += ValorTroca();
    m_saldo = ArredondaMoeda(ValorTotal() - m_totalPago);
    // The one-line choice no longer holds once two lines have amounts or the balance is not zero.
    if (comValor > 1 || m_saldo != Dinheiro()) m_unica = -1;
    if (!chkLancaCrVisivel()) m_lancaCr = false;

    bool focaFinalizar = false;
    // focaFinalizar is true only on the first recompute that reaches a zero balance. A positive
    // balance re-arms it, and overpaying sets m_totalizou so it is not raised later.
    if (m_saldo > Dinheiro()) {
        m_totalizou = false;
    } else if (m_saldo == Dinheiro() && !m_totalizou) {
        m_totalizou = focaFinalizar = true;
    }
    const Dinheiro dinheiro = valorDinheiro();
    if (ValorTotal() >= m_totalPago || dinheiro <= Dinheiro()) {
        m_troco = Dinheiro();
    } else {
        // Change comes only out of cash. Total 100 with card 50 and cash 70: paid 120, change
        // min(20, 70) = 20. With card 120 and cash 10, the change is min(30, 10) = 10.
        m_troco = std::min(m_totalPago - ValorTotal(), dinheiro);
        m_totalizou = true;
    }
    m_calculando = false;
    return focaFinalizar;
}

bool PagamentoMisto::PagamentoUnico(int k) {
    // Every line is cleared first, so the chosen line is the only one with an amount.
    for (LinhaPagamento& l : m_linhas) l.Valor = Dinheiro();
    if (k < 0 || k >= m_linhas.size() || ValorTotalVenda() < Dinheiro()) {
        // The amounts were cleared: the totals must say so too.
        m_unica = -1;
        AtualizaTotais();
        return false;
    }
    m_unica = k;
    // Paid then equals the whole total, so the balance is zero. Total 100 with credit 30: the line
    // gets 70, and 70 + 30 = 100.
    m_linhas[k].Valor = ValorTotalVenda();
    AtualizaTotais();
    // With nothing to pay, no line counts as chosen.
    if (ValorTotalVenda() == Dinheiro()) m_unica = -1;
    return true;
}

AcaoEntrada PagamentoMisto::selecionaPorTecla(int k, bool finalizarComFoco) {
    if (k < 0 || k >= m_linhas.size()) return AcaoEntrada::Nada;
    // A new key puts the whole amount on that line. Repeating the key of the line already chosen
    // only moves the focus between the grid and Finalizar.
    if (ValorTotalVenda() > Dinheiro() && k != m_unica) {
        PagamentoUnico(k);
        return AcaoEntrada::Selecionou;
    }
    return finalizarComFoco ? AcaoEntrada::FocaGrade : AcaoEntrada::FocaFinalizar;
}

bool PagamentoMisto::MarcaLancaCr(bool marcado) {
    m_lancaCr = marcado && chkLancaCrVisivel();
    if (!m_lancaCr) return false;
    // Posting to receivables needs a customer. Without the callback, or when it answers false, the
    // box is shown unchecked.
    if (!m_pedido.garanteCliente || !m_pedido.garanteCliente()) {
        m_lancaCr = false;
        ExibeMensagem(QStringLiteral("Somente é possível lançar em contas à receber caso seja "
                                     "selecionado um cliente."),
                      QStringLiteral("ERRO"));
        return false;
    }
    return faltaPagarVisivel();
}

bool PagamentoMisto::Finalizar() {
    AtualizaTotais();
    if (m_saldo > Dinheiro() && !m_lancaCr) {
        ExibeMensagem(QStringLiteral("Ainda falta pagar ") + TextoMoeda(m_saldo), QString(),
                      EstiloWin::MB_ICONWARNING);
        return false;
    }
    // Only cash may exceed the total. Total 100 with card 120 and no cash is refused, since 120 is
    // above 100.
    if (ArredondaMoeda(m_totalPago - valorDinheiro()) > ArredondaMoeda(ValorTotal())) {
        ExibeMensagem(QStringLiteral("O total pago não pode ser superior ao total a pagar."),
                      QString(), EstiloWin::MB_ICONWARNING);
        return false;
    }
    m_lkReceb = 0;
    // The header takes the first line with an amount, in the form's order.
    for (const LinhaPagamento& l : m_linhas)
        if (l.Valor > Dinheiro()) {
            m_lkReceb = l.Controle;
            break;
        }
    // With no line paid, only posting to receivables falls back to the on-account method, which is
    // 0 when the store has none.
    if (m_lkReceb == 0 && m_lancaCr) m_lkReceb = m_pedido.LkRecebPrazo;
    return true;
}

void PagamentoMisto::Cancelar() {
    for (LinhaPagamento& l : m_linhas) l.Valor = Dinheiro();
    // The change is cleared here too: with every line at zero, the recompute resets it as well.
    m_troco = Dinheiro();
    AtualizaTotais();
}

PagamentoEscolhido PagamentoMisto::resultado() const {
    PagamentoEscolhido p;
    for (const LinhaPagamento& l : m_linhas)
        if (l.Valor > Dinheiro()) p.linhas.append({l.Controle, l.Valor});
    p.ValorTroco = m_troco;
    p.ChkLancaCr = m_lancaCr;
    p.SaldoAPagar = m_saldo;
    p.LkReceb = m_lkReceb;
    return p;
}

}  // namespace emissor
