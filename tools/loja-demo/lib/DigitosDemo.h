#pragma once
// Check digits of the documents and codes the demo data carries, so that every generated CPF,
// CNPJ, state registration and GTIN passes the checks the program makes.
#include <QString>

namespace emissor::demo {

QString CompletaCpf(const QString& base9);    // 11 digits
QString CompletaCnpj(const QString& base12);  // 14 digits
QString CompletaGtin(const QString& corpo);   // corpo + its GS1 modulo-10 digit
QString CompletaIeSp(const QString& base10);  // SP registration: 8 digits, check, 2 digits, check

QString MascaraCpf(const QString& cpf);    // 000.000.000-00
QString MascaraCnpj(const QString& cnpj);  // 00.000.000/0000-00

// The same GTIN with its check digit made wrong.
QString EstragaGtin(const QString& gtin);

}  // namespace emissor::demo
