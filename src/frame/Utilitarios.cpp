#include "frame/Utilitarios.h"

namespace emissor {

QString SomenteNumeros(const QString& texto) {
    QString r;
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r.append(c);
    return r;
}

QString RepeteTexto(const QString& texto, int n) { return n > 0 ? texto.repeated(n) : QString(); }

}  // namespace emissor
