#pragma once
// The discount over the whole sale: what TfrmDesconto accepts, and the spreading of the
// percentage over the lines. Each line is validated as it is posted; when one is refused the
// sale goes back to what it was, so a discount is all of the lines or none.
#include "sale/InteracaoVenda.h"
#include "sale/RegrasLinha.h"

namespace emissor {

// "&Aplicar" of the dialog: the percentage for the number typed, or the error box's text.
Resultado<DecimalExato> CalculaPercentualDesconto(TipoDesconto tipo, const QString& texto,
                                                  const PedidoDesconto& pedido);

// The sale's total after the percentage, in whole cents.
Dinheiro TotalComDesconto(Dinheiro total, DecimalExato percentual);

// Lowers every line by the percentage. Line totals are whole cents and add up to
// TotalComDesconto: the cents left over go to the line of largest total (the first of them).
bool AplicaDesconto(Venda& venda, RegrasLinha& regras, DecimalExato percentual);

// Every line back to its ValorOriginal.
bool DescartaDesconto(Venda& venda, RegrasLinha& regras);

}  // namespace emissor
