// "Now" of the device: the system clock, or SATSIM_AGORA (ISO date-time, local time) for tests.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace satsim {

// Throws when SATSIM_AGORA is set but unreadable.
std::time_t agora();

// Accepts "AAAA-MM-DDTHH:MM:SS", "AAAA-MM-DD HH:MM:SS" or "AAAAMMDDHHMMSS", local time.
std::optional<std::time_t> leDataHora(std::string_view texto);

std::string carimbo(std::time_t t);  // AAAAMMDDHHMMSS
std::string dataAAAAMMDD(std::time_t t);
std::string horaHHMMSS(std::time_t t);

}  // namespace satsim
