#pragma once
// Small text helpers shared by many rules.
#include "platform/Resultado.h"

#include <QString>

class QPaintDevice;

namespace emissor {

// The characters 0 to 9 of a text, in their order.
QString SomenteNumeros(const QString& texto);
// The text repeated n times (nothing for n <= 0).
QString RepeteTexto(const QString& texto, int n);

// The absolute value in decimal with leading zeros up to `largura` characters (never cut).
QString CompletaZeros(qint64 valor, int largura);
// A number held as text plus one, keeping at least its width ("0999" -> "1000"), for any
// number of digits; an empty text stays empty; a text with anything but digits is refused.
Resultado<QString> IncStringNum(const QString& texto);

// Centimetres to device pixels (rounded) and back, with the device's resolution; eixo "X" takes
// the horizontal resolution, anything else the vertical one.
int CmParaPixels(double cm, const QPaintDevice& dispositivo, const QString& eixo);
double PixelsParaCm(int pixels, const QPaintDevice& dispositivo, const QString& eixo);

// The operating system's name and version, for support messages.
QString VersaoWindows();

}  // namespace emissor
