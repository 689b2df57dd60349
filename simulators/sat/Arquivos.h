// File helpers of the state folder: crash-safe writes, reads, folder resolution.
#pragma once

#include "comum/ArquivosComum.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace satsim {

// The state folder: SATSIM_DIR; else `SAT` in VELDAR_DADOS (the data root of the program that
// loads the library); else the folder named in `satsim.conf` beside the library; else `satsim`
// beside the library. Created when missing. Ends without '/'.
std::string resolvePastaEstado();

// Crash-safe writes and reads, shared with the payment-library simulator.
using simcomum::criaPasta;
using simcomum::existe;
using simcomum::gravaAtomico;
using simcomum::gravaTemporario;
using simcomum::instalaTemporario;
using simcomum::leArquivo;
using simcomum::removeArquivo;

// Temporary files of gravaTemporario left in `pasta`: for each, its path and the file it stood
// for. Found by name only, so a folder of many CF-e costs one read of the folder.
std::vector<std::pair<std::string, std::string>> temporariosDaPasta(const std::string& pasta);

// Appends one line, best effort (the device log).
void acrescenta(const std::string& caminho, const std::string& linha);

// Regular files of a folder with their modification times in nanoseconds, oldest first.
std::vector<std::string> arquivosPorIdade(const std::string& pasta);

}  // namespace satsim
