#pragma once
// CPF and CNPJ: check digits (modulo 11 of the Receita Federal) and the printed masks.
#include <QString>

namespace emissor {

// The text without the mask characters ". / -" and blanks; anything else is kept, so a
// letter still makes the document invalid.
QString SemMascaraDocumento(const QString& texto);

// 11 digits (masked or not) with both check digits right; all zeros refused.
bool ValidaCPF(const QString& cpf);
// 14 digits (masked or not) with both check digits right; all zeros refused.
bool ValidaCNPJ(const QString& cnpj);

// "000.000.000-00" from 11 digits and "00.000.000/0000-00" from 14 (masked input accepted);
// any other text comes back unchanged.
QString FormataCPF(const QString& cpf);
QString FormataCNPJ(const QString& cnpj);

// The two check digits appended to the first 9 digits of a CPF or 12 of a CNPJ; an empty
// text when the base is not that many digits.
QString CompletaCPF(const QString& base9);
QString CompletaCNPJ(const QString& base12);
// A GS1 GTIN: 8, 12, 13 or 14 digits (nothing else) whose last is the modulo-10 check digit.
bool ValidaGTIN(const QString& gtin);

}  // namespace emissor
