/*
 * File and clock helpers of the TEF simulator. resolvePastaEstado passes the TEF names to the
 * shared simcomum resolver, and acrescentaSincronizado appends one line per call. agora reads the
 * system clock unless TEFSIM_AGORA is set, and formataTempo renders a time_t in local time.
 */
#include "Arquivos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace tefsim {

using simcomum::variavel;

std::string resolvePastaEstado() {
    return simcomum::resolvePastaEstado("TEFSIM_DIR", "TEFSIM", "tefsim.conf", "tefsim");
}

void acrescentaSincronizado(const std::string& caminho, const std::string& linha) {
    const int fd = ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) throw simcomum::erroSistema("não foi possível abrir", caminho);
    // If writing throws, the descriptor is closed before the exception is passed on.
    try {
        simcomum::escreveTudo(fd, linha + "\n", caminho);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

std::time_t agora() {
    const char* fixo = variavel("TEFSIM_AGORA");
    if (fixo == nullptr) return std::time(nullptr);
    std::tm partes{};
    // All six numeric fields with their literal separators must be read, or the text is refused.
    // mktime then normalises out-of-range values instead of rejecting them.
    if (std::sscanf(fixo, "%4d-%2d-%2dT%2d:%2d:%2d", &partes.tm_year, &partes.tm_mon,
                    &partes.tm_mday, &partes.tm_hour, &partes.tm_min, &partes.tm_sec) != 6)
        throw std::runtime_error(std::string("TEFSIM_AGORA ilegível: ") + fixo);
    partes.tm_year -= 1900;
    partes.tm_mon -= 1;
    partes.tm_isdst = -1;
    return std::mktime(&partes);
}

std::string formataTempo(std::time_t t, const char* formato) {
    std::tm partes{};
    localtime_r(&t, &partes);
    char texto[64];
    std::strftime(texto, sizeof texto, formato, &partes);
    return texto;
}

}  // namespace tefsim
