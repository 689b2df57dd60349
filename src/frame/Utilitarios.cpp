/*
 * Small standalone helpers: digit filtering, repetition, zero padding, incrementing numbers held
 * as text, and converting between centimetres and pixels using a paint device's logical
 * resolution.
 */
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

QString CompletaZeros(qint64 valor, int largura) {
    // Through unsigned: the lowest qint64 has no positive counterpart.
    const quint64 absoluto =
        valor < 0 ? 0 - static_cast<quint64>(valor) : static_cast<quint64>(valor);
    // rightJustified pads but does not truncate: CompletaZeros(-42, 5) gives "00042", and
    // CompletaZeros(123456, 3) gives "123456".
    return QString::number(absoluto).rightJustified(largura, QLatin1Char('0'));
}

Resultado<QString> IncStringNum(const QString& texto) {
    if (texto.isEmpty()) return QString();
    if (SomenteNumeros(texto) != texto)
        return Falha{QStringLiteral("O número ") + texto +
                     QStringLiteral(" é inválido - Não foi possível realizar a soma (rotina "
                                    "IncStringNum)")};
    // Digit by digit from the right: no width limit.
    QString r = texto;
    // The carry moves leftwards: in "0199" the final '9' becomes '0' and the '1' becomes '2',
    // giving "0200". For "999" every digit becomes '0', and the '1' prefix below gives "1000".
    for (qsizetype i = r.size() - 1; i >= 0; --i) {
        if (r[i] != QLatin1Char('9')) {
            r[i] = QChar(r[i].unicode() + 1);
            return r;
        }
        r[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + r;
}

namespace {
int resolucao(const QPaintDevice& d, const QString& eixo) {
    return eixo == QLatin1String("X") ? d.logicalDpiX() : d.logicalDpiY();
}
constexpr double kCmPorPolegada = 2.54;
}  // namespace

int CmParaPixels(double cm, const QPaintDevice& dispositivo, const QString& eixo) {
    // For example, 2.54 cm on a 96 dpi device gives 96 pixels. lround rounds halves away from
    // zero.
    return static_cast<int>(std::lround(cm * resolucao(dispositivo, eixo) / kCmPorPolegada));
}

double PixelsParaCm(int pixels, const QPaintDevice& dispositivo, const QString& eixo) {
    const int dpi = resolucao(dispositivo, eixo);
    // A device that reports 0 dpi gives 0 cm instead of dividing by zero.
    return dpi > 0 ? pixels * kCmPorPolegada / dpi : 0.0;
}

QString VersaoWindows() { return QSysInfo::prettyProductName(); }

}  // namespace emissor
