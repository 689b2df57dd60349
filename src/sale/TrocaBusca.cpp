/*
 * Finds a sale to exchange goods from and works out how much of each line may still come back.
 * LeVendaParaTroca reads the sale's lines with one query and refuses a cancelled sale. It then
 * loads what earlier exchanges returned and lets linhaRestante subtract that line by line, in
 * order. PedidoDaChave turns a CF-e key into the order number to search by, and TrocaAnterior
 * reports the first earlier exchange.
 */
#include "sale/TrocaBusca.h"

#include "frame/BancoDados.h"
#include "frame/Dialeto.h"
#include "sale/ItemVenda.h"

#include <QHash>
#include <QSqlQuery>

namespace emissor {
namespace {

DecimalExato leQuantidade(const QVariant& v) {
    // A null quantity counts as zero; any other value passes through six-decimal text and is
    // rounded by Quantidade3.
    if (v.isNull()) return DecimalExato();
    const auto d = DecimalExato::deTexto(QString::number(v.toDouble(), 'f', 6));
    return d ? Quantidade3(*d) : DecimalExato();
}

// A cancelled CF-e undoes the sale, unless the order was issued again since.
const QString kCancelada = QStringLiteral(
    "case when (tabest3a.Cancelada=1) or (exists(select 1 from TabCFe c where "
    "c.LkEst3a=tabest3a.controle and c.Cancelado is not null) and not exists(select 1 from "
    "TabCFe v where v.LkEst3a=tabest3a.controle and v.Cancelado is null and v.Emitido is not "
    "null)) then 1 else 0 end");

QSqlQuery consultaVenda(BancoDados& banco, BuscaVenda busca, qint64 numero) {
    const QString sql =
        QStringLiteral(
            "select tabest3a.controle, tabest3a.data, tabest3a.lkcliente, tabest3b.lkproduto, "
            "tabest3b.quantidade, tabest3b.totvenda, tabest1.Produto, tabest1.PrecoCusto, "
            "tabcli.nome, ") +
        kCancelada +
        QStringLiteral(
            " from tabest3a join tabest3b on tabest3b.lkest3a=tabest3a.controle "
            "join tabest1 on tabest3b.lkproduto=tabest1.controle "
            "left outer join tabcli on tabcli.controle=tabest3a.lkcliente "
            "where (tabest3a.venda=1) and ") +
        (busca == BuscaVenda::PelaNota ? QStringLiteral("(tabest3a.nota=:pNum)")
                                       : QStringLiteral("(tabest3a.controle=:pNum)")) +
        QStringLiteral(" order by tabest3a.controle, tabest3b.controle");
    // Rows come ordered by sale and then by line, so all lines of the first sale come before any
    // other sale's lines.
    return banco.executa(sql, {{QStringLiteral(":pNum"), numero}});
}

// Quantities of each product that earlier exchanges of the sale brought back.
QHash<int, DecimalExato> devolvidos(BancoDados& banco, int lkEst3a) {
    QHash<int, DecimalExato> r;
    QSqlQuery q = banco.executa(
        QStringLiteral("select b.lkproduto, b.quantidade from tabtrocas t join tabest2b b on "
                       "b.lkest2a=t.lkest2a where t.lkest3a=:pVenda"),
        {{QStringLiteral(":pVenda"), lkEst3a}});
    while (q.next()) r[q.value(0).toInt()] += leQuantidade(q.value(1));
    return r;
}

// The line as it may still come back; nothing when it all came back or it sold no quantity.
struct LinhaVendida {
    int controle;  // the sale
    int lkProduto;
    DecimalExato quantidade;
    Dinheiro total;
    QString produto;
    Dinheiro custo;
};

std::optional<LinhaTroca> linhaRestante(const LinhaVendida& v,
                                        QHash<int, DecimalExato>& jaDevolvido) {
    LinhaTroca l;
    l.LkEst1 = v.lkProduto;
    const DecimalExato vendida = v.quantidade;
    const Dinheiro total = v.total;
    if (vendida.sinal() <= 0) return std::nullopt;  // no unit value to work out
    // The returned quantity is a pool per product, used up by the sold lines in order. For
    // example, 5 returned against two lines of 3 takes all of the first line and 2 of the second,
    // leaving 1 there.
    DecimalExato& devolvido = jaDevolvido[l.LkEst1];
    const DecimalExato consumido = devolvido < vendida ? devolvido : vendida;
    devolvido -= consumido;
    const DecimalExato resta = vendida - consumido;
    if (resta.sinal() <= 0) return std::nullopt;
    l.Produto = v.produto;
    l.PrecoCusto = v.custo;
    l.ValorUnitario =
        DecimalExato::divide(DecimalExato::de(total), vendida, 4, RegraArredondamento::ABNT)
            .paraDinheiro();
    l.Quantidade = l.QuantVendida = resta;
    // A line with nothing returned keeps its exact total. A partial line uses unit value times
    // what remains, so rounding cannot make the whole line's credit differ from what was paid.
    l.ValorTotal = resta == vendida ? total : Multiplica(l.ValorUnitario, resta);
    return l;
}

}  // namespace

std::optional<int> PedidoDaChave(BancoDados& banco, const QString& chave) {
    QSqlQuery q = banco.executa(
        QStringLiteral("select lkest3a from TabCFe where (chave=:pChave) and (not emitido is "
                       "null) and (Cancelado is null)"),
        {{QStringLiteral(":pChave"), chave}});
    if (!q.next()) return std::nullopt;
    return q.value(0).toInt();
}

VendaParaTroca LeVendaParaTroca(BancoDados& banco, BuscaVenda busca, qint64 numero) {
    VendaParaTroca r;
    QSqlQuery q = consultaVenda(banco, busca, numero);
    if (!q.next()) return r;
    const Dialeto& d = banco.dialeto();
    const int controle = q.value(0).toInt();
    // Column 9 is the kCancelada flag.
    if (q.value(9).toInt() == 1) {
        r.situacao = VendaParaTroca::Cancelada;
        return r;
    }
    r.troca.LkEst3aTroca = controle;
    r.troca.TrocaDataVenda = d.leDataHora(q.value(1)).date().toString(QStringLiteral("dd/MM/yyyy"));
    r.lkCliente = q.value(2).toInt();
    r.nomeCliente = q.value(8).toString().trimmed();
    // Read whole first: the earlier exchanges are queried on the same connection.
    QList<LinhaVendida> vendidas;
    // A do-while, because the first row was already read by the earlier next().
    do {
        vendidas.append({q.value(0).toInt(), q.value(3).toInt(), leQuantidade(q.value(4)),
                         d.leDinheiro(q.value(5)),
                         q.value(6).toString().trimmed().left(kTamanhoProduto),
                         d.leDinheiro(q.value(7))});
    } while (q.next());
    // Releases the result set before devolvidos runs its query on the same connection.
    q.finish();
    QHash<int, DecimalExato> jaDevolvido = devolvidos(banco, controle);
    for (const LinhaVendida& v : std::as_const(vendidas)) {
        // When a fiscal-note number matches several sales, only the first sale's lines are used.
        if (v.controle != controle) {
            r.maisDeUma = true;
            break;
        }
        if (const auto l = linhaRestante(v, jaDevolvido)) r.troca.itens.append(*l);
    }
    // A sale found with nothing left to return is reported apart from one that was not found.
    r.situacao = r.troca.vazia() ? VendaParaTroca::JaDevolvida : VendaParaTroca::Encontrada;
    return r;
}

std::optional<QDateTime> TrocaAnterior(BancoDados& banco, int lkEst3a) {
    QSqlQuery q = banco.executa(
        QStringLiteral("select datahora from tabtrocas where lkest3a=:pVenda order by datahora"),
        {{QStringLiteral(":pVenda"), lkEst3a}});
    if (!q.next()) return std::nullopt;
    return banco.dialeto().leDataHora(q.value(0));
}

}  // namespace emissor
