// File helpers of the state folder: crash-safe writes, reads, folder resolution.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace satsim {

// The state folder: SATSIM_DIR; else `SAT` in VELDAR_DADOS (the data root of the program that
// loads the library); else the folder named in `satsim.conf` beside the library; else `satsim`
// beside the library. Created when missing. Ends without '/'.
std::string resolvePastaEstado();

// Writes to a temporary file in the same folder, syncs it, renames it over `caminho` and syncs
// the folder, so a crash leaves either the old or the new content. `modo` is the file mode.
void gravaAtomico(const std::string& caminho, const std::string& conteudo, unsigned modo = 0644);

// The two halves of gravaAtomico, for a caller that commits something else in between:
// the synced temporary file beside `caminho` (its path is answered), then its rename.
std::string gravaTemporario(const std::string& caminho, const std::string& conteudo,
                            unsigned modo = 0644);
void instalaTemporario(const std::string& temporario, const std::string& caminho);

// Temporary files of gravaTemporario left in `pasta`: for each, its path and the file it stood
// for. Found by name only, so a folder of many CF-e costs one read of the folder.
std::vector<std::pair<std::string, std::string>> temporariosDaPasta(const std::string& pasta);

std::optional<std::string> leArquivo(const std::string& caminho);
void acrescenta(const std::string& caminho, const std::string& linha);
void criaPasta(const std::string& caminho);  // with parents; no error if it exists
bool existe(const std::string& caminho);
void removeArquivo(const std::string& caminho);

// Regular files of a folder with their modification times in nanoseconds, oldest first.
std::vector<std::string> arquivosPorIdade(const std::string& pasta);

}  // namespace satsim
