/*
 * Reads and writes a flat key=value file through an ordered map. carrega trims each line, skips
 * blank lines, comments, section headers and lines without '=', and unescapes the values. grava
 * writes every key back in sorted order, escapes the values and saves through gravaAtomico. texto,
 * inteiro and comPrefixo are lookups on the loaded map that take a default from the caller.
 */
#include "Chaves.h"

#include "Arquivos.h"

#include <sstream>

namespace tefsim {

namespace {

// The backslash is escaped too, so a value that holds a literal backslash followed by 'n' comes
// back unchanged after desescapa.
std::string escapa(const std::string& valor) {
    std::string saida;
    for (const char c : valor) {
        if (c == '\\')
            saida += "\\\\";
        else if (c == '\n')
            saida += "\\n";
        else if (c == '\r')
            saida += "\\r";
        else
            saida += c;
    }
    return saida;
}

// Any escaped character other than n and r stands for itself, so "\\\\" gives one backslash. A
// lone backslash at the end is kept. Example: the characters a, \, n, b become a, newline, b.
std::string desescapa(const std::string& valor) {
    std::string saida;
    for (std::size_t i = 0; i < valor.size(); ++i) {
        if (valor[i] != '\\' || i + 1 == valor.size()) {
            saida += valor[i];
            continue;
        }
        const char c = valor[++i];
        saida += c == 'n' ? '\n' : (c == 'r' ? '\r' : c);
    }
    return saida;
}

}  // namespace

std::string apara(const std::string& texto) {
    const auto inicio = texto.find_first_not_of(" \t\r\n");
    if (inicio == std::string::npos) return {};
    // The result runs to the last non-blank character: "  k = v \r" gives "k = v".
    return texto.substr(inicio, texto.find_last_not_of(" \t\r\n") - inicio + 1);
}

Chaves Chaves::carrega(const std::string& caminho) {
    Chaves c;
    // A missing or unreadable file reads as empty text, so the result has no keys.
    std::istringstream entrada(leArquivo(caminho).value_or(std::string()));
    std::string linha;
    while (std::getline(entrada, linha)) {
        linha = apara(linha);
        // Lines are trimmed first, so indented comments and headers are skipped as well.
        if (linha.empty() || linha[0] == ';' || linha[0] == '#' || linha[0] == '[') continue;
        // The split is at the first '=', so a value may contain '=': "a=b=c" gives key "a" and
        // value "b=c". A later duplicate key overwrites an earlier one.
        const auto igual = linha.find('=');
        if (igual == std::string::npos) continue;
        c.valores_[apara(linha.substr(0, igual))] = desescapa(apara(linha.substr(igual + 1)));
    }
    return c;
}

std::string Chaves::texto(const std::string& chave, const std::string& padrao) const {
    const auto it = valores_.find(chave);
    return it == valores_.end() ? padrao : it->second;
}

long long Chaves::inteiro(const std::string& chave, long long padrao) const {
    const std::string valor = texto(chave);
    // A missing key and an empty value both give the default.
    if (valor.empty()) return padrao;
    try {
        std::size_t usados = 0;
        const long long n = std::stoll(valor, &usados);
        // Only a fully numeric value counts. "12x" consumes 2 of its 3 characters and gives the
        // default. stoll's exceptions, for no digits or overflow, also give the default.
        return usados == valor.size() ? n : padrao;
    } catch (const std::exception&) {
        return padrao;
    }
}

std::map<std::string, std::string> Chaves::comPrefixo(const std::string& prefixo) const {
    std::map<std::string, std::string> achadas;
    // Keys that share the prefix sit next to each other in the ordered map, starting at
    // lower_bound. The loop stops at the first key without the prefix.
    for (auto it = valores_.lower_bound(prefixo);
         it != valores_.end() && it->first.compare(0, prefixo.size(), prefixo) == 0; ++it)
        achadas.insert(*it);
    return achadas;
}

void Chaves::grava(const std::string& caminho) const {
    std::string conteudo;
    for (const auto& [chave, valor] : valores_) conteudo += chave + "=" + escapa(valor) + "\n";
    gravaAtomico(caminho, conteudo);
}

}  // namespace tefsim
