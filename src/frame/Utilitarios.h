#pragma once
// Small text helpers shared by many rules.
#include <QString>

namespace emissor {

// The characters 0 to 9 of a text, in their order.
QString SomenteNumeros(const QString& texto);
// The text repeated n times (nothing for n <= 0).
QString RepeteTexto(const QString& texto, int n);

}  // namespace emissor
