#pragma once
// One line of the sale (a record of cdsProdutos) and the arithmetic its fields share.
#include "frame/DecimalExato.h"
#include "frame/Dinheiro.h"

#include <QDate>
#include <QString>

namespace emissor {

struct ItemVenda {
    DecimalExato Quantidade;  // three decimals
    QString Produto;          // what was typed; after resolution, the description
    Dinheiro ValorUnitario;
    Dinheiro ValorTotal;
    int LkEst1 = 0;  // tabest1.Controle; 0 while unresolved
    Dinheiro Custo;
    Dinheiro ValorOriginal;        // the sale price when resolved: the reference for discounts
    DecimalExato QuantidadeAtual;  // stock when resolved
    bool ValUnica = false;
    QDate Validade;
};

inline constexpr int kCasasQuantidade = 3;
inline constexpr int kTamanhoProduto = 50;

// Unit value times quantity, kept to four decimals (ties to even).
Dinheiro Multiplica(Dinheiro valor, DecimalExato quantidade);
// The discount a line holds: quantity times (original - unit) when positive, else zero.
Dinheiro DescontoDaLinha(const ItemVenda& item);
// A quantity held with three decimals (ties to even beyond them).
DecimalExato Quantidade3(DecimalExato q);

}  // namespace emissor
