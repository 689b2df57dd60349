// Files of the state folder: where it is, crash-safe writes, reads and the synced log.
#pragma once

#include "comum/ArquivosComum.h"

#include <ctime>
#include <optional>
#include <string>

namespace tefsim {

// The state folder: TEFSIM_DIR; else `TEFSIM` in VELDAR_DADOS (the data root of the program that
// loads the library); else the folder named in `tefsim.conf` beside the library; else `tefsim`
// beside the library. Created when missing. Ends without '/'.
std::string resolvePastaEstado();

// Crash-safe writes and reads, shared with the SAT simulator.
using simcomum::existe;
using simcomum::gravaAtomico;
using simcomum::leArquivo;
using simcomum::removeArquivo;

// Appends one line and syncs it before answering.
void acrescentaSincronizado(const std::string& caminho, const std::string& linha);

// The system clock, or TEFSIM_AGORA ("AAAA-MM-DDTHH:MM:SS", local time) for tests.
std::time_t agora();
std::string formataTempo(std::time_t t, const char* formato);

}  // namespace tefsim
