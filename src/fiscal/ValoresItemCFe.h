#pragma once
// How an order's values are carried in a CF-e so that it equals the sale to the cent: each item
// with its gross unit price (vUnCom) and its discount (vDesc) or surcharge (vOutro).
#include "frame/DecimalExato.h"

#include <QList>

namespace emissor {

// The values of one CF-e item; the SAT works out vProd = qCom x vUnCom to the cent and the item's
// net value as vProd - vDesc + vOutro.
struct ValoresItemCFe {
    DecimalExato vUnCom;  // 2 or 3 decimals
    DecimalExato vProd;   // what the SAT will compute
    DecimalExato vDesc;
    DecimalExato vOutro;
};

// The most decimals the layout takes in qCom.
constexpr int kCasasQuantidadeCFe = 4;

// The item of quantidade (> 0, at most 4 decimals) whose gross and net values are in cents (a
// zero gross counts as the net). vUnCom is the gross / quantity with 2 decimals, or 3, whichever
// makes vProd the gross under any rounding a SAT may apply; when none does, the nearest unit
// price, and the difference goes to vDesc or vOutro. The net value is always exact.
ValoresItemCFe ValoresDoItemCFe(const DecimalExato& quantidade, DecimalExato bruto,
                                const DecimalExato& liquido);

// The values of the items rounded to the cent so that their sum is the exact sum rounded once
// (ABNT): each is rounded, and the cents left over go to the items that lost most in rounding.
QList<DecimalExato> CentavosDosItens(const QList<DecimalExato>& exatos);

// The same with the sum given (alvo, to the cent): the cents between it and the items' own
// roundings go, one at a time, to the items furthest from their exact value; an item whose exact
// value is zero takes none. Used where the total is rounded its own way (vCFeLei12741).
QList<DecimalExato> DistribuiCentavos(const QList<DecimalExato>& exatos, const DecimalExato& alvo);

}  // namespace emissor
