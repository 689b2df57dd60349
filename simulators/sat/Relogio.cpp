/*
 * Reads and formats the device's local time. agora returns the system clock unless SATSIM_AGORA
 * holds a non-empty text, which it parses through leDataHora. carimbo, dataAAAAMMDD and horaHHMMSS
 * render a time_t as fixed-width digit strings through localtime_r and strftime.
 */
#include "Relogio.h"

#include <cstdlib>
#include <stdexcept>

namespace satsim {

namespace {

std::string formataTempo(std::time_t t, const char* formato) {
    std::tm partes{};
    localtime_r(&t, &partes);
    char texto[32];
    std::strftime(texto, sizeof texto, formato, &partes);
    return texto;
}

// Reads exactly tamanho decimal digits starting at inicio. It returns false when the span runs
// past the end or holds a non-digit, and in that case valor may hold a partial value.
bool leNumero(std::string_view s, std::size_t inicio, std::size_t tamanho, int& valor) {
    if (inicio + tamanho > s.size()) return false;
    valor = 0;
    for (std::size_t i = inicio; i < inicio + tamanho; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        valor = valor * 10 + (s[i] - '0');
    }
    return true;
}

}  // namespace

std::optional<std::time_t> leDataHora(std::string_view texto) {
    // Positions of year, month, day, hour, minute, second in each accepted form.
    const bool iso = texto.size() == 19 && texto[4] == '-' && texto[7] == '-' &&
                     (texto[10] == 'T' || texto[10] == ' ') && texto[13] == ':' && texto[16] == ':';
    // Any text that is not the 19-character ISO shape must be exactly 14 characters. In that
    // compact form, year, month, day, hour, minute and second start at offsets 0, 4, 6, 8, 10 and
    // 12.
    if (!iso && texto.size() != 14) return std::nullopt;
    const std::size_t pos[6] = {
        0, iso ? 5u : 4u, iso ? 8u : 6u, iso ? 11u : 8u, iso ? 14u : 10u, iso ? 17u : 12u};
    int v[6];
    for (int i = 0; i < 6; ++i)
        if (!leNumero(texto, pos[i], i == 0 ? 4 : 2, v[i])) return std::nullopt;
    std::tm partes{};
    partes.tm_year = v[0] - 1900;
    partes.tm_mon = v[1] - 1;
    partes.tm_mday = v[2];
    partes.tm_hour = v[3];
    partes.tm_min = v[4];
    partes.tm_sec = v[5];
    partes.tm_isdst = -1;
    // mktime normalises out-of-range fields and writes them back, so month 13 or day 31 of a
    // 30-day month would become another date. Comparing day, month and hour with the requested
    // copy rejects those texts, and also hours that do not exist locally.
    const std::tm pedido = partes;
    const std::time_t t = std::mktime(&partes);
    if (t == static_cast<std::time_t>(-1) || partes.tm_mday != pedido.tm_mday ||
        partes.tm_mon != pedido.tm_mon || partes.tm_hour != pedido.tm_hour)
        return std::nullopt;
    return t;
}

std::time_t agora() {
    const char* fixo = std::getenv("SATSIM_AGORA");
    // An empty SATSIM_AGORA counts as unset.
    if (fixo == nullptr || *fixo == '\0') return std::time(nullptr);
    const auto t = leDataHora(fixo);
    if (!t) throw std::runtime_error(std::string("SATSIM_AGORA inválido: ") + fixo);
    return *t;
}

// Fourteen digits in the compact form that leDataHora accepts, so a carimbo parses back to the
// same local time.
std::string carimbo(std::time_t t) { return formataTempo(t, "%Y%m%d%H%M%S"); }
std::string dataAAAAMMDD(std::time_t t) { return formataTempo(t, "%Y%m%d"); }
std::string horaHHMMSS(std::time_t t) { return formataTempo(t, "%H%M%S"); }

}  // namespace satsim
