#pragma once
// How the sale shows and reads its numbers (a Brazilian install: comma decimals, dot thousands).
#include "frame/DecimalExato.h"
#include "frame/Dinheiro.h"

#include <QString>
#include <optional>

namespace emissor {

// "R$ 1.234,56": the currency format, two decimals.
QString FormataMoeda(Dinheiro valor);
// "1.234,56" with the currency decimals and thousands separators.
QString FormataNumeroMoeda(Dinheiro valor);
// A grid value: two decimals, more when the value holds them ("8,991").
QString FormataValor(Dinheiro valor);
// A quantity with only the decimals it holds ("3", "0,25", "1,234").
QString FormataQuantidade(DecimalExato q);
// A number typed by the cashier: "," or "." as the decimal separator; with both, "." groups
// thousands ("1.234,5"). Nothing when it is not a number.
std::optional<DecimalExato> LeNumero(const QString& texto);

}  // namespace emissor
