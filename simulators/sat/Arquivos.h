// File helpers of the state folder: crash-safe writes, reads, folder resolution.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace satsim {

// The state folder: SATSIM_DIR; else the folder named in `satsim.conf` beside the library; else
// `satsim` beside the library. Created when missing. Ends without '/'.
std::string resolvePastaEstado();

// Writes to a temporary file in the same folder, syncs it, renames it over `caminho` and syncs
// the folder, so a crash leaves either the old or the new content. `modo` is the file mode.
void gravaAtomico(const std::string& caminho, const std::string& conteudo, unsigned modo = 0644);

std::optional<std::string> leArquivo(const std::string& caminho);
void acrescenta(const std::string& caminho, const std::string& linha);
void criaPasta(const std::string& caminho);  // with parents; no error if it exists
bool existe(const std::string& caminho);
void removeArquivo(const std::string& caminho);

// Regular files of a folder with their modification times in nanoseconds, oldest first.
std::vector<std::string> arquivosPorIdade(const std::string& pasta);

}  // namespace satsim
