/*
 * Keeps device state as files in the state folder: each session's answer as sessoes/<numero>.txt,
 * the answer of the last fiscal session, and the sat.log text log. Answers are written through
 * gravaAtomico with mode 0600. guardaSessao prunes the session folder right after each write, and
 * registraLog halves the log before appending once it passes kLogMaximo.
 */
#include "Sessoes.h"

#include "Arquivos.h"

#include <sys/stat.h>

namespace satsim {

namespace {

// 1 MiB; a log larger than this is cut to its newer half on the next registraLog.
constexpr std::size_t kLogMaximo = 1 << 20;

std::string pastaSessoes(const std::string& pasta) { return pasta + "/sessoes"; }

}  // namespace

std::string arquivoSessao(const std::string& pasta, int numeroSessao) {
    return pastaSessoes(pasta) + "/" + std::to_string(numeroSessao) + ".txt";
}

std::string arquivoUltimaSessaoFiscal(const std::string& pasta) {
    return pasta + "/ultimaSessaoFiscal.txt";
}

void guardaSessao(const std::string& pasta, int numeroSessao, const std::string& resposta,
                  int guardadas) {
    criaPasta(pastaSessoes(pasta));
    gravaAtomico(arquivoSessao(pasta, numeroSessao), resposta, 0600);
    const auto arquivos = arquivosPorIdade(pastaSessoes(pasta));
    // A guardadas of zero or less still keeps one file.
    const std::size_t manter = guardadas > 0 ? static_cast<std::size_t>(guardadas) : 1;
    // Removes the first entries of the arquivosPorIdade list and leaves the last manter. With 5
    // files and guardadas 3, indexes 0 and 1 are removed.
    for (std::size_t i = 0; i + manter < arquivos.size(); ++i) removeArquivo(arquivos[i]);
}

std::optional<std::string> respostaDaSessao(const std::string& pasta, int numeroSessao) {
    return leArquivo(arquivoSessao(pasta, numeroSessao));
}

void guardaUltimaSessaoFiscal(const std::string& pasta, const std::string& resposta) {
    gravaAtomico(arquivoUltimaSessaoFiscal(pasta), resposta, 0600);
}

std::optional<std::string> respostaUltimaSessaoFiscal(const std::string& pasta) {
    return leArquivo(arquivoUltimaSessaoFiscal(pasta));
}

void registraLog(const std::string& pasta, const std::string& carimbo, const std::string& origem,
                 const std::string& texto) {
    const std::string caminho = pasta + "/sat.log";
    struct stat st {};
    // Keeps the newer half when the log grows too big, as a device's circular memory would.
    if (::stat(caminho.c_str(), &st) == 0 && static_cast<std::size_t>(st.st_size) > kLogMaximo) {
        const std::string antigo = leArquivo(caminho).value_or("");
        // Cuts at the first newline at or after the midpoint, so the kept part starts on a whole
        // line. When there is no newline there, the log is emptied.
        const auto corte = antigo.find('\n', antigo.size() / 2);
        gravaAtomico(caminho,
                     corte == std::string::npos ? std::string() : antigo.substr(corte + 1));
    }
    // The level is always "info". Newlines and carriage returns inside any part become spaces, so
    // each entry stays one line of the carimbo|origem|nivel|texto shape.
    std::string linha = carimbo + "|" + origem + "|info|" + texto;
    for (char& c : linha)
        if (c == '\n' || c == '\r') c = ' ';
    acrescenta(caminho, linha);
}

std::string conteudoLog(const std::string& pasta) {
    // A missing log reads as an empty text.
    return leArquivo(pasta + "/sat.log").value_or("");
}

}  // namespace satsim
