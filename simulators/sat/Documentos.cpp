/*
 * Validates the check digits of CNPJ, CPF and GTIN codes, and computes the check digit of the CF-e
 * access key. somaPonderada does the right-to-left weighting that CNPJ, CPF and the key share.
 * montaChave joins the key parts around the fixed model "59" and appends the check digit.
 */
#include "Documentos.h"

#include <stdexcept>

namespace satsim {

namespace {

// Sum of the digits weighted from the right by 2..limite, cycling.
int somaPonderada(std::string_view digitos, int limite) {
    int soma = 0;
    int peso = 2;
    for (auto i = digitos.size(); i-- > 0;) {
        soma += (digitos[i] - '0') * peso;
        peso = peso == limite ? 2 : peso + 1;
    }
    return soma;
}

// A remainder of 0 or 1 gives digit 0; any other remainder r gives 11 - r.
int digitoMod11(std::string_view digitos, int limite) {
    const int resto = somaPonderada(digitos, limite) % 11;
    return resto < 2 ? 0 : 11 - resto;
}

// Only called after a length check, because front() needs a non-empty view. Runs of one repeated
// digit are refused even when their check digits match.
bool todosIguais(std::string_view s) {
    return s.find_first_not_of(s.front()) == std::string_view::npos;
}

}  // namespace

bool soDigitos(std::string_view texto) {
    if (texto.empty()) return false;
    for (char c : texto)
        if (c < '0' || c > '9') return false;
    return true;
}

bool cnpjValido(std::string_view cnpj) {
    if (cnpj.size() != 14 || !soDigitos(cnpj) || todosIguais(cnpj)) return false;
    const int d1 = digitoMod11(cnpj.substr(0, 12), 9);
    const int d2 = digitoMod11(cnpj.substr(0, 13), 9);
    return cnpj[12] - '0' == d1 && cnpj[13] - '0' == d2;
}

bool cpfValido(std::string_view cpf) {
    if (cpf.size() != 11 || !soDigitos(cpf) || todosIguais(cpf)) return false;
    // CPF weights grow without cycling (2..10, then 2..11).
    const int d1 = digitoMod11(cpf.substr(0, 9), 10);
    const int d2 = digitoMod11(cpf.substr(0, 10), 11);
    return cpf[9] - '0' == d1 && cpf[10] - '0' == d2;
}

// Weights alternate 3,1,3… leftwards from the digit next to the check digit. The check digit is
// (10 - sum mod 10) mod 10, so a sum of 40 needs 0 and a sum of 37 needs 3.
bool gtinValido(std::string_view gtin) {
    const auto n = gtin.size();
    if ((n != 8 && n != 12 && n != 13 && n != 14) || !soDigitos(gtin)) return false;
    int soma = 0;
    int peso = 3;
    for (auto i = n - 1; i-- > 0;) {
        soma += (gtin[i] - '0') * peso;
        peso = peso == 3 ? 1 : 3;
    }
    return (10 - soma % 10) % 10 == gtin[n - 1] - '0';
}

int digitoChave(std::string_view digitos43) {
    const int resto = somaPonderada(digitos43, 9) % 11;
    const int dv = 11 - resto;
    return dv >= 10 ? 0 : dv;
}

// Only the total of 43 digits is checked before the check digit is appended, making 44.
std::string montaChave(const PartesChave& p) {
    std::string chave = p.cUF + p.aamm + p.cnpj + "59" + p.serieSAT + p.nCFe + p.cNF;
    if (chave.size() != 43 || !soDigitos(chave))
        throw std::runtime_error("partes da chave de acesso inválidas: " + chave);
    return chave + std::to_string(digitoChave(chave));
}

}  // namespace satsim
