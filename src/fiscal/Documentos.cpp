/*
 * Checks, masks and completes CPF and CNPJ numbers and checks GTIN barcodes. Only mask characters
 * and blanks are removed from CPF and CNPJ input, so any other character makes it invalid.
 * Validation rebuilds the number with completa: the base digits get their two computed check
 * digits appended, and the result must equal the input. CompletaCPF and CompletaCNPJ expose that
 * same generation, and the weight tables are constexpr arrays passed as spans.
 */
#include "fiscal/Documentos.h"

#include <array>
#include <span>

namespace emissor {
namespace {

// Constant-initialised: other files' static constants are built with these at start-up.
constexpr std::array kPesosCPF1{10, 9, 8, 7, 6, 5, 4, 3, 2};
constexpr std::array kPesosCPF2{11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
constexpr std::array kPesosCNPJ1{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
constexpr std::array kPesosCNPJ2{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};

using Pesos = std::span<const int>;

bool somenteDigitos(const QString& s, qsizetype tamanho) {
    if (s.size() != tamanho) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// A remainder below 2 gives 0.
QChar digitoMod11(const QString& s, Pesos pesos) {
    int soma = 0;
    for (size_t i = 0; i < pesos.size(); ++i) soma += s.at(qsizetype(i)).digitValue() * pesos[i];
    const int r = soma % 11;
    return QChar('0' + (r < 2 ? 0 : 11 - r));
}

// The second call sees s with the first check digit already appended, and p2 is one weight longer
// to cover it. A 9-digit CPF base grows to 10 digits, then 11.
QString completa(const QString& base, Pesos p1, Pesos p2) {
    if (!somenteDigitos(base, qsizetype(p1.size()))) return QString();
    QString s = base;
    s += digitoMod11(s, p1);
    s += digitoMod11(s, p2);
    return s;
}

bool valida(const QString& texto, Pesos p1, Pesos p2) {
    const QString s = SemMascaraDocumento(texto);
    // The expected length is p2.size()+1: 11 for a CPF and 14 for a CNPJ.
    if (!somenteDigitos(s, qsizetype(p2.size()) + 1)) return false;
    if (s.count(QLatin1Char('0')) == s.size()) return false;
    // The check digits are recomputed from the base part and the rebuilt text is compared with the
    // whole input.
    return completa(s.left(qsizetype(p1.size())), p1, p2) == s;
}

}  // namespace

QString SemMascaraDocumento(const QString& texto) {
    QString s;
    for (QChar c : texto)
        if (c != QLatin1Char('.') && c != QLatin1Char('/') && c != QLatin1Char('-') && !c.isSpace())
            s += c;
    return s;
}

QString CompletaCPF(const QString& base9) { return completa(base9, kPesosCPF1, kPesosCPF2); }
QString CompletaCNPJ(const QString& base12) { return completa(base12, kPesosCNPJ1, kPesosCNPJ2); }

bool ValidaCPF(const QString& cpf) { return valida(cpf, kPesosCPF1, kPesosCPF2); }
bool ValidaCNPJ(const QString& cnpj) { return valida(cnpj, kPesosCNPJ1, kPesosCNPJ2); }

QString FormataCPF(const QString& cpf) {
    const QString c = SemMascaraDocumento(cpf);
    // Letters or a wrong digit count return the input unchanged.
    if (!somenteDigitos(c, 11)) return cpf;
    return QStringLiteral("%1.%2.%3-%4").arg(c.mid(0, 3), c.mid(3, 3), c.mid(6, 3), c.mid(9, 2));
}

QString FormataCNPJ(const QString& cnpj) {
    const QString c = SemMascaraDocumento(cnpj);
    if (!somenteDigitos(c, 14)) return cnpj;
    return QStringLiteral("%1.%2.%3/%4-%5")
        .arg(c.mid(0, 2), c.mid(2, 3), c.mid(5, 3), c.mid(8, 4), c.mid(12, 2));
}

bool ValidaGTIN(const QString& gtin) {
    const auto n = gtin.size();
    if (n != 8 && n != 12 && n != 13 && n != 14) return false;
    for (QChar c : gtin)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    // Weights 3, 1, 3... from the digit next to the check digit leftwards.
    int soma = 0;
    for (qsizetype i = n - 2, peso = 3; i >= 0; --i, peso = 4 - peso)
        soma += gtin.at(i).digitValue() * peso;
    return (10 - soma % 10) % 10 == gtin.at(n - 1).digitValue();
}

}  // namespace emissor
