/*
 * Formats money, grid values and quantities in the Brazilian style, and reads numbers typed by the
 * cashier. Each formatter gets a dot-decimal text from DecimalExato and trims trailing zeros as
 * its kind requires. It then hands that text to comSeparadores, which groups the integer part with
 * dots and turns the point into a comma. LeNumero goes the other way, taking a comma or a point as
 * the decimal separator.
 */
#include "sale/FormatoVenda.h"

namespace emissor {
namespace {

// A dot goes before each digit that has a multiple of three digits after it, never before the
// first: "1234567" gives "1.234.567".
QString agrupa(const QString& inteiro) {
    QString r;
    const int n = int(inteiro.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) r += QLatin1Char('.');
        r += inteiro.at(i);
    }
    return r;
}

QString comSeparadores(const QString& texto) {  // "-1234.56" -> "-1.234,56"
    QString t = texto;
    const bool negativo = t.startsWith(QLatin1Char('-'));
    if (negativo) t.remove(0, 1);
    const qsizetype ponto = t.indexOf(QLatin1Char('.'));
    QString r = agrupa(ponto < 0 ? t : t.left(ponto));
    if (ponto >= 0) r += QLatin1Char(',') + t.mid(ponto + 1);
    return negativo ? QLatin1Char('-') + r : r;
}

}  // namespace

QString FormataNumeroMoeda(Dinheiro valor) {
    return comSeparadores(DecimalExato::de(valor).paraTexto(2));
}

QString FormataMoeda(Dinheiro valor) { return QStringLiteral("R$ ") + FormataNumeroMoeda(valor); }

QString FormataValor(Dinheiro valor) {
    QString t = DecimalExato::de(valor).paraTexto(4);
    while (t.endsWith(QLatin1Char('0')) && t.indexOf(QLatin1Char('.')) < t.size() - 3) t.chop(1);
    return comSeparadores(t);
}

QString FormataQuantidade(DecimalExato q) {
    QString t = q.paraTexto(3);
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return comSeparadores(t);
}

std::optional<DecimalExato> LeNumero(const QString& texto) {
    QString t = texto.trimmed();
    // With both separators the dots group thousands and are dropped: "1.234,5" becomes "1234,5"
    // and then "1234.5".
    if (t.contains(QLatin1Char(',')) && t.contains(QLatin1Char('.'))) t.remove(QLatin1Char('.'));
    if (t.isEmpty()) return std::nullopt;
    // Only digits, separators and minus pass here. Where the minus stands and how many separators
    // there are is not checked in this function.
    for (QChar c : t)
        if (!c.isDigit() && c != QLatin1Char(',') && c != QLatin1Char('.') && c != QLatin1Char('-'))
            return std::nullopt;
    return DecimalExato::deTexto(t.replace(QLatin1Char(','), QLatin1Char('.')));
}

}  // namespace emissor
