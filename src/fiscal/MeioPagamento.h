#pragma once
// The CF-e payment code (cMP) of a store payment method (a tabest7 Controle).
#include "frame/BancoDados.h"

#include <QString>

namespace emissor {

// Two digits, by the method's id in the payment-method registry or, for the other methods,
// by the name in tabest7; "99" when nothing matches or the lookup fails. PIX and bank billing
// get their own codes (17 and 15) from layout 0.09 on.
QString CodigoMeioPagamento(BancoDados& banco, int lkEst7, const QString& versaoDadosEnt);

// The layout's description of a code ("01" "Dinheiro" ... "99" "Outros"); empty when unknown.
QString DescricaoMeioPagamento(const QString& cMP);

}  // namespace emissor
