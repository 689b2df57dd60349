#include "sale/GravaVendaItens.h"

#include <QSqlQuery>
#include <algorithm>
#include <map>

namespace emissor {
namespace {

Dinheiro vezes(const DecimalExato& q, Dinheiro valor) {
    return (q * DecimalExato::de(valor)).paraDinheiro();
}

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

void gravaItem(BancoDados& banco, const ItemParaGravar& i, qint64 controle,
               const QDateTime& momento) {
    const Dialeto& d = banco.dialeto();
    const Dinheiro bruto = vezes(i.quantidade, i.valorOriginal);
    const Dinheiro acrescimo = i.valorTotal > bruto ? i.valorTotal - bruto : Dinheiro{};
    banco.executa(
        QStringLiteral("insert into tabest3b(datainc,lkest3a,lkproduto,quantidade,totvenda,total,"
                       "lucro,acrescimo) values(:pData,:pLkEst3a,:pLkProduto,:pQuant,:pTotVenda,"
                       ":pTotal,:pLucro,:pAcre)"),
        {{QStringLiteral("pData"), d.valorDataHora(momento)},
         {QStringLiteral("pLkEst3a"), controle},
         {QStringLiteral("pLkProduto"), i.lkProduto},
         {QStringLiteral("pQuant"), valorQuantidade(d, i.quantidade)},
         {QStringLiteral("pTotVenda"), d.valorDinheiro(vezes(i.quantidade, i.valorUnitario))},
         {QStringLiteral("pTotal"), d.valorDinheiro(bruto)},
         {QStringLiteral("pLucro"),
          d.valorDinheiro(vezes(i.quantidade, i.valorUnitario - i.custo))},
         {QStringLiteral("pAcre"), d.valorDinheiro(acrescimo)}});
}

QString semCadastro(const QString& produto) {
    return QStringLiteral("Não foi localizado o cadastro do produto \"") + produto.trimmed() +
           QStringLiteral(
               "\" no banco de dados, este produto pode ter sido apagado ou existe um "
               "erro no banco de dados.");
}

}  // namespace

QVariant valorQuantidade(const Dialeto& d, const DecimalExato& q) {
    if (d.motor() == Motor::Sqlite) return q.paraTexto(DecimalExato::kMaxCasas).toDouble();
    return q.paraTexto(3);
}

void GravaCartoes(BancoDados& banco, const VendaParaGravar& v, qint64 controle,
                  const QDateTime& momento) {
    for (const PagamentoParaGravar& p : v.pagamentos)
        if (!p.autorizacao.trimmed().isEmpty() && p.valor > Dinheiro{})
            gravaCartao(banco, v, p, controle, momento);
}

Dinheiro GravaItens(BancoDados& banco, const VendaParaGravar& v, qint64 controle,
                    const QDateTime& momento) {
    Dinheiro soma;
    for (const ItemParaGravar& i : v.itens) {
        if (i.lkProduto < 1) throw ErroBanco(semCadastro(i.produto));
        gravaItem(banco, i, controle, momento);
        soma += i.valorTotal;
    }
    return soma;
}

void BaixaEstoque(BancoDados& banco, const VendaParaGravar& v) {
    std::map<int, std::pair<DecimalExato, QString>> porProduto;
    for (const ItemParaGravar& i : v.itens) {
        auto& [quantidade, nome] = porProduto[i.lkProduto];
        quantidade += i.quantidade;
        nome = i.produto;
    }
    for (const auto& [produto, dados] : porProduto) {
        const QSqlQuery q = banco.executa(
            QStringLiteral("update tabest1 set quantidade=quantidade-:pQuant where controle=:pLk"),
            {{QStringLiteral("pQuant"), valorQuantidade(banco.dialeto(), dados.first)},
             {QStringLiteral("pLk"), produto}});
        if (q.numRowsAffected() != 1) throw ErroBanco(semCadastro(dados.second));
    }
}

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
