#include "Arquivos.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace satsim {

namespace {

constexpr const char* kSufixoTemporario = ".tmp";

std::runtime_error erroSistema(const std::string& acao, const std::string& caminho) {
    return std::runtime_error(acao + " " + caminho + ": " + std::strerror(errno));
}

std::string pastaDe(const std::string& caminho) {
    const auto barra = caminho.rfind('/');
    return barra == std::string::npos ? "." : (barra == 0 ? "/" : caminho.substr(0, barra));
}

std::string pastaDaBiblioteca() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&resolvePastaEstado), &info) == 0 ||
        info.dli_fname == nullptr)
        return ".";
    char* real = realpath(info.dli_fname, nullptr);
    const std::string caminho = real ? real : info.dli_fname;
    std::free(real);
    return pastaDe(caminho);
}

std::string aparaLinha(const std::string& texto) {
    const auto inicio = texto.find_first_not_of(" \t\r\n");
    if (inicio == std::string::npos) return {};
    const auto fim = texto.find_first_of("\r\n", inicio);
    std::string linha =
        texto.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
    while (!linha.empty() && (linha.back() == ' ' || linha.back() == '\t')) linha.pop_back();
    return linha;
}

void sincronizaPasta(const std::string& pasta) {
    const int fd = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

const char* variavel(const char* nome) {
    const char* valor = std::getenv(nome);
    return valor != nullptr && *valor != '\0' ? valor : nullptr;
}

}  // namespace

std::string resolvePastaEstado() {
    std::string pasta;
    if (const char* env = variavel("SATSIM_DIR")) {
        pasta = env;
    } else if (const char* raiz = variavel("VELDAR_DADOS")) {
        // Each data root has its own device, so two stores never share a numbering.
        pasta = std::string(raiz) + "/SAT";
    } else {
        const std::string dirLib = pastaDaBiblioteca();
        const auto conf = leArquivo(dirLib + "/satsim.conf");
        pasta = conf ? aparaLinha(*conf) : std::string();
        if (pasta.empty())
            pasta = dirLib + "/satsim";
        else if (pasta.front() != '/')
            pasta = dirLib + "/" + pasta;
    }
    while (pasta.size() > 1 && pasta.back() == '/') pasta.pop_back();
    criaPasta(pasta);
    return pasta;
}

void criaPasta(const std::string& caminho) {
    for (std::size_t pos = 1; pos <= caminho.size(); ++pos) {
        if (pos != caminho.size() && caminho[pos] != '/') continue;
        const std::string parte = caminho.substr(0, pos);
        if (::mkdir(parte.c_str(), 0700) != 0 && errno != EEXIST)
            throw erroSistema("não foi possível criar a pasta", parte);
    }
}

std::string gravaTemporario(const std::string& caminho, const std::string& conteudo,
                            unsigned modo) {
    const std::string temporario = caminho + kSufixoTemporario + std::to_string(::getpid());
    const int fd = ::open(temporario.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, modo);
    if (fd < 0) throw erroSistema("não foi possível criar", temporario);
    std::size_t escrito = 0;
    while (escrito < conteudo.size()) {
        const ssize_t n = ::write(fd, conteudo.data() + escrito, conteudo.size() - escrito);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            ::unlink(temporario.c_str());
            throw erroSistema("falha ao gravar", temporario);
        }
        escrito += static_cast<std::size_t>(n);
    }
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        ::unlink(temporario.c_str());
        throw erroSistema("falha ao gravar", temporario);
    }
    return temporario;
}

void instalaTemporario(const std::string& temporario, const std::string& caminho) {
    if (::rename(temporario.c_str(), caminho.c_str()) != 0) {
        ::unlink(temporario.c_str());
        throw erroSistema("falha ao gravar", caminho);
    }
    sincronizaPasta(pastaDe(caminho));
}

void gravaAtomico(const std::string& caminho, const std::string& conteudo, unsigned modo) {
    instalaTemporario(gravaTemporario(caminho, conteudo, modo), caminho);
}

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

void acrescenta(const std::string& caminho, const std::string& linha) {
    const int fd = ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string texto = linha + "\n";
    if (::write(fd, texto.data(), texto.size()) < 0) {
        // The device log is best effort: a full disk must not fail the call itself.
    }
    ::close(fd);
}

bool existe(const std::string& caminho) {
    struct stat st {};
    return ::stat(caminho.c_str(), &st) == 0;
}

void removeArquivo(const std::string& caminho) { ::unlink(caminho.c_str()); }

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
