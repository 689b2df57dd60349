/*
 * Wraps a SimpleIni object in UTF-8 mode with single keys and single-line values. carrega loads a
 * file or starts empty, and the readers trim values and fall back to defaults. define edits only
 * in memory, and grava writes the whole serialised text through gravaAtomico.
 */
#include "Ini.h"

#include "Arquivos.h"

#include <SimpleIni.h>
#include <stdexcept>

namespace satsim {

// Strips spaces, tabs, CR and LF at both ends: " a b\r\n" gives "a b", and whitespace-only text
// gives an empty string.
std::string apara(const std::string& texto) {
    const auto inicio = texto.find_first_not_of(" \t\r\n");
    if (inicio == std::string::npos) return {};
    const auto fim = texto.find_last_not_of(" \t\r\n");
    return texto.substr(inicio, fim - inicio + 1);
}

Ini::Ini() : ini_(std::make_unique<CSimpleIniA>(true, false, false)) {}
Ini::~Ini() = default;
Ini::Ini(Ini&&) noexcept = default;
Ini& Ini::operator=(Ini&&) noexcept = default;

Ini Ini::carrega(const std::string& caminho) {
    Ini ini;
    const auto conteudo = leArquivo(caminho);
    // A missing file leaves conteudo empty and yields an empty INI. Only a negative LoadData
    // result throws.
    if (conteudo && ini.ini_->LoadData(conteudo->data(), conteudo->size()) < 0)
        throw std::runtime_error("arquivo ilegível: " + caminho);
    return ini;
}

std::string Ini::texto(const char* secao, const char* chave, const std::string& padrao) const {
    // A nullptr default tells an absent key (padrao) apart from a present one, whose value is
    // trimmed even when it ends up empty.
    const char* valor = ini_->GetValue(secao, chave, nullptr);
    return valor ? apara(valor) : padrao;
}

long long Ini::inteiro(const char* secao, const char* chave, long long padrao) const {
    const std::string valor = texto(secao, chave);
    if (valor.empty()) return padrao;
    try {
        std::size_t usados = 0;
        // The whole trimmed text must be consumed: "12" gives 12, but "12x" stops after 2 of 3
        // characters and gives padrao. Non-numeric or out-of-range text makes stoll throw, which
        // also gives padrao.
        const long long n = std::stoll(valor, &usados);
        return usados == valor.size() ? n : padrao;
    } catch (const std::exception&) {
        return padrao;
    }
}

std::vector<std::string> Ini::chaves(const char* secao) const {
    CSimpleIniA::TNamesDepend lista;
    ini_->GetAllKeys(secao, lista);
    // Sorting by LoadOrder returns the keys in the order they appear in the file.
    lista.sort(CSimpleIniA::Entry::LoadOrder());
    std::vector<std::string> nomes;
    for (const auto& e : lista) nomes.emplace_back(e.pItem);
    return nomes;
}

void Ini::define(const char* secao, const char* chave, const std::string& valor) {
    ini_->SetValue(secao, chave, valor.c_str());
}

void Ini::define(const char* secao, const char* chave, long long valor) {
    define(secao, chave, std::to_string(valor));
}

std::string Ini::conteudo() const {
    std::string saida;
    ini_->Save(saida);
    return saida;
}

void Ini::grava(const std::string& caminho, unsigned modo) const {
    gravaAtomico(caminho, conteudo(), modo);
}

}  // namespace satsim
