#pragma once
// Currency as fixed point with four decimals: never a binary double in storage or sums.
#include <QString>
#include <QtGlobal>
#include <compare>
#include <optional>

namespace emissor {

class Dinheiro {
public:
    static constexpr qint64 kEscala = 10000;

    constexpr Dinheiro() = default;
    static constexpr Dinheiro deDezMilesimos(qint64 v) {
        Dinheiro d;
        d.m_v = v;
        return d;
    }
    static constexpr Dinheiro deCentavos(qint64 c) { return deDezMilesimos(c * 100); }
    // Reads "1234.5", "-0,0001", "1.234,56" is refused: one decimal separator, '.' or ','.
    static std::optional<Dinheiro> deTexto(const QString& texto);

    constexpr qint64 dezMilesimos() const { return m_v; }
    // "1234.5600": the form the servers take as a decimal literal.
    QString paraTexto() const;
    // "1234,56": two decimals, comma, rounded half away from zero.
    QString paraTextoBR() const;

    constexpr Dinheiro operator+(Dinheiro o) const { return deDezMilesimos(m_v + o.m_v); }
    constexpr Dinheiro operator-(Dinheiro o) const { return deDezMilesimos(m_v - o.m_v); }
    constexpr Dinheiro operator-() const { return deDezMilesimos(-m_v); }
    Dinheiro& operator+=(Dinheiro o) {
        m_v += o.m_v;
        return *this;
    }
    Dinheiro& operator-=(Dinheiro o) {
        m_v -= o.m_v;
        return *this;
    }
    constexpr auto operator<=>(const Dinheiro&) const = default;

private:
    qint64 m_v = 0;
};

}  // namespace emissor
