/*
 * Filesystem helpers for the simulators' state folders, built on raw POSIX calls, with each
 * failure that throws becoming a std::runtime_error that carries the strerror text. A crash-safe
 * write is two steps: gravaTemporario writes and fsyncs a pid-suffixed file beside the target,
 * then instalaTemporario renames it over the target and fsyncs the folder; gravaAtomico chains the
 * two. resolvePastaEstado picks a state folder from the environment, from a conf file beside the
 * shared library or from a default, and then creates it. Reading, the existence check and removal
 * answer empty, false or nothing on failure instead of throwing.
 */
#include "comum/ArquivosComum.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace simcomum {

// Must be built right after the failing call, before anything else can change errno.
std::runtime_error erroSistema(const std::string& acao, const std::string& caminho) {
    return std::runtime_error(acao + " " + caminho + ": " + std::strerror(errno));
}

std::string pastaDe(const std::string& caminho) {
    const auto barra = caminho.rfind('/');
    // Examples: "a/b/c" gives "a/b", "/x" gives "/", and "x", with no slash, gives ".".
    return barra == std::string::npos ? "." : (barra == 0 ? "/" : caminho.substr(0, barra));
}

void criaPasta(const std::string& caminho) {
    // Each prefix that ends just before a '/' is created, then the whole path: "a/b" tries "a",
    // then "a/b". Because pos starts at 1, a leading '/' is never tried alone. EEXIST is accepted
    // at every level.
    for (std::size_t pos = 1; pos <= caminho.size(); ++pos) {
        if (pos != caminho.size() && caminho[pos] != '/') continue;
        const std::string parte = caminho.substr(0, pos);
        if (::mkdir(parte.c_str(), 0700) != 0 && errno != EEXIST)
            throw erroSistema("não foi possível criar a pasta", parte);
    }
}

void sincronizaPasta(const std::string& pasta) {
    const int fd = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is skipped silently, since this sync is only best effort.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void escreveTudo(int fd, const std::string& conteudo, const std::string& caminho) {
    std::size_t escrito = 0;
    while (escrito < conteudo.size()) {
        const ssize_t n = ::write(fd, conteudo.data() + escrito, conteudo.size() - escrito);
        // An interrupted write is retried, and a short write continues from the bytes already
        // written.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw erroSistema("falha ao gravar", caminho);
        escrito += static_cast<std::size_t>(n);
    }
    // The data is flushed to disk before the caller renames or closes the file.
    if (::fsync(fd) != 0) throw erroSistema("falha ao gravar", caminho);
}

std::string gravaTemporario(const std::string& caminho, const std::string& conteudo,
                            unsigned modo) {
    // The pid suffix keeps two processes that write the same file from sharing a temporary. The
    // SAT simulator's scan for leftovers relies on this "<name>.tmp<digits>" shape.
    const std::string temporario = caminho + kSufixoTemporario + std::to_string(::getpid());
    const int fd = ::open(temporario.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, modo);
    if (fd < 0) throw erroSistema("não foi possível criar", temporario);
    // On a write failure the temporary is closed and unlinked before rethrowing, so no partial
    // file is left behind.
    try {
        escreveTudo(fd, conteudo, temporario);
    } catch (...) {
        ::close(fd);
        ::unlink(temporario.c_str());
        throw;
    }
    ::close(fd);
    return temporario;
}

void instalaTemporario(const std::string& temporario, const std::string& caminho) {
    // rename replaces the target in one step because both files are in the same folder. If it
    // fails, the temporary is removed so it does not linger.
    if (::rename(temporario.c_str(), caminho.c_str()) != 0) {
        ::unlink(temporario.c_str());
        throw erroSistema("falha ao gravar", caminho);
    }
    sincronizaPasta(pastaDe(caminho));
}

void gravaAtomico(const std::string& caminho, const std::string& conteudo, unsigned modo) {
    instalaTemporario(gravaTemporario(caminho, conteudo, modo), caminho);
}

std::optional<std::string> leArquivo(const std::string& caminho) {
    const int fd = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string conteudo;
    char bloco[8192];
    for (;;) {
        const ssize_t n = ::read(fd, bloco, sizeof bloco);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        conteudo.append(bloco, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return conteudo;
}

bool existe(const std::string& caminho) {
    struct stat st {};
    return ::stat(caminho.c_str(), &st) == 0;
}

void removeArquivo(const std::string& caminho) { ::unlink(caminho.c_str()); }

std::string pastaDaBiblioteca() {
    Dl_info info{};
    // dladdr on a function of this code finds the shared object that contains it. When that fails
    // the answer is ".".
    if (dladdr(reinterpret_cast<void*>(&pastaDaBiblioteca), &info) == 0 ||
        info.dli_fname == nullptr)
        return ".";
    // realpath resolves symlinks, and when it fails the raw loaded name is used instead.
    char* real = realpath(info.dli_fname, nullptr);
    const std::string caminho = real ? real : info.dli_fname;
    std::free(real);
    return pastaDe(caminho);
}

std::string resolvePastaEstado(const char* variavelPasta, const char* subpasta, const char* conf,
                               const char* padrao) {
    std::string pasta;
    // Order: the specific variable, then VELDAR_DADOS plus subpasta, then the first line of conf
    // beside the library (relative to the library's folder), then padrao. variavel treats an empty
    // variable as unset.
    if (const char* env = variavel(variavelPasta)) {
        pasta = env;
    } else if (const char* raiz = variavel("VELDAR_DADOS")) {
        pasta = std::string(raiz) + "/" + subpasta;
    } else {
        const std::string dirLib = pastaDaBiblioteca();
        const auto lido = leArquivo(dirLib + "/" + conf);
        pasta = lido ? primeiraLinha(*lido) : std::string();
        if (pasta.empty())
            pasta = dirLib + "/" + padrao;
        else if (pasta.front() != '/')
            pasta = dirLib + "/" + pasta;
    }
    while (pasta.size() > 1 && pasta.back() == '/') pasta.pop_back();
    // Trailing slashes have already been trimmed, but a bare "/" is kept, so the folder is created
    // without a trailing '/'.
    criaPasta(pasta);
    return pasta;
}

std::string primeiraLinha(const std::string& texto) {
    // Example: "\n  /dados/sat \t\r\nx" gives "/dados/sat". Leading newlines skip blank lines,
    // while only spaces and tabs are trimmed at the end.
    const auto inicio = texto.find_first_not_of(" \t\r\n");
    if (inicio == std::string::npos) return {};
    const auto fim = texto.find_first_of("\r\n", inicio);
    std::string linha =
        texto.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
    while (!linha.empty() && (linha.back() == ' ' || linha.back() == '\t')) linha.pop_back();
    return linha;
}

const char* variavel(const char* nome) {
    const char* valor = std::getenv(nome);
    return valor != nullptr && *valor != '\0' ? valor : nullptr;
}

}  // namespace simcomum
