#pragma once
// The payment methods the sale screen offers (its ComboPagamento).
#include "frame/BancoDados.h"

#include <QList>

namespace emissor {

struct FormaPagamentoVenda {
    int controle = 0;
    QString recebimento;
};

// Cash and credit card only, or every method but the exchange (and the cheque unless taken).
QList<FormaPagamentoVenda> FormasPagamentoVenda(BancoDados& banco, bool somenteCartaoDinheiro,
                                                bool aceitaCheque);

}  // namespace emissor
