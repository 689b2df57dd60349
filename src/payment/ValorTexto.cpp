/*
 * Money is formatted Brazilian style: the value is rounded half away from zero to the currency
 * decimals, its absolute value is written as text, the integer part is grouped and the sign is put
 * back in front. Typed text is read back by keeping only digits and commas. Keystrokes are
 * filtered in place, and the cash dialog's amount due is rounded half to even.
 */
#include "payment/ValorTexto.h"

#include "frame/DecimalExato.h"

namespace emissor {
namespace {

// Two decimals, half away from zero, as the regional number format shows them.
QString inteirosEDecimais(Dinheiro valor, bool milhar) {
    const DecimalExato d =
        DecimalExato::de(valor).arredondado(kCasasMoeda, RegraArredondamento::MeioAcima);
    const QString texto = d.abs().paraTexto(kCasasMoeda);
    const qsizetype ponto = texto.indexOf(QLatin1Char('.'));
    QString inteiros = texto.left(ponto);
    if (milhar)
        for (qsizetype i = inteiros.size() - 3; i > 0; i -= 3) inteiros.insert(i, QLatin1Char('.'));
    // The sign is added after grouping, so the loop above only ever sees digits.
    return (d.sinal() < 0 ? QStringLiteral("-") : QString()) + inteiros + QLatin1Char(',') +
           texto.mid(ponto + 1);
}

}  // namespace

QString TextoMoeda(Dinheiro valor) {
    QString t = inteirosEDecimais(valor, true);
    // The minus goes before the symbol: -1234,5 gives "-R$ 1.234,50", not "R$ -1.234,50".
    return t.startsWith(QLatin1Char('-')) ? QStringLiteral("-R$ ") + t.mid(1)
                                          : QStringLiteral("R$ ") + t;
}

QString TextoSimples(Dinheiro valor) { return inteirosEDecimais(valor, false); }

QString TextoNumero(Dinheiro valor) { return inteirosEDecimais(valor, true); }

Dinheiro ValorDoTexto(const QString& texto) {
    QString limpo;
    for (QChar c : texto)
        if (c.isDigit() || c == QLatin1Char(',')) limpo += c;
    if (limpo.isEmpty()) return {};
    // A cleaned text that deTexto rejects yields zero, the same as an empty one.
    return Dinheiro::deTexto(limpo).value_or(Dinheiro());
}

bool AjustaTextoDigitado(QString& texto) {
    texto.replace(QLatin1Char('.'), QLatin1Char(','));
    qsizetype virgula = -1;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c == QLatin1Char(',')) {
            if (virgula >= 0) return false;
            virgula = i;
        } else if (!c.isDigit()) {
            return false;
        }
    }
    // An empty text or one with no comma passes; "12,345" has 6 - 2 - 1 = 3 decimals and is
    // refused.
    return virgula < 0 || texto.size() - virgula - 1 <= kCasasMoeda;
}

Dinheiro ArredondaPar(Dinheiro valor) {
    return ArredondaABNT(DecimalExato::de(valor), kCasasMoeda).paraDinheiro();
}

}  // namespace emissor
