/*
 * Before a sale is recorded, checks that the lots of each sold expiry date still hold the quantity
 * sold, and asks the user whether to go on when they do not. disponivel sums what a product's lots
 * of that date have left. quantidade and milhares format that amount for the question.
 * ConfereValidadesVenda walks the lines, keeping per product and date what earlier lines already
 * took.
 */
#include "sale/ValidadesVenda.h"

#include "frame/Dialeto.h"
#include "sale/CaixasVenda.h"

#include <QMap>
#include <QSqlQuery>

namespace emissor {
namespace {

// What the lots of that date still hold; a lot that gave out more than it had holds nothing.
DecimalExato disponivel(BancoDados& banco, int lkProduto, const QDate& validade) {
    QSqlQuery q = banco.executa(
        QStringLiteral("select Quantidade, Saiu from tabest2b where lkproduto=:pLk and "
                       "Validade=:pValidade"),
        {{QStringLiteral("pLk"), lkProduto},
         {QStringLiteral("pValidade"), banco.dialeto().valorData(validade)}});
    DecimalExato soma;
    while (q.next()) {
        // An unreadable or null value counts as zero.
        const auto qtd = DecimalExato::deTexto(q.value(0).toString()).value_or(DecimalExato{});
        const auto saiu = DecimalExato::deTexto(q.value(1).toString()).value_or(DecimalExato{});
        if (qtd - saiu > DecimalExato{}) soma += qtd - saiu;
    }
    return soma;
}

QString milhares(const QString& inteiros) {
    QString r = inteiros;
    // Inserts a dot every three digits from the right: "1234567" becomes "1.234.567".
    for (qsizetype i = r.size() - 3; i > 0; i -= 3) r.insert(i, QLatin1Char('.'));
    return r;
}

// Two decimals and thousands separators: 1.234,50.
QString quantidade(const DecimalExato& q) {
    const QString t = q.paraTexto(2);
    const qsizetype ponto = t.indexOf(QLatin1Char('.'));
    // The dot before the decimals is swapped for a comma after the integer part is grouped.
    return milhares(t.left(ponto)) + QLatin1Char(',') + t.mid(ponto + 1);
}

QString pergunta(const ItemParaGravar& i, const DecimalExato& livre) {
    const QString data = i.validade.toString(QStringLiteral("dd/MM/yyyy"));
    const QString produto = QLatin1Char('"') + i.produto + QLatin1Char('"');
    // Zero stock left gets the wording that the date will be ignored; any other amount is named.
    const QString texto = livre != DecimalExato{}
                              ? QStringLiteral("Só existe no estoque a quantidade de ") +
                                    quantidade(livre) + QStringLiteral(" produtos ") + produto +
                                    QStringLiteral(" com validade para ") + data
                              : QStringLiteral("Não existe no estoque o produto ") + produto +
                                    QStringLiteral(" com validade para ") + data +
                                    QStringLiteral(". Se continuar, essa validade será ignorada");
    return texto + QStringLiteral(".\r\rDeseja continuar?");
}

}  // namespace

bool ConfereValidadesVenda(BancoDados& banco, const QList<ItemParaGravar>& itens) {
    QMap<std::pair<int, QDate>, DecimalExato> tomado;  // by earlier lines of the same lot
    try {
        for (const ItemParaGravar& i : itens) {
            if (!i.validade.isValid()) continue;
            DecimalExato& jaTomado = tomado[{i.lkProduto, i.validade}];
            DecimalExato livre = disponivel(banco, i.lkProduto, i.validade) - jaTomado;
            // Earlier lines may have taken more than the lots hold; the question then shows zero.
            if (livre < DecimalExato{}) livre = DecimalExato{};
            // Added before the comparison, so later lines see this one's take. E.g. lots hold 10
            // and two lines sell 6 each: the first passes, and the second is asked with 4 free.
            jaTomado += i.quantidade;
            if (i.quantidade <= livre) continue;
            if (!caixas::Pergunta(pergunta(i, livre), QStringLiteral("Controle de validade"))) {
                caixas::Erro(QStringLiteral("Redigite a quantidade ou a validade deste produto"));
                return false;
            }
        }
    } catch (const ErroBanco& e) {
        caixas::Erro(e.texto());
        return false;
    }
    return true;
}

}  // namespace emissor
