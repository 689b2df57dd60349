/*
 * Turns library texts and sale amounts into the strings the TEF client shows or sends.
 */
#include "tef/TextosTEF.h"

#include <QRegularExpression>

namespace emissor {

// Drops a leading "(x) " tag and a "GTW " prefix, turns CRs into spaces and shrinks space runs:
// "(12) GTW A\r\rB" gives "A B".
QString LimpaMensagem(const QString& texto) {
    QString s = texto.trimmed();
    if (s.startsWith(QLatin1Char('('))) {
        const qsizetype p = s.indexOf(QStringLiteral(") "));
        if (p >= 2) s = s.mid(p + 2).trimmed();
    }
    if (s.startsWith(QStringLiteral("GTW "))) s = s.mid(4).trimmed();
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    for (const char* run : {"    ", "   ", "  "})
        s.replace(QLatin1String(run), QStringLiteral(" "));
    return s.trimmed();
}

// The remainder is floored so negative values round the same way, then half rounds to even:
// d=123450 gives 1234, d=123550 gives 1236.
QString ValorCentavos(Dinheiro valor) {
    const qint64 d = valor.dezMilesimos();
    qint64 c = d / 100;
    qint64 resto = d % 100;
    if (resto < 0) {
        resto += 100;
        --c;
    }
    if (resto > 50 || (resto == 50 && (c % 2 != 0))) ++c;
    return QString::number(c);
}

// "VISA CREDITO" gives "VISA"; the match is case-sensitive.
QString BandeiraCartao(const QString& nomePadrao) {
    static const QRegularExpression tipo(QStringLiteral("\\s*\\b(CREDITO|DEBITO)\\b.*$"));
    return QString(nomePadrao).remove(tipo).trimmed();
}

}  // namespace emissor
