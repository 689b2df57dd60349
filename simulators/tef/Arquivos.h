// Files of the state folder: where it is, crash-safe writes, reads and the synced log.
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace tefsim {

// The state folder: TEFSIM_DIR; else `TEFSIM` in VELDAR_DADOS (the data root of the program that
// loads the library); else the folder named in `tefsim.conf` beside the library; else `tefsim`
// beside the library. Created when missing. Ends without '/'.
std::string resolvePastaEstado();

// Temporary file in the same folder, fsync, rename over `caminho`, fsync of the folder: a crash
// leaves either the old or the new content.
void gravaAtomico(const std::string& caminho, const std::string& conteudo);

// Appends one line and syncs it before answering.
void acrescentaSincronizado(const std::string& caminho, const std::string& linha);

std::optional<std::string> leArquivo(const std::string& caminho);
bool existe(const std::string& caminho);
void removeArquivo(const std::string& caminho);

// The system clock, or TEFSIM_AGORA ("AAAA-MM-DDTHH:MM:SS", local time) for tests.
std::time_t agora();
std::string formataTempo(std::time_t t, const char* formato);

}  // namespace tefsim
