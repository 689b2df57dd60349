/*
 * Reads falhas.ini at each call and decides whether its faults apply to the calling function. It
 * counts each use down, so a limited run ends by removing the file. An unknown bloqueio, resposta
 * or interrompe value throws instead of being ignored. The caller then applies the loaded faults,
 * using pontoDeInterrupcao and estragaResposta.
 */
#include "Falhas.h"

#include "Arquivos.h"
#include "Estado.h"
#include "Ini.h"

#include <signal.h>
#include <unistd.h>
#include <sstream>
#include <stdexcept>

namespace satsim {

namespace {

bool citaFuncao(const std::string& lista, const std::string& funcao) {
    // An empty or absent funcoes list matches every function.
    if (lista.empty()) return true;
    std::stringstream ss(lista);
    std::string item;
    // Entries are split on commas and trimmed, so "A, B" matches B.
    while (std::getline(ss, item, ','))
        if (apara(item) == funcao) return true;
    return false;
}

std::optional<int> leBloqueio(const std::string& nome) {
    if (nome.empty()) return std::nullopt;
    if (nome == "sefaz") return kBloqueioSefaz;
    if (nome == "contribuinte") return kBloqueioContribuinte;
    if (nome == "autonomo") return kBloqueioAutonomo;
    if (nome == "desativacao") return kBloqueioDesativacao;
    // An unknown name throws so that a misspelt fault is not silently dropped.
    throw std::runtime_error("falhas.ini: bloqueio desconhecido: " + nome);
}

// Counts one use; the file goes away after the last one.
void consomeVez(Ini& ini, const std::string& caminho) {
    const long long vezes = ini.inteiro("", "vezes", 0);
    // A vezes of 0 or none at all means no limit, and the file stays.
    if (vezes <= 0) return;
    if (vezes == 1) {
        removeArquivo(caminho);
        return;
    }
    // For example, vezes=3 becomes 2 and the file is rewritten.
    ini.define("", "vezes", vezes - 1);
    ini.grava(caminho);
}

}  // namespace

Falhas carregaFalhas(const std::string& pasta, const std::string& funcao) {
    const std::string caminho = pasta + "/falhas.ini";
    Falhas f;
    if (!existe(caminho)) return f;
    Ini ini = Ini::carrega(caminho);
    // A function the list doesn't name gets no faults and consumes no use.
    if (!citaFuncao(ini.texto("", "funcoes"), funcao)) return f;
    f.ocupado = ini.inteiro("", "ocupado", 0) != 0;
    f.bloqueio = leBloqueio(ini.texto("", "bloqueio"));
    f.atrasoMs = static_cast<int>(ini.inteiro("", "atrasoMs", 0));
    f.resposta = ini.texto("", "resposta");
    if (!f.resposta.empty() && f.resposta != "truncada" && f.resposta != "embaralhada")
        throw std::runtime_error("falhas.ini: resposta desconhecida: " + f.resposta);
    f.interrompe = ini.texto("", "interrompe");
    if (!f.interrompe.empty() && f.interrompe != "antesDoEstado" && f.interrompe != "antesDoCFe")
        throw std::runtime_error("falhas.ini: interrompe desconhecido: " + f.interrompe);
    // Only calls that actually got a fault count against vezes.
    if (f.alguma()) consomeVez(ini, caminho);
    return f;
}

void Falhas::pontoDeInterrupcao(const char* ponto) const {
    // SIGKILL, not abort(): nothing runs after it and no core file is left behind.
    if (interrompe == ponto) ::kill(::getpid(), SIGKILL);
}

std::string estragaResposta(const std::string& resposta, const std::string& modo) {
    // A 10-byte answer keeps its first 5 bytes.
    if (modo == "truncada") return resposta.substr(0, resposta.size() / 2);
    std::string embaralhada = resposta;
    for (char& c : embaralhada) {
        // Each '|' becomes DEL and each digit is mirrored, so 0 becomes 9 and 3 becomes 6.
        if (c == '|')
            c = '\x7f';
        else if (c >= '0' && c <= '9')
            c = static_cast<char>('0' + ('9' - c));
    }
    return embaralhada;
}

}  // namespace satsim
