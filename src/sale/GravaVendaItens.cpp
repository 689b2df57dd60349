/*
 * Writes the parts of a sale that concern its lines: card rows in TabCar1, items in tabest3b, the
 * stock subtraction in tabest1 and lot withdrawals in tabest2b. Each writer receives the header's
 * Controle and the sale moment from a caller that runs them inside its transaction. Items and
 * stock go in statements of at most kLinhasPorComando lines. Quantities pass through
 * valorQuantidade, which gives SQLite a double and other engines three-decimal text. A product key
 * that is missing raises ErroBanco naming the product.
 */
#include "sale/GravaVendaItens.h"

#include <QSqlQuery>
#include <algorithm>
#include <map>

namespace emissor {
namespace {

// Quantity times a money value is computed in DecimalExato and turned back by paraDinheiro, which
// decides the rounding.
Dinheiro vezes(const DecimalExato& q, Dinheiro valor) {
    return (q * DecimalExato::de(valor)).paraDinheiro();
}

// A blank brand gives 0, and three names map to the fixed keys 1, 2 and 4. Any other name is
// searched in TabCart, compared without accents, taking the lowest Controle, or 0 when none
// matches.
int cartaoDaBandeira(BancoDados& banco, const QString& bandeira) {
    const QString b = bandeira.trimmed().toUpper();
    if (b.isEmpty()) return 0;
    if (b == QLatin1String("VISA")) return 1;
    if (b == QLatin1String("MASTERCARD")) return 2;
    if (b == QLatin1String("AMEX") || b == QLatin1String("AMERICAN EXPRESS")) return 4;
    QSqlQuery q = banco.executa(
        QStringLiteral("select Controle from TabCart where ") +
            banco.dialeto().comparaSemAcento(QStringLiteral("Cartao"), QStringLiteral(":pNome")) +
            QStringLiteral(" order by Controle"),
        {{QStringLiteral("pNome"), b}});
    return q.next() ? q.value(0).toInt() : 0;
}

void gravaCartao(BancoDados& banco, const VendaParaGravar& v, const PagamentoParaGravar& p,
                 qint64 controle, const QDateTime& momento) {
    const Dialeto& d = banco.dialeto();
    const int lkCartao = cartaoDaBandeira(banco, p.bandeira);
    // ParcLoja is 1 for more than one instalment and 0 otherwise. Nome holds the upper-cased brand
    // only when no TabCart key was found, so the brand is still recorded.
    banco.executa(
        QStringLiteral("insert into TabCar1(Data,Hora,Valor,Autoriza,LkCartao,NumCard,Validade,"
                       "Parcelas,LkCliente,LkEst3a,ParcLoja,Nome) values(:pData,:pHora,:pValor,"
                       ":pAutoriza,:pLkCartao,:pNumCard,:pValidade,:pParcelas,:pLkCliente,"
                       ":pLkEst3a,:pParcLoja,:pNome)"),
        {{QStringLiteral("pData"), d.valorData(momento.date())},
         {QStringLiteral("pHora"), d.valorDataHora(momento)},
         {QStringLiteral("pValor"), d.valorDinheiro(p.valor)},
         {QStringLiteral("pAutoriza"), p.autorizacao.trimmed()},
         {QStringLiteral("pLkCartao"), lkCartao},
         {QStringLiteral("pNumCard"), p.numeroCartao.trimmed()},
         {QStringLiteral("pValidade"), p.validadeCartao.trimmed()},
         {QStringLiteral("pParcelas"), p.parcelasCartao},
         {QStringLiteral("pLkCliente"), v.lkCliente},
         {QStringLiteral("pLkEst3a"), controle},
         {QStringLiteral("pParcLoja"), p.parcelasCartao > 1 ? 1 : 0},
         {QStringLiteral("pNome"), lkCartao == 0 ? p.bandeira.trimmed().toUpper() : QString()}});
}

constexpr int kLinhasPorComando = 100;

// The parameters of one line, named after its position in the statement.
void adicionaItem(const Dialeto& d, const ItemParaGravar& i, int n, QStringList& valores,
                  QVariantMap& p) {
    // bruto is quantity times list price. An item charging more records the difference as
    // acrescimo, and a cheaper one records none: 2 × 10,00 charged 22,00 gives 2,00. TotVenda uses
    // the discounted unit price and Lucro uses that price minus cost.
    const Dinheiro bruto = vezes(i.quantidade, i.valorOriginal);
    const Dinheiro acrescimo = i.valorTotal > bruto ? i.valorTotal - bruto : Dinheiro{};
    // The position suffix keeps each line's parameters apart within one statement, while pData and
    // pLkEst3a are shared by all lines.
    const QString s = QString::number(n);
    valores << QStringLiteral(
                   "(:pData,:pLkEst3a,:pLk%1,:pQuant%1,:pTotVenda%1,:pTotal%1,:pLucro%1,"
                   ":pAcre%1)")
                   .arg(s);
    p.insert(QStringLiteral("pLk") + s, i.lkProduto);
    p.insert(QStringLiteral("pQuant") + s, valorQuantidade(d, i.quantidade));
    p.insert(QStringLiteral("pTotVenda") + s,
             d.valorDinheiro(vezes(i.quantidade, i.valorUnitario)));
    p.insert(QStringLiteral("pTotal") + s, d.valorDinheiro(bruto));
    p.insert(QStringLiteral("pLucro") + s,
             d.valorDinheiro(vezes(i.quantidade, i.valorUnitario - i.custo)));
    p.insert(QStringLiteral("pAcre") + s, d.valorDinheiro(acrescimo));
}

// Up to kLinhasPorComando lines in one statement: a round trip per line would be most of a
// large sale's time on a server.
void gravaItens(BancoDados& banco, const QList<ItemParaGravar>& itens, qint64 controle,
                const QDateTime& momento) {
    const Dialeto& d = banco.dialeto();
    QStringList valores;
    QVariantMap p{{QStringLiteral("pData"), d.valorDataHora(momento)},
                  {QStringLiteral("pLkEst3a"), controle}};
    // Each block starts again at position 0 and fills its own parameter map.
    for (int n = 0; n < itens.size(); ++n) adicionaItem(d, itens[n], n, valores, p);
    banco.executa(QStringLiteral("insert into tabest3b(datainc,lkest3a,lkproduto,quantidade,"
                                 "totvenda,total,lucro,acrescimo) values") +
                      valores.join(QLatin1Char(',')),
                  p);
}

QString semCadastro(const QString& produto) {
    return QStringLiteral("Não foi localizado o cadastro do produto \"") + produto.trimmed() +
           QStringLiteral(
               "\" no banco de dados, este produto pode ter sido apagado ou existe um "
               "erro no banco de dados.");
}

}  // namespace

QVariant valorQuantidade(const Dialeto& d, const DecimalExato& q) {
    // SQLite gets a double read from the full-precision text, while other engines get text rounded
    // to three decimals.
    if (d.motor() == Motor::Sqlite) return q.paraTexto(DecimalExato::kMaxCasas).toDouble();
    return q.paraTexto(3);
}

void GravaCartoes(BancoDados& banco, const VendaParaGravar& v, qint64 controle,
                  const QDateTime& momento) {
    // Only lines with an authorisation and a positive amount get a card row.
    for (const PagamentoParaGravar& p : v.pagamentos)
        if (!p.autorizacao.trimmed().isEmpty() && p.valor > Dinheiro{})
            gravaCartao(banco, v, p, controle, momento);
}

// Every product key is checked before anything is written. The sum of the item totals is returned
// so the caller can compare it with the sale total.
Dinheiro GravaItens(BancoDados& banco, const VendaParaGravar& v, qint64 controle,
                    const QDateTime& momento) {
    Dinheiro soma;
    for (const ItemParaGravar& i : v.itens) {
        if (i.lkProduto < 1) throw ErroBanco(semCadastro(i.produto));
        soma += i.valorTotal;
    }
    for (qsizetype inicio = 0; inicio < v.itens.size(); inicio += kLinhasPorComando)
        gravaItens(banco, v.itens.mid(inicio, kLinhasPorComando), controle, momento);
    return soma;
}

void BaixaEstoque(BancoDados& banco, const VendaParaGravar& v) {
    // A product on several lines is subtracted once with their summed quantity, and the last
    // line's name is kept for messages. std::map orders the keys ascending, the order the row lock
    // uses.
    std::map<int, std::pair<DecimalExato, QString>> porProduto;
    for (const ItemParaGravar& i : v.itens) {
        auto& [quantidade, nome] = porProduto[i.lkProduto];
        quantidade += i.quantidade;
        nome = i.produto;
    }
    // One statement per block of products: the server subtracts, so no sale's movement is lost.
    auto it = porProduto.cbegin();
    while (it != porProduto.cend()) {
        QStringList casos, chaves;
        QVariantMap p;
        const auto inicio = it;
        // Each pass takes up to kLinhasPorComando products and leaves it at the first one of the
        // next block.
        for (int n = 0; n < kLinhasPorComando && it != porProduto.cend(); ++n, ++it) {
            const QString s = QString::number(n);
            // The CASE gives each key its own quantity, cast to numeric(15,3) in the statement.
            casos << QStringLiteral("when :pC%1 then cast(:pQ%1 as numeric(15,3))").arg(s);
            chaves << QStringLiteral(":pK") + s;
            p.insert(QStringLiteral("pC") + s, it->first);
            p.insert(QStringLiteral("pK") + s, it->first);
            p.insert(QStringLiteral("pQ") + s, valorQuantidade(banco.dialeto(), it->second.first));
        }
        // Rows locked in id order first: the update alone locks them in whatever order the
        // server's plan visits them, and two checkouts would deadlock.
        const QString condicao =
            QStringLiteral("controle in (%1)").arg(chaves.join(QLatin1Char(',')));
        const QString trava = banco.dialeto().sqlTravaLinhas(QStringLiteral("tabest1"), condicao);
        // An empty locking text means the engine has no such statement and the lock is skipped.
        // The lock needs only the pK parameters, copied from p without their leading colon.
        if (!trava.isEmpty()) {
            QVariantMap k;
            for (const QString& c : chaves) k.insert(c.mid(1), p.value(c.mid(1)));
            banco.executa(trava, k);
        }
        const QSqlQuery q = banco.executa(
            QStringLiteral("update tabest1 set quantidade=quantidade-(case controle %1 end) where "
                           "controle in (%2)")
                .arg(casos.join(QLatin1Char(' ')), chaves.join(QLatin1Char(','))),
            p);
        // One updated row per key means every product exists. Otherwise each key of the block is
        // looked up to name the missing one; if all are found, the message is thrown with an empty
        // name.
        if (q.numRowsAffected() == static_cast<int>(chaves.size())) continue;
        // Name the missing product: the operator must know which line to take out.
        for (auto f = inicio; f != it; ++f) {
            QSqlQuery existe =
                banco.executa(QStringLiteral("select Controle from tabest1 where Controle=:pLk"),
                              {{QStringLiteral("pLk"), f->first}});
            if (!existe.next()) throw ErroBanco(semCadastro(f->second.second));
        }
        throw ErroBanco(semCadastro(QString()));
    }
}

// Only items with a validade take from lots. The product's lots with that date are visited in
// Controle order, and each gives what is free, Quantidade minus Saiu, until the item's quantity is
// covered. For example, 5 to take from lots with 3 and 4 free takes 3 from the first and 2 from
// the second.
void BaixaLotes(BancoDados& banco, const VendaParaGravar& v) {
    const Dialeto& d = banco.dialeto();
    for (const ItemParaGravar& i : v.itens) {
        if (!i.validade.isValid()) continue;
        QList<std::pair<qint64, DecimalExato>> lotes;  // Controle, quantity taken
        DecimalExato resta = i.quantidade;
        QSqlQuery q = banco.executa(
            QStringLiteral("select Controle, Quantidade, Saiu from tabest2b where lkproduto=:pLk "
                           "and Validade=:pValidade order by Controle"),
            {{QStringLiteral("pLk"), i.lkProduto},
             {QStringLiteral("pValidade"), d.valorData(i.validade)}});
        while (resta > DecimalExato{} && q.next()) {
            // Quantidade and Saiu are read as text, and a value that does not parse counts as
            // zero.
            const auto qtd = DecimalExato::deTexto(q.value(1).toString()).value_or(DecimalExato{});
            const auto saiu = DecimalExato::deTexto(q.value(2).toString()).value_or(DecimalExato{});
            const DecimalExato livre = qtd - saiu;
            if (livre <= DecimalExato{}) continue;
            const DecimalExato tira = livre < resta ? livre : resta;
            lotes.append({q.value(0).toLongLong(), tira});
            resta -= tira;
        }
        // Added on the server, like the stock: another checkout may take from the same lot.
        for (const auto& [lote, tira] : lotes)
            banco.executa(QStringLiteral("update tabest2b set Saiu=coalesce(Saiu,0)+:pTira "
                                         "where Controle=:pLote"),
                          {{QStringLiteral("pTira"), valorQuantidade(d, tira)},
                           {QStringLiteral("pLote"), lote}});
    }
}

}  // namespace emissor
