#pragma once
// Exact decimal values for the CF-e (quantities, prices, rates, tax amounts) and the two
// roundings it uses: the system's own `Arredonda` and ABNT NBR 5891 for the layout's fields.
// Everything is integer arithmetic: 2.345 is exactly 2.345, never 2.34499999...
#include "frame/Dinheiro.h"
#include "platform/Resultado.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace emissor {

enum class RegraArredondamento {
    Sistema,    // an exact half is dropped (Arredonda)
    ABNT,       // an exact half goes to the even digit (NBR 5891)
    MeioAcima,  // an exact half goes away from zero (the regional number format)
};

class DecimalExato {
public:
    static constexpr int kMaxCasas = 12;
    static constexpr int kMaxDigitos = 18;  // of a text: significant digits, and decimals

    constexpr DecimalExato() = default;
    // unidades / 10^casas
    static DecimalExato de(qint64 unidades, int casas);
    static DecimalExato de(Dinheiro d) { return de(d.dezMilesimos(), 4); }
    static DecimalExato inteiro(qint64 n) { return de(n, 0); }
    // "12.345", "-0,5", " 7 ", "1e-3": one decimal separator, no thousands separators.
    // A text of more than kMaxDigitos significant digits or decimals is refused, with a
    // message naming it; up to kMaxDigitos decimals are rounded to kMaxCasas (ABNT).
    static Resultado<DecimalExato> leTexto(const QString& texto);
    // The same, without the reason.
    static std::optional<DecimalExato> deTexto(const QString& texto);
    // The rational a / b rounded to `casas` decimals (at most kMaxCasas); zero when b is zero.
    static DecimalExato divide(DecimalExato a, DecimalExato b, int casas,
                               RegraArredondamento regra);

    qint64 unidades() const { return m_unidades; }
    int casas() const { return m_casas; }
    int sinal() const { return m_unidades > 0 ? 1 : (m_unidades < 0 ? -1 : 0); }
    bool zero() const { return m_unidades == 0; }
    DecimalExato abs() const { return de(m_unidades < 0 ? -m_unidades : m_unidades, m_casas); }

    DecimalExato arredondado(int casas, RegraArredondamento regra) const;
    // Fixed `casas` decimals with '.' and no thousands separator ("10.00", "-0.0100"); a value
    // holding more decimals is rounded by ABNT NBR 5891 first.
    QString paraTexto(int casas) const;
    // Four decimals, ABNT NBR 5891 beyond them.
    Dinheiro paraDinheiro() const;

    DecimalExato operator+(DecimalExato o) const;
    DecimalExato operator-(DecimalExato o) const;
    DecimalExato operator*(DecimalExato o) const;
    DecimalExato operator-() const { return de(-m_unidades, m_casas); }
    DecimalExato& operator+=(DecimalExato o) { return *this = *this + o; }
    DecimalExato& operator-=(DecimalExato o) { return *this = *this - o; }
    bool operator==(const DecimalExato& o) const { return compara(o) == 0; }
    bool operator<(const DecimalExato& o) const { return compara(o) < 0; }
    bool operator>(const DecimalExato& o) const { return compara(o) > 0; }
    bool operator<=(const DecimalExato& o) const { return compara(o) <= 0; }
    bool operator>=(const DecimalExato& o) const { return compara(o) >= 0; }

private:
    int compara(const DecimalExato& o) const;

    qint64 m_unidades = 0;
    int m_casas = 0;
};

// The system's rounding to n decimals: truncate, then add one unit of the last kept decimal
// when what was cut is more than half of it (an exact half is dropped: 2.345 -> 2.34,
// 2.3451 -> 2.35); the sign is kept.
DecimalExato Arredonda(DecimalExato valor, int casas);

inline constexpr int kCasasMoeda = 2;  // the currency decimals of a Brazilian install
// Money rounded to the currency decimals, as it is compared and shown.
Dinheiro ArredondaMoeda(Dinheiro valor);

// ABNT NBR 5891: below half drops, above half rises, an exact half rounds to the even digit
// (2.345 -> 2.34, 2.335 -> 2.34, 2.3451 -> 2.35).
DecimalExato ArredondaABNT(DecimalExato valor, int casas);

}  // namespace emissor
