#pragma once
// Check digits of the customer's documents (CPF, CNPJ) and of product barcodes (GTIN).
#include <QString>

namespace emissor::cfe {

// The text's digits are 14 with the Receita Federal's modulo-11 check digits (all zeros refused).
bool ValidaCNPJ(const QString& cnpj);
// The text's digits are 11 with the modulo-11 check digits (all zeros refused).
bool ValidaCPF(const QString& cpf);
// "00.000.000/0000-00" and "000.000.000-00" from the text's digits (unchanged when they are
// not 14 or 11).
QString FormataCNPJ(const QString& cnpj);
QString FormataCPF(const QString& cpf);

// A GS1 GTIN: 8, 12, 13 or 14 digits (nothing else) whose last is the modulo-10 check digit.
bool ValidaGTIN(const QString& gtin);

}  // namespace emissor::cfe
