#include "frame/Utilitarios.h"

#include <QPaintDevice>
#include <QSysInfo>
#include <cmath>

namespace emissor {

QString SomenteNumeros(const QString& texto) {
    QString r;
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r.append(c);
    return r;
}

QString RepeteTexto(const QString& texto, int n) { return n > 0 ? texto.repeated(n) : QString(); }

namespace {
int resolucao(const QPaintDevice& d, const QString& eixo) {
    return eixo == QLatin1String("X") ? d.logicalDpiX() : d.logicalDpiY();
}
constexpr double kCmPorPolegada = 2.54;
}  // namespace

int CmParaPixels(double cm, const QPaintDevice& dispositivo, const QString& eixo) {
    return static_cast<int>(std::lround(cm * resolucao(dispositivo, eixo) / kCmPorPolegada));
}

double PixelsParaCm(int pixels, const QPaintDevice& dispositivo, const QString& eixo) {
    const int dpi = resolucao(dispositivo, eixo);
    return dpi > 0 ? pixels * kCmPorPolegada / dpi : 0.0;
}

QString VersaoWindows() { return QSysInfo::prettyProductName(); }

}  // namespace emissor
