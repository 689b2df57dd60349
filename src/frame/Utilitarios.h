#pragma once
// Small text helpers shared by many rules.
#include <QString>

class QPaintDevice;

namespace emissor {

// The characters 0 to 9 of a text, in their order.
QString SomenteNumeros(const QString& texto);
// The text repeated n times (nothing for n <= 0).
QString RepeteTexto(const QString& texto, int n);

// Centimetres to device pixels (rounded) and back, with the device's resolution; eixo "X" takes
// the horizontal resolution, anything else the vertical one.
int CmParaPixels(double cm, const QPaintDevice& dispositivo, const QString& eixo);
double PixelsParaCm(int pixels, const QPaintDevice& dispositivo, const QString& eixo);

// The operating system's name and version, for support messages.
QString VersaoWindows();

}  // namespace emissor
