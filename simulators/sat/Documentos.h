// Check digits of the documents a CF-e carries.
#pragma once

#include <string>
#include <string_view>

namespace satsim {

bool soDigitos(std::string_view texto);
bool cnpjValido(std::string_view cnpj);
bool cpfValido(std::string_view cpf);
bool gtinValido(std::string_view gtin);  // 8, 12, 13 or 14 digits

// Mod-11 digit of an access key: weights 2..9 from the right; 10 and 11 give 0.
int digitoChave(std::string_view digitos43);

struct PartesChave {
    std::string cUF;       // 2
    std::string aamm;      // 4
    std::string cnpj;      // 14
    std::string serieSAT;  // 9
    std::string nCFe;      // 6
    std::string cNF;       // 6
};

// The 44 digits: cUF, AAMM, CNPJ, model 59, serial, number, random code and the check digit.
std::string montaChave(const PartesChave& p);

}  // namespace satsim
