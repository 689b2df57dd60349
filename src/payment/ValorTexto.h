#pragma once
// Money as the payment dialogs show and read it: the Brazilian regional format (symbol R$,
// comma decimals, two currency decimals), and the filter of what a cashier may type.
#include "frame/DecimalExato.h"
#include "frame/Dinheiro.h"

#include <QString>

namespace emissor {

// "R$ 1.234,56" (currency format).
QString TextoMoeda(Dinheiro valor);
// "1234,56" (plain format: no symbol, no thousands separator).
QString TextoSimples(Dinheiro valor);
// "1.234,56" (number format).
QString TextoNumero(Dinheiro valor);

// Every character but digits and the decimal separator is dropped, then the rest is read; a
// text that does not convert is 0.
Dinheiro ValorDoTexto(const QString& texto);

// The text an amount edit may hold after a key: "." becomes ","; digits and one comma only;
// no more than the currency decimals. Answers false when the edit must refuse it.
bool AjustaTextoDigitado(QString& texto);

// Rounding to two decimals, an exact half to the even digit (what the cash dialog owes).
Dinheiro ArredondaPar(Dinheiro valor);

}  // namespace emissor
