/*
 * Runs each TEF library call under one process-wide mutex and an exclusive flock on tefsim.lock,
 * with sessaoAtual kept in memory across calls. chama resolves the state folder, locks it, loads
 * its state, and passes the context and session to the call's body. It turns any exception into
 * kFalhaInterna, ending the open transaction with the error text. copiaTexto copies answers into
 * caller buffers.
 */
#include "Biblioteca.h"

#include "Arquivos.h"
#include "Codigos.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace tefsim {

namespace {

// Guards sessaoAtual and is held for the whole call, including the file lock.
std::mutex mutexBiblioteca;
Sessao sessaoAtual;

// Exclusive use of the state folder by one call of any process.
class Trava {
public:
    explicit Trava(const std::string& pasta) {
        const std::string caminho = pasta + "/tefsim.lock";
        fd_ = ::open(caminho.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) throw std::runtime_error("não foi possível abrir " + caminho);
        // A flock interrupted by a signal is retried.
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd_);
                throw std::runtime_error("não foi possível travar " + caminho);
            }
        }
    }
    ~Trava() {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
    Trava(const Trava&) = delete;
    Trava& operator=(const Trava&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

// Each event is prefixed with the local time and " | ".
void Contexto::registra(const std::string& evento) const {
    acrescentaSincronizado(pasta + "/transacoes.log",
                           formataTempo(agora(), "%Y-%m-%d %H:%M:%S") + " | " + evento);
}

std::int16_t chama(bool exigeInicio, const Corpo& corpo) {
    std::lock_guard<std::mutex> guarda(mutexBiblioteca);
    // Checked before any file is touched, so an uninitialised call neither resolves the folder nor
    // takes the lock.
    if (exigeInicio && !sessaoAtual.inicializada) return kNaoInicializada;
    try {
        Contexto c;
        c.pasta = resolvePastaEstado();
        // The lock is taken before carregaEstado, so the state the body reads and then writes is
        // not changed by another process in between. It is released when the try block ends, on
        // success or on exception.
        Trava trava(c.pasta);
        c.estado = carregaEstado(c.pasta);
        // Points into sessaoAtual's optional. The pointer stays valid only while this call holds
        // the mutex.
        c.transacao = sessaoAtual.transacao ? &*sessaoAtual.transacao : nullptr;
        return corpo(c, sessaoAtual);
    } catch (const std::exception& e) {
        if (sessaoAtual.transacao)
            sessaoAtual.transacao->termina(kFalhaInterna,
                                           std::string("FALHA DO SIMULADOR: ") + e.what());
        return kFalhaInterna;
    } catch (...) {
        return kFalhaInterna;
    }
}

// Returns true only when the text fits together with its terminator; otherwise it keeps tamanho-1
// bytes. For example, "ABCDE" into 4 bytes gives "ABC" and false. A null or zero-size buffer
// receives nothing.
bool copiaTexto(const std::string& texto, char* destino, std::size_t tamanho) {
    if (destino == nullptr || tamanho == 0) return false;
    const bool cabe = texto.size() < tamanho;
    const std::size_t n = cabe ? texto.size() : tamanho - 1;
    std::memcpy(destino, texto.data(), n);
    destino[n] = '\0';
    return cabe;
}

}  // namespace tefsim
