#pragma once
// The expiry-lot check of a sale about to be recorded: asked before the recording opens its
// transaction, so that no question waits with the transaction open.
#include "frame/BancoDados.h"
#include "sale/GravaVenda.h"

namespace emissor {

// For each line with an expiry date, the stock left in the product's lots of that date
// (tabest2b) against the quantity sold, less what earlier lines of the same lot already take.
// A shortfall asks "Controle de validade" (No the default); No shows "Redigite a quantidade ou
// a validade deste produto" and answers false. A database error is shown and answers false.
// Call it only with the store's expiry control on.
bool ConfereValidadesVenda(BancoDados& banco, const QList<ItemParaGravar>& itens);

}  // namespace emissor
