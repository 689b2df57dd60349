/*
 * Converts fixed-point money, counted in ten-thousandths, to and from text, using integer
 * arithmetic only.
 */
#include "frame/Dinheiro.h"

#include <QRegularExpression>

namespace emissor {

std::optional<Dinheiro> Dinheiro::deTexto(const QString& texto) {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*([+-]?)(\d{1,14})(?:[.,](\d{0,4})(\d*))?\s*$)"));
    const auto m = re.match(texto);
    if (!m.hasMatch()) return std::nullopt;
    // "-1,23456": the whole part gives 10000, the fraction "2345" makes 12345, the rest "6" rounds
    // up to 12346, and the sign makes -12346.
    qint64 v = m.captured(2).toLongLong() * kEscala;
    QString frac = m.captured(3);
    const QString resto = m.captured(4);
    while (frac.size() < 4) frac.append(QLatin1Char('0'));
    v += frac.toLongLong();
    // Digits past the fourth decimal round half away from zero.
    if (!resto.isEmpty() && resto.at(0) >= QLatin1Char('5')) v += 1;
    if (m.captured(1) == QLatin1String("-")) v = -v;
    return deDezMilesimos(v);
}

QString Dinheiro::paraTexto() const {
    const qint64 a = m_v < 0 ? -m_v : m_v;
    return QStringLiteral("%1%2.%3")
        .arg(m_v < 0 ? QStringLiteral("-") : QString())
        .arg(a / kEscala)
        .arg(a % kEscala, 4, 10, QLatin1Char('0'));
}

QString Dinheiro::paraTextoBR() const {
    qint64 a = m_v < 0 ? -m_v : m_v;
    // Adding 50 rounds to cents: 12345650 gives 123457 cents, "1234,57"; -49 gives 0 cents,
    // printed "0,00" without a sign.
    const qint64 centavos = (a + 50) / 100;
    return QStringLiteral("%1%2,%3")
        .arg(m_v < 0 && centavos != 0 ? QStringLiteral("-") : QString())
        .arg(centavos / 100)
        .arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace emissor
