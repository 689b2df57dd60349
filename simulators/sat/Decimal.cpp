/*
 * Fixed-point arithmetic on integer mantissas. leDecimal parses CF-e number text into a mantissa
 * and a count of decimals, multiplica forms the exact product in 128 bits, reduz brings a value to
 * fewer decimals under the chosen rounding, and formata writes it back as text. leArredondamento
 * maps the configuration names to rounding modes.
 */
#include "Decimal.h"

namespace satsim {

namespace {

// Repeated multiplication; n of zero or less gives 1.
__int128 potencia10(int n) {
    __int128 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

bool soDigitos(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

std::optional<Arredondamento> leArredondamento(std::string_view nome) {
    if (nome == "abnt") return Arredondamento::Abnt;
    if (nome == "acima") return Arredondamento::MetadeAcima;
    if (nome == "trunca3") return Arredondamento::Trunca3;
    if (nome == "trunca") return Arredondamento::Trunca;
    return std::nullopt;
}

// "12.345" with casasMax 3 gives mantissa 12345 and casas 3. Text with no dot has zero decimals;
// "12." and ".5" are refused because each side of a dot needs a digit.
std::optional<Decimal> leDecimal(std::string_view texto, int inteirosMax, int casasMin,
                                 int casasMax) {
    const auto ponto = texto.find('.');
    const std::string_view inteiros = texto.substr(0, ponto);
    const std::string_view fracao =
        ponto == std::string_view::npos ? std::string_view() : texto.substr(ponto + 1);
    if (!soDigitos(inteiros) || static_cast<int>(inteiros.size()) > inteirosMax)
        return std::nullopt;
    if (ponto != std::string_view::npos && !soDigitos(fracao)) return std::nullopt;
    const int casas = static_cast<int>(fracao.size());
    if (casas < casasMin || casas > casasMax) return std::nullopt;
    Decimal d;
    d.casas = casas;
    for (char c : inteiros) d.mantissa = d.mantissa * 10 + (c - '0');
    for (char c : fracao) d.mantissa = d.mantissa * 10 + (c - '0');
    return d;
}

// When fewer decimals are held than asked for, the value is only scaled up. Trunca3 can change the
// result: 12.3450001 (mantissa 123450001, casas 7) to 2 decimals gives 1235 under ABNT, since the
// remainder 50001 exceeds half. Cut to 12.345 first, the remainder 5 is an exact tie and the even
// 1234 stays.
std::int64_t reduz(__int128 mantissa, int casas, int destino, Arredondamento modo) {
    if (casas <= destino) return static_cast<std::int64_t>(mantissa * potencia10(destino - casas));
    if (modo == Arredondamento::Trunca3) {
        if (casas > 3 && destino < 3) {
            mantissa /= potencia10(casas - 3);
            casas = 3;
        }
        modo = Arredondamento::Abnt;
    }
    const __int128 divisor = potencia10(casas - destino);
    __int128 mantido = mantissa / divisor;
    const __int128 resto = mantissa % divisor;
    const __int128 metade = divisor / 2;
    if (modo == Arredondamento::Trunca) return static_cast<std::int64_t>(mantido);
    // A tie rounds up under MetadeAcima; under ABNT it rounds up only from an odd digit. So 12.345
    // gives 12.34 under ABNT and 12.35 under MetadeAcima, while 12.355 gives 12.36 under both.
    if (resto > metade ||
        (resto == metade && (modo == Arredondamento::MetadeAcima || mantido % 2 != 0)))
        ++mantido;
    return static_cast<std::int64_t>(mantido);
}

// The product has a.casas + b.casas decimals. For example, 2.500 (casas 3) times 1.99 (casas 2) is
// 497500 with 5 decimals; to 2 decimals under ABNT the remainder 500 is a tie and 497 is odd, so
// the result is 498 (4.98).
std::int64_t multiplica(Decimal a, Decimal b, int destino, Arredondamento modo) {
    const __int128 produto = static_cast<__int128>(a.mantissa) * b.mantissa;
    return reduz(produto, a.casas + b.casas, destino, modo);
}

// Values with no more digits than decimals are zero-padded: formata(5, 2) pads to "005" and gives
// "0.05". Negative values get a leading '-'.
std::string formata(std::int64_t valor, int casas) {
    const bool negativo = valor < 0;
    std::string digitos = std::to_string(negativo ? -valor : valor);
    const auto largura = static_cast<std::size_t>(casas);
    if (digitos.size() <= largura)
        digitos = std::string(largura + 1 - digitos.size(), '0') + digitos;
    std::string texto = negativo ? "-" : "";
    texto += digitos.substr(0, digitos.size() - largura);
    // Appended in two steps: GCC 12 at -O3 sees a false overlap in "." + substr (-Wrestrict).
    if (casas > 0) texto.append(1, '.').append(digitos, digitos.size() - largura);
    return texto;
}

}  // namespace satsim
