// Fixed-point decimals as the CF-e writes them: dot separator, fixed decimals, no sign.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace satsim {

struct Decimal {
    std::int64_t mantissa = 0;  // value * 10^casas
    int casas = 0;
};

// How a value is brought to fewer decimals.
enum class Arredondamento {
    Abnt,         // ABNT NBR 5891: nearest; an exact half goes to the even digit
    MetadeAcima,  // nearest; an exact half goes up
    Trunca3,      // cut to 3 decimals first, then ABNT (reproduces a device quirk)
    Trunca,       // cut
};

std::optional<Arredondamento> leArredondamento(std::string_view nome);

// Reads "123.45": digits, a dot and between casasMin and casasMax decimals (none when both are 0).
// Answers nothing when the text is not in that form or has more than inteirosMax integer digits.
std::optional<Decimal> leDecimal(std::string_view texto, int inteirosMax, int casasMin,
                                 int casasMax);

// Brings mantissa (with `casas` decimals) to `destino` decimals.
std::int64_t reduz(__int128 mantissa, int casas, int destino, Arredondamento modo);

// Product of two decimals with `destino` decimals.
std::int64_t multiplica(Decimal a, Decimal b, int destino, Arredondamento modo);

// Writes a value held with `casas` decimals, e.g. formata(1931) == "19.31".
std::string formata(std::int64_t valor, int casas = 2);

}  // namespace satsim
