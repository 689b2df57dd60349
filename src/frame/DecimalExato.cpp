/*
 * Implements exact decimals as a 64-bit count of units plus a number of decimals, doing every
 * intermediate step in 128-bit integers. Each arithmetic result goes through normaliza, which
 * strips trailing zeros, caps the decimals at kMaxCasas with ABNT rounding, and saturates at the
 * qint64 range. Rounding and division share the digit-by-digit long division of arredondaRazao and
 * its three rules for an exact half.
 */
#include "frame/DecimalExato.h"

#include <QRegularExpression>

#include <limits>

namespace emissor {
namespace {

using Grande = __int128;  // products of two 64-bit values, so no step can overflow

// The result fits the 128-bit type only up to n = 38.
Grande potencia10(int n) {
    Grande p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// Beyond it a quotient only saturates (normaliza caps at the largest qint64), so the long
// division stops there instead of overflowing.
const Grande kTeto = potencia10(36);

// num / den (den > 0) as units of 10^-casas, one decimal at a time so that no step overflows.
Grande arredondaRazao(Grande num, Grande den, int casas, RegraArredondamento regra) {
    const bool negativo = num < 0;
    if (negativo) num = -num;
    // The integer part comes first, then each pass adds one decimal from the remainder times 10,
    // which stays below ten times den.
    Grande q = num / den;
    Grande resto = num % den;
    for (int i = 0; i < casas; ++i) {
        if (q > kTeto) return negativo ? -kTeto : kTeto;
        q = q * 10 + resto * 10 / den;
        resto = resto * 10 % den;
    }
    // Twice the final remainder is compared with den to tell below, exactly at, or above half
    // without dividing. Example: rounding 2.345 to two decimals passes 2345 / 10 with casas 0,
    // giving q 234, resto 5 and dobroResto 10, equal to den. Sistema and ABNT (234 is even) keep
    // 234, and MeioAcima gives 235.
    const Grande dobroResto = resto * 2;
    bool sobe = false;
    switch (regra) {
        case RegraArredondamento::Sistema:
            sobe = dobroResto > den;
            break;
        case RegraArredondamento::ABNT:
            sobe = dobroResto > den || (dobroResto == den && (q % 2) != 0);
            break;
        case RegraArredondamento::MeioAcima:
            sobe = dobroResto >= den;
            break;
    }
    if (sobe) ++q;
    return negativo ? -q : q;
}

// Drops trailing zero decimals so that sums and products keep few decimals.
DecimalExato normaliza(Grande unidades, int casas) {
    // Stripping zeros first makes the decimals as few as the value allows before any rounding.
    while (casas > 0 && unidades % 10 == 0) {
        unidades /= 10;
        --casas;
    }
    // Past 10^38 every quotient of a value of this type rounds to zero.
    if (casas > DecimalExato::kMaxCasas + 38) {
        // This also keeps casas - kMaxCasas at most 38, so the divisor built below fits in 128
        // bits.
        unidades = 0;
        casas = 0;
    }
    if (casas > DecimalExato::kMaxCasas) {
        unidades = arredondaRazao(unidades, potencia10(casas - DecimalExato::kMaxCasas), 0,
                                  RegraArredondamento::ABNT);
        casas = DecimalExato::kMaxCasas;
    }
    // A value too large for its decimals gives up decimals; beyond that it saturates.
    const Grande maximo = std::numeric_limits<qint64>::max();
    // Each pass drops one decimal with ABNT rounding; a value with no decimals left is clamped to
    // plus or minus the largest qint64.
    while ((unidades > maximo || unidades < -maximo) && casas > 0) {
        unidades = arredondaRazao(unidades, 10, 0, RegraArredondamento::ABNT);
        --casas;
    }
    if (unidades > maximo) unidades = maximo;
    if (unidades < -maximo) unidades = -maximo;
    return DecimalExato::de(static_cast<qint64>(unidades), casas);
}

Grande escala(const DecimalExato& d, int casas) {
    // Expects casas to be at least d's own decimals; callers pass the larger of two values'
    // decimals or a value already rounded to casas.
    return Grande(d.unidades()) * potencia10(casas - d.casas());
}

}  // namespace

DecimalExato DecimalExato::de(qint64 unidades, int casas) {
    // More decimals than kMaxCasas are rounded down to kMaxCasas, while negative decimals become 0
    // with the units unchanged.
    if (casas > kMaxCasas) return normaliza(unidades, casas);
    DecimalExato d;
    d.m_unidades = unidades;
    d.m_casas = casas < 0 ? 0 : casas;
    return d;
}

std::optional<DecimalExato> DecimalExato::deTexto(const QString& texto) {
    Resultado<DecimalExato> r = leTexto(texto);
    if (!r) return std::nullopt;
    return r.valor();
}

Resultado<DecimalExato> DecimalExato::leTexto(const QString& texto) {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*([+-]?)([0-9]*)(?:[.,]([0-9]*))?(?:[eE]([+-]?[0-9]{1,3}))?\s*$)"));
    const QString citado = QLatin1Char('"') + texto.left(40) +
                           (texto.size() > 40 ? QStringLiteral("...\"") : QStringLiteral("\""));
    const auto m = re.match(texto);
    // Texts with neither integer nor decimal digits, such as "", "-" or ".", are refused.
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0))
        return Falha{QStringLiteral("O valor %1 não é um número").arg(citado)};
    QString inteiros = m.captured(2), decimais = m.captured(3);
    while (decimais.endsWith(QLatin1Char('0'))) decimais.chop(1);
    QString digitos = inteiros + decimais;
    // The exponent shifts the decimals: "1e-3" gives the digits "1" and casas 0 - (-3) = 3.
    int casas = static_cast<int>(decimais.size()) - m.captured(4).toInt();
    while (digitos.size() > 1 && digitos.startsWith(QLatin1Char('0'))) digitos.remove(0, 1);
    // Trailing zeros are scale, not digits: "7314321480000000000" holds as 731432148e10.
    while (digitos.size() > 1 && digitos.endsWith(QLatin1Char('0'))) {
        digitos.chop(1);
        --casas;
    }
    // A text whose digits are all zeros gives zero, whatever its sign or exponent.
    if (digitos.isEmpty() || digitos == QLatin1String("0")) return DecimalExato{};
    const auto grandeDemais = [&] {
        return Falha{QStringLiteral("O valor %1 é grande demais").arg(citado)};
    };
    // Because at least one digit is nonzero, a scale below -18 means a value of at least 10^19,
    // beyond any qint64.
    if (casas < -kMaxDigitos) return grandeDemais();
    // More than the 64 bits hold, or a scale no step of the arithmetic could reach.
    if (digitos.size() > kMaxDigitos || casas > kMaxDigitos)
        return Falha{QStringLiteral("O valor %1 tem algarismos ou casas decimais demais (o máximo "
                                    "é %2 de cada)")
                         .arg(citado)
                         .arg(kMaxDigitos)};
    // With at most 18 digits, toLongLong cannot overflow here.
    Grande v = digitos.toLongLong();
    if (casas < 0) {
        // normaliza expects zero or more decimals, so a negative scale is multiplied out and the
        // product is checked against the qint64 range.
        v *= potencia10(-casas);
        casas = 0;
        if (v > Grande(std::numeric_limits<qint64>::max())) return grandeDemais();
    }
    // The sign is applied last so that every check above deals only with magnitudes.
    if (m.captured(1) == QLatin1String("-")) v = -v;
    return normaliza(v, casas);
}

