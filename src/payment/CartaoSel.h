#pragma once
// The rules of the card-type dialog TfrmCartaoSel: credit or debit, and the installments
// (only credit may have more than one).
#include "payment/PagamentoEscolhido.h"

namespace emissor {

class CartaoSel {
public:
    static constexpr int kMinParcelas = 1;
    static constexpr int kMaxParcelas = 12;
    enum Tipo { Nenhum = -1, Credito = 0, Debito = 1 };

    explicit CartaoSel(TTipoPagamentoCartao FormaPagamento);

    Tipo tipo() const { return m_tipo; }
    int parcelas() const { return m_parcelas; }
    bool parcelasHabilitadas() const { return m_tipo == Credito; }

    // F1, F2 or a click: anything but credit pays in one installment.
    void seleciona(Tipo tipo);
    void defineParcelas(int n) { m_parcelas = n; }

    // Any way of closing: an installment count out of range shows the "ERRO" box, goes back
    // to 1 and keeps the dialog open.
    bool podeFechar();
    CartaoEscolhido resultado() const { return {m_parcelas, m_tipo == Debito}; }

private:
    Tipo m_tipo = Credito;
    int m_parcelas = 1;
};

}  // namespace emissor
