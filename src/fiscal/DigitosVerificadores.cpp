/*
 * Checks and masks the customer's CPF or CNPJ and checks product GTIN barcodes. For CPF and CNPJ,
 * the input is first reduced to its digits with SomenteNumeros. Each check digit is then compared
 * with modulo11 over the digits before it, using that document's weight table. The formatters use
 * the same digit reduction, while the GTIN check reads the raw text without stripping anything.
 */
#include "fiscal/DigitosVerificadores.h"

#include "frame/Utilitarios.h"

namespace emissor::cfe {
namespace {

// Callers test the length first, and the && short-circuit keeps every index inside the string.
int digito(const QString& s, int i) { return s.at(i).digitValue(); }

// Modulo 11 over the first n digits with the given weights: 0 for a remainder below 2.
int modulo11(const QString& s, const int* pesos, int n) {
    int soma = 0;
    for (int i = 0; i < n; ++i) soma += digito(s, i) * pesos[i];
    const int resto = soma % 11;
    // For example, a sum of 23 leaves remainder 1, giving 0, and a sum of 30 leaves 8, giving 3.
    return resto < 2 ? 0 : 11 - resto;
}

// All zeros must be refused separately, because every modulo-11 check digit of zeros is 0 and
// would pass.
bool naoZerado(const QString& s) {
    for (QChar c : s)
        if (c != QLatin1Char('0')) return true;
    return false;
}

}  // namespace

bool ValidaCNPJ(const QString& cnpj) {
    static const int p1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int p2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    const QString d = SomenteNumeros(cnpj);
    // The second digit's sum has 13 weights and so includes the first check digit at position 12.
    return d.size() == 14 && naoZerado(d) && modulo11(d, p1, 12) == digito(d, 12) &&
           modulo11(d, p2, 13) == digito(d, 13);
}

bool ValidaCPF(const QString& cpf) {
    static const int p1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int p2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    const QString d = SomenteNumeros(cpf);
    return d.size() == 11 && naoZerado(d) && modulo11(d, p1, 9) == digito(d, 9) &&
           modulo11(d, p2, 10) == digito(d, 10);
}

QString FormataCNPJ(const QString& cnpj) {
    const QString d = SomenteNumeros(cnpj);
    // Text with the wrong digit count is returned as given, mask and all.
    if (d.size() != 14) return cnpj;
    return QStringLiteral("%1.%2.%3/%4-%5").arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
}

QString FormataCPF(const QString& cpf) {
    const QString d = SomenteNumeros(cpf);
    if (d.size() != 11) return cpf;
    return QStringLiteral("%1.%2.%3-%4").arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3), d.mid(9, 2));
}

bool ValidaGTIN(const QString& gtin) {
    const auto n = gtin.size();
    // Nothing is stripped here, so a space or dash makes the code invalid.
    if (n != 8 && n != 12 && n != 13 && n != 14) return false;
    for (QChar c : gtin)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    // Weights 3, 1, 3... from the digit next to the check digit leftwards.
    int soma = 0;
    for (qsizetype i = n - 2, peso = 3; i >= 0; --i, peso = 4 - peso) soma += gtin.at(i).digitValue() * peso;
    // For example, "96385074" weights 7,0,5,8,3,6,9 by 3,1,3,... for a sum of 86, so (10-6)%10 = 4
    // matches the last digit. The outer %10 turns a sum that is a multiple of 10 into 0.
    return (10 - soma % 10) % 10 == gtin.at(n - 1).digitValue();
}

}  // namespace emissor::cfe
