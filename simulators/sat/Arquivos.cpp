/*
 * Helpers for the SAT simulator's state folder. The folder is resolved through the shared rule
 * with SATSIM_DIR, the SAT subfolder, satsim.conf and the satsim default. The helpers scan for
 * leftover temporary files and the target each one stands for, append best-effort log lines, and
 * list regular files oldest first by modification time.
 */
#include "Arquivos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace satsim {

using simcomum::kSufixoTemporario;

std::string resolvePastaEstado() {
    return simcomum::resolvePastaEstado("SATSIM_DIR", "SAT", "satsim.conf", "satsim");
}

// A name matches "<name>.tmp<digits>" when the name part is non-empty, using the last ".tmp" in
// it. Each match is answered as the pair (temporary path, target path); for example
// "cfe.xml.tmp123" gives ("pasta/cfe.xml.tmp123", "pasta/cfe.xml").
std::vector<std::pair<std::string, std::string>> temporariosDaPasta(const std::string& pasta) {
    std::vector<std::pair<std::string, std::string>> achados;
    DIR* d = ::opendir(pasta.c_str());
    if (d == nullptr) return achados;
    while (const dirent* e = ::readdir(d)) {
        const std::string nome = e->d_name;
        const auto pos = nome.rfind(kSufixoTemporario);
        if (pos == std::string::npos || pos == 0) continue;
        const std::string pid = nome.substr(pos + std::strlen(kSufixoTemporario));
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        achados.emplace_back(pasta + "/" + nome, pasta + "/" + nome.substr(0, pos));
    }
    ::closedir(d);
    return achados;
}

void acrescenta(const std::string& caminho, const std::string& linha) {
    const int fd = ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    // A log that cannot be opened is skipped without error.
    if (fd < 0) return;
    const std::string texto = linha + "\n";
    if (::write(fd, texto.data(), texto.size()) < 0) {
        // The device log is best effort: a full disk must not fail the call itself.
    }
    ::close(fd);
}

// Files are sorted by modification time in nanoseconds, with ties broken by path. Entries that are
// not regular files, including "." and "..", are left out, and a folder that cannot be opened
// gives an empty list.
std::vector<std::string> arquivosPorIdade(const std::string& pasta) {
    std::vector<std::pair<long long, std::string>> lista;
    if (DIR* d = ::opendir(pasta.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string caminho = pasta + "/" + e->d_name;
            struct stat st {};
            if (::stat(caminho.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                lista.emplace_back(st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec, caminho);
        }
        ::closedir(d);
    }
    std::sort(lista.begin(), lista.end());
    std::vector<std::string> caminhos;
    for (auto& [idade, caminho] : lista) caminhos.push_back(std::move(caminho));
    return caminhos;
}

}  // namespace satsim
