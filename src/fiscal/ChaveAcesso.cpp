/*
 * Builds and checks CF-e access keys: the modulo-11 check digit of 43 digits, and the provisional
 * key that names a sale request until the SAT returns its own.
 */
#include "fiscal/ChaveAcesso.h"

namespace emissor {

int DigitoChaveAcesso(const QString& digitos43) {
    constexpr int kTamanho = 43;
    if (digitos43.size() != kTamanho) return -1;
    int soma = 0;
    int peso = 2;
    // Walks from the rightmost digit with weights 2, 3, …, 9 and then back to 2; any non-digit
    // gives -1.
    for (int i = kTamanho - 1; i >= 0; --i) {
        const QChar c = digitos43.at(i);
        if (!c.isDigit()) return -1;
        soma += c.digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    // For example, a sum of 100 leaves remainder 1 and gives 0, while a sum of 105 leaves 6 and
    // gives 5.
    return resto < 2 ? 0 : 11 - resto;
}

QString ChaveProvisoriaCFe(int codCidadeEmitente, const QDate& data, const QString& cnpjEmitente,
                           int cNF) {
    constexpr int kDivisorUF = 100000;  // municipality codes are the state's two digits and five
    // Municipality code 3550308 gives 3550308/100000 = 35, while a code below 1000000, such as 0,
    // falls back to 35.
    const int cUF = codCidadeEmitente >= 10 * kDivisorUF ? codCidadeEmitente / kDivisorUF : 35;
    QString cnpj;
    for (const QChar c : cnpjEmitente)
        if (c.isDigit()) cnpj += c;
    // The parts are 2+4+14+2+9+6+6 = 43 digits, and a cNF of 1234567 keeps only its last six,
    // 234567.
    const QString chave = QStringLiteral("%1").arg(cUF % 100, 2, 10, QLatin1Char('0')) +
                          data.toString(QStringLiteral("yyMM")) +
                          cnpj.right(14).rightJustified(14, QLatin1Char('0')) +
                          QStringLiteral("59") + QStringLiteral("000000000") +
                          QStringLiteral("000000") +
                          QStringLiteral("%1").arg(cNF % 1000000, 6, 10, QLatin1Char('0'));
    return chave + QString::number(DigitoChaveAcesso(chave));
}

}  // namespace emissor
