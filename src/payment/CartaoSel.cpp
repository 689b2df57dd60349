/*
 * Holds the card dialog's state: the card kind, and an installment count that only credit may
 * raise above one. podeFechar validates the count before any close.
 */
#include "payment/CartaoSel.h"

#include "frame/ExibeMensagem.h"

namespace emissor {

CartaoSel::CartaoSel(TTipoPagamentoCartao FormaPagamento) {
    switch (FormaPagamento) {
        case TTipoPagamentoCartao::pagCartCredito:
            m_tipo = Credito;
            break;
        case TTipoPagamentoCartao::pagCartDebito:
            m_tipo = Debito;
            break;
        case TTipoPagamentoCartao::pagCartNaoDefinido:
            m_tipo = Nenhum;
            break;
        case TTipoPagamentoCartao::pagCartNenhum:
            break;
    }
    // Applies the installment rule to the initial kind, so debit or undefined starts at one
    // installment.
    seleciona(m_tipo);
}

void CartaoSel::seleciona(Tipo tipo) {
    m_tipo = tipo;
    if (m_tipo != Credito) m_parcelas = 1;
}

bool CartaoSel::podeFechar() {
    // Valid counts are 1 to 12. For example 13 or 0 shows the box, goes back to 1 and keeps the
    // dialog open.
    if (m_parcelas >= kMinParcelas && m_parcelas <= kMaxParcelas) return true;
    ExibeMensagem(QStringLiteral("Quantidade de parcelas inválida!"), QStringLiteral("ERRO"));
    m_parcelas = 1;
    return false;
}

}  // namespace emissor
