#pragma once
// Small conversions of the TEF client's texts and amounts.
#include "frame/Dinheiro.h"

#include <QString>

namespace emissor {

// LimpaMensagem: a library text made fit to show the operator.
QString LimpaMensagem(const QString& texto);
// The amount in cents as decimal digits, rounded half to even.
QString ValorCentavos(Dinheiro valor);
// The card brand of a standard card name: the name without a trailing credit or debit word.
QString BandeiraCartao(const QString& nomePadrao);

}  // namespace emissor
