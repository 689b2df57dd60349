#pragma once
// An exchange: the goods a customer brings back, whose value is a credit the current sale
// spends. It is recorded with that sale, in the sale's transaction.
#include "frame/DecimalExato.h"
#include "frame/Dinheiro.h"

#include <QList>
#include <QString>

namespace emissor {

// A line of cdsProdutosTroca.
struct LinhaTroca {
    int LkEst1 = 0;  // tabest1 Controle; 0 while a typed line has no product yet
    QString Produto;
    DecimalExato Quantidade;
    Dinheiro ValorUnitario;
    Dinheiro ValorTotal;
    Dinheiro PrecoCusto;
    // What may still be returned of the earlier sale's line (sold less what earlier exchanges
    // of that sale returned); 0 for goods typed freely.
    DecimalExato QuantVendida;
};

struct DadosTroca {
    int LkEst3aTroca = 0;    // the earlier sale; 0 when the goods were typed freely
    QString TrocaDataVenda;  // that sale's date, as shown
    QList<LinhaTroca> itens;

    bool vazia() const { return itens.isEmpty(); }
    // The credit: the sum of the lines' totals.
    Dinheiro Total() const {
        Dinheiro t;
        for (const LinhaTroca& l : itens) t += l.ValorTotal;
        return t;
    }
};

}  // namespace emissor