DecimalExato DecimalExato::divide(DecimalExato a, DecimalExato b, int casas,
                                  RegraArredondamento regra) {
    if (b.zero()) return {};
    casas = qBound(0, casas, kMaxCasas);
    // Both operands are brought to a common scale so that the ratio of the scaled units equals a /
    // b: 1.5 / 0.25 at two decimals is 150 / 25 = 6.
    const int c = qMax(a.m_casas, b.m_casas);
    Grande num = escala(a, c);
    Grande den = escala(b, c);
    // arredondaRazao needs a positive denominator, so the sign is moved onto num.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return normaliza(arredondaRazao(num, den, casas, regra), casas);
}

DecimalExato DecimalExato::arredondado(int casas, RegraArredondamento regra) const {
    // This only reduces decimals: a value that already has casas or fewer is returned unchanged
    // and never padded.
    if (casas >= m_casas) return *this;
    return normaliza(arredondaRazao(m_unidades, potencia10(m_casas - casas), 0, regra), casas);
}

QString DecimalExato::paraTexto(int casas) const {
    const DecimalExato r = arredondado(casas, RegraArredondamento::ABNT);
    // Working on the absolute value and taking the sign from u keeps values between -1 and 0
    // negative: -0.01 at four decimals gives u -100, then "0" and "0100", so the text is
    // "-0.0100".
    const Grande u = escala(r, casas);
    const Grande a = u < 0 ? -u : u;
    const Grande p = potencia10(casas);
    QString texto = QString::number(static_cast<qint64>(a / p));
    if (casas > 0)
        texto += QLatin1Char('.') +
                 QStringLiteral("%1").arg(static_cast<qint64>(a % p), casas, 10, QLatin1Char('0'));
    return (u < 0 ? QStringLiteral("-") : QString()) + texto;
}

Dinheiro DecimalExato::paraDinheiro() const {
    const DecimalExato r = arredondado(4, RegraArredondamento::ABNT);
    // Four decimals match the ten-thousandths that Dinheiro counts.
    return Dinheiro::deDezMilesimos(static_cast<qint64>(escala(r, 4)));
}

DecimalExato DecimalExato::operator+(DecimalExato o) const {
    const int c = qMax(m_casas, o.m_casas);
    return normaliza(escala(*this, c) + escala(o, c), c);
}

DecimalExato DecimalExato::operator-(DecimalExato o) const {
    const int c = qMax(m_casas, o.m_casas);
    return normaliza(escala(*this, c) - escala(o, c), c);
}

DecimalExato DecimalExato::operator*(DecimalExato o) const {
    // The decimals add, and normaliza brings a total above kMaxCasas back down.
    return normaliza(Grande(m_unidades) * Grande(o.m_unidades), m_casas + o.m_casas);
}

int DecimalExato::compara(const DecimalExato& o) const {
    const int c = qMax(m_casas, o.m_casas);
    const Grande a = escala(*this, c);
    const Grande b = escala(o, c);
    return a < b ? -1 : (a > b ? 1 : 0);
}

DecimalExato Arredonda(DecimalExato valor, int casas) {
    return valor.arredondado(casas, RegraArredondamento::Sistema);
}

DecimalExato ArredondaABNT(DecimalExato valor, int casas) {
    return valor.arredondado(casas, RegraArredondamento::ABNT);
}

Dinheiro ArredondaMoeda(Dinheiro valor) {
    // Dinheiro holds four decimals, and Arredonda to two uses the Sistema rule, so an exact half
    // cent is dropped.
    return Arredonda(DecimalExato::de(valor), kCasasMoeda).paraDinheiro();
}

}  // namespace emissor
