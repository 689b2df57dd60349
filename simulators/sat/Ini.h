// Small INI wrapper (UTF-8, sections, case-sensitive keys) over SimpleIni.
#pragma once

#include <SimpleIni.h>
#include <memory>
#include <string>
#include <vector>

namespace satsim {

class Ini {
public:
    Ini();
    ~Ini();
    Ini(Ini&&) noexcept;
    Ini& operator=(Ini&&) noexcept;

    // Missing file: an empty INI. Unreadable content throws.
    static Ini carrega(const std::string& caminho);

    std::string texto(const char* secao, const char* chave, const std::string& padrao = {}) const;
    long long inteiro(const char* secao, const char* chave, long long padrao) const;
    std::vector<std::string> chaves(const char* secao) const;
    void define(const char* secao, const char* chave, const std::string& valor);
    void define(const char* secao, const char* chave, long long valor);

    std::string conteudo() const;
    void grava(const std::string& caminho, unsigned modo = 0644) const;  // crash-safe

private:
    std::unique_ptr<CSimpleIniA> ini_;
};

std::string apara(const std::string& texto);

}  // namespace satsim
