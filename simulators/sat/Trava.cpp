/*
 * Serialises device calls. mutexDispositivo supplies one mutex shared by the whole process, and a
 * Trava holds an exclusive flock on satsim.lock from construction to destruction, which excludes
 * other processes using the same folder.
 */
#include "Trava.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace satsim {

std::mutex& mutexDispositivo() {
    static std::mutex m;
    return m;
}

Trava::Trava(const std::string& pasta) {
    const std::string caminho = pasta + "/satsim.lock";
    fd_ = ::open(caminho.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0)
        throw std::runtime_error("não foi possível abrir " + caminho + ": " + std::strerror(errno));
    // A flock interrupted by a signal is retried. errno is saved before close, because close may
    // change it.
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            const int erro = errno;
            ::close(fd_);
            throw std::runtime_error("não foi possível travar " + caminho + ": " +
                                     std::strerror(erro));
        }
    }
}

Trava::~Trava() {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
}

}  // namespace satsim
