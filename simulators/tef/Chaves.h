// A flat file of `chave=valor` lines: the settings, the scenario and the state. Lines starting
// with ';' or '#' and section headers are ignored; values escape line breaks as \n.
#pragma once

#include <map>
#include <string>

namespace tefsim {

class Chaves {
public:
    // Missing file: no keys.
    static Chaves carrega(const std::string& caminho);

    std::string texto(const std::string& chave, const std::string& padrao = {}) const;
    long long inteiro(const std::string& chave, long long padrao) const;
    bool tem(const std::string& chave) const { return valores_.count(chave) != 0; }
    void define(const std::string& chave, const std::string& valor) { valores_[chave] = valor; }
    void define(const std::string& chave, long long valor) { define(chave, std::to_string(valor)); }
    void remove(const std::string& chave) { valores_.erase(chave); }
    // Keys starting with `prefixo`, in order.
    std::map<std::string, std::string> comPrefixo(const std::string& prefixo) const;

    void grava(const std::string& caminho) const;  // crash-safe

private:
    std::map<std::string, std::string> valores_;
};

std::string apara(const std::string& texto);

}  // namespace tefsim
