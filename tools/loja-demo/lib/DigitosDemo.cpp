/*
 * Computes the check digits of the demo's identifiers. CPF, CNPJ and their masks delegate to the
 * fiscal helpers. GTIN uses mod 10 with 3/1 weights, and the SP registration adds two mod-11
 * digits. EstragaGtin makes a deliberately invalid code.
 */
#include "DigitosDemo.h"

#include "fiscal/Documentos.h"

#include <QList>

namespace emissor::demo {
namespace {

// QChar::digitValue gives -1 for a character that is not a digit.
int digito(const QString& s, int i) { return s.at(i).digitValue(); }

// SP registration: the remainder's last digit.
QChar dvIeSp(const QString& s, const QList<int>& pesos) {
    int soma = 0;
    for (int i = 0; i < pesos.size(); ++i) soma += digito(s, i) * pesos[i];
    // A remainder of 10 becomes 0.
    return QChar('0' + (soma % 11) % 10);
}

}  // namespace

QString CompletaCpf(const QString& base9) { return CompletaCPF(base9); }

QString CompletaCnpj(const QString& base12) { return CompletaCNPJ(base12); }

QString CompletaGtin(const QString& corpo) {
    int soma = 0;
    // Weights 3 and 1 alternate from the rightmost digit of the body.
    for (int i = 0; i < corpo.size(); ++i)
        soma += digito(corpo, corpo.size() - 1 - i) * (i % 2 == 0 ? 3 : 1);
    // The body "789600001000" sums to 59, so the digit appended is (10 - 9) % 10 = 1.
    return corpo + QChar('0' + (10 - soma % 10) % 10);
}

QString CompletaIeSp(const QString& base10) {
    QString s = base10.left(8);
    // The first digit is computed over the first 8 and goes in the ninth place. The second is
    // computed over all 11 characters after two more are appended.
    s += dvIeSp(s, {1, 3, 4, 5, 6, 7, 8, 10});
    s += base10.mid(8, 2);
    s += dvIeSp(s, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2});
    return s;
}

QString MascaraCpf(const QString& c) { return FormataCPF(c); }

QString MascaraCnpj(const QString& c) { return FormataCNPJ(c); }

QString EstragaGtin(const QString& gtin) {
    QString s = gtin;
    const int dv = s.back().digitValue();
    // The digit is increased by 1, with 9 wrapping to 0, so it always differs from the valid one.
    s.back() = QChar('0' + (dv + 1) % 10);
    return s;
}

}  // namespace emissor::demo
