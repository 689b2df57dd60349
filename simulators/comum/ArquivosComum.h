// File helpers both device simulators use on their state folders: crash-safe writes and reads.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace simcomum {

// Suffix of a temporary file beside the file it stands for, followed by the writer's pid.
inline constexpr const char* kSufixoTemporario = ".tmp";

// "<acao> <caminho>: <strerror(errno)>".
std::runtime_error erroSistema(const std::string& acao, const std::string& caminho);
// The folder part of a path ("." when there is none).
std::string pastaDe(const std::string& caminho);
// With parents; no error if it exists.
void criaPasta(const std::string& caminho);
// Best effort: the rename of a file inside it reaches the disk.
void sincronizaPasta(const std::string& pasta);
// Writes all of `conteudo` to `fd` and syncs it; throws on failure.
void escreveTudo(int fd, const std::string& conteudo, const std::string& caminho);

// Writes to a temporary file in the same folder, syncs it, renames it over `caminho` and syncs
// the folder, so a crash leaves either the old or the new content. `modo` is the file mode.
void gravaAtomico(const std::string& caminho, const std::string& conteudo, unsigned modo = 0644);
// The two halves of gravaAtomico, for a caller that commits something else in between:
// the synced temporary file beside `caminho` (its path is answered), then its rename.
std::string gravaTemporario(const std::string& caminho, const std::string& conteudo,
                            unsigned modo = 0644);
void instalaTemporario(const std::string& temporario, const std::string& caminho);

std::optional<std::string> leArquivo(const std::string& caminho);
bool existe(const std::string& caminho);
void removeArquivo(const std::string& caminho);

// The state folder of a simulator: the environment variable `variavelPasta`; else `subpasta` of
// VELDAR_DADOS (the data root of the program that loads the library, so each data root has its
// own device and two stores never share a numbering); else the folder named in the file `conf`
// beside the library (relative to it); else `padrao` beside the library. Created when missing.
// Ends without '/'.
std::string resolvePastaEstado(const char* variavelPasta, const char* subpasta, const char* conf,
                               const char* padrao);
// The folder of the shared library this code is linked into.
std::string pastaDaBiblioteca();

// The first non-blank line of a text, without its leading and trailing blanks.
std::string primeiraLinha(const std::string& texto);
// The environment variable's value; null when unset or empty.
const char* variavel(const char* nome);

}  // namespace simcomum
