/*
 * Line arithmetic for a sale item: money is multiplied through DecimalExato, and a line's discount
 * is measured against its original price.
 */
#include "sale/ItemVenda.h"

namespace emissor {

Dinheiro Multiplica(Dinheiro valor, DecimalExato quantidade) {
    return (DecimalExato::de(valor) * quantidade).paraDinheiro();
}

Dinheiro DescontoDaLinha(const ItemVenda& item) {
    // Unresolved lines and lines without an original price hold no discount.
    if (item.LkEst1 <= 0 || item.ValorOriginal <= Dinheiro()) return Dinheiro();
    const Dinheiro diferenca = item.ValorOriginal - item.ValorUnitario;
    if (diferenca <= Dinheiro()) return Dinheiro();
    return Multiplica(diferenca, item.Quantidade);
}

DecimalExato Quantidade3(DecimalExato q) { return ArredondaABNT(q, kCasasQuantidade); }

}  // namespace emissor
