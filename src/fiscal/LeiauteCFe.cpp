#include "fiscal/LeiauteCFe.h"

namespace emissor {
namespace {

// XML 1.0 takes no control character but tab, line feed and carriage return, no lone surrogate
// and neither U+FFFE nor U+FFFF; the layout's one-line fields take none of the three either.
bool caracterAceito(const QString& t, qsizetype i) {
    const char16_t u = t.at(i).unicode();
    if (u < 0x20 || u == 0x7F || u == 0xFFFE || u == 0xFFFF) return false;
    if (QChar::isHighSurrogate(u)) return i + 1 < t.size() && t.at(i + 1).isLowSurrogate();
    if (QChar::isLowSurrogate(u)) return i > 0 && t.at(i - 1).isHighSurrogate();
    return true;
}

}  // namespace

int CaracteresCFe(const QString& texto) {
    int n = 0;
    for (qsizetype i = 0; i < texto.size(); ++i)
        if (!texto.at(i).isLowSurrogate() || i == 0 || !texto.at(i - 1).isHighSurrogate()) ++n;
    return n;
}

QString TextoParaCFe(const QString& texto, int maximo) {
    QString limpo = texto;
    for (qsizetype i = 0; i < limpo.size(); ++i)
        if (!caracterAceito(texto, i)) limpo[i] = QLatin1Char(' ');
    limpo = limpo.trimmed();
    int contados = 0;
    qsizetype fim = 0;
    while (fim < limpo.size() && contados < maximo) {
        fim += limpo.at(fim).isHighSurrogate() ? 2 : 1;
        ++contados;
    }
    return limpo.left(fim).trimmed();
}

}  // namespace emissor
