/*
 * Records an exchange as part of saving a sale. GravaTroca writes a stock entry of type 'T' with
 * one line per returned product and raises each product's stock. It then links the entry to the
 * earlier sale in tabtrocas and logs the credit. IncluiTroca puts the exchange, and a payment of
 * its credit, into what the sale will save.
 */
#include "sale/TrocaGrava.h"

#include "frame/Dialeto.h"
#include "frame/GravaLog.h"
#include "sale/FormatoVenda.h"
#include "sale/GravaVendaItens.h"

namespace emissor {
namespace {

QString observacao(const DadosTroca& t) {
    QString obs = QStringLiteral("Itens devolvidos na forma de troca");
    // Goods typed freely name no earlier sale.
    if (t.LkEst3aTroca > 0)
        obs += QStringLiteral(" pela venda número ") + QString::number(t.LkEst3aTroca) +
               QStringLiteral(" efetuada em ") + t.TrocaDataVenda;
    return obs + QLatin1Char('.');
}

}  // namespace

qint64 GravaTroca(BancoDados& banco, const DadosTroca& troca, int lkUsuario, int lkCliente,
                  const QDateTime& momento) {
    const Dialeto& d = banco.dialeto();
    // The generated key of the entry ties its lines and the tabtrocas record to it.
    const qint64 entrada = banco.insereComIdentidade(
        QStringLiteral("insert into tabest2a(data,lkuser,tipo,lkcliente,obs) "
                       "values(:pHoje,:pUser,'T',:pLkcliente,:pOBS)"),
        {{QStringLiteral("pHoje"), d.valorData(momento.date())},
         {QStringLiteral("pUser"), lkUsuario},
         {QStringLiteral("pLkcliente"), lkCliente},
         {QStringLiteral("pOBS"), observacao(troca)}});
    for (const LinhaTroca& l : troca.itens) {
        const QVariant quantidade = valorQuantidade(d, l.Quantidade);
        banco.executa(
            QStringLiteral("insert into tabest2b(datainc,lkest2a,lkproduto,quantidade,"
                           "total) values(:pData,:pEntrada,:pProduto,:pQuant,:pTotal)"),
            {{QStringLiteral("pData"), d.valorData(momento.date())},
             {QStringLiteral("pEntrada"), entrada},
             {QStringLiteral("pProduto"), l.LkEst1},
             {QStringLiteral("pQuant"), quantidade},
             {QStringLiteral("pTotal"), d.valorDinheiro(Multiplica(l.PrecoCusto, l.Quantidade))}});
        // Relative to the stored stock: another workstation's sale in between is kept.
        banco.executa(
            QStringLiteral("update tabest1 set quantidade=quantidade+:pQuant where "
                           "controle=:pProduto"),
            {{QStringLiteral("pQuant"), quantidade}, {QStringLiteral("pProduto"), l.LkEst1}});
    }
    // Written once per exchange, with LkEst3aTroca 0 for goods typed freely; devolvidos and
    // TrocaAnterior read these records back.
    banco.executa(QStringLiteral("insert into tabtrocas(datahora,lkuser,lkest2a,lkest3a,lkcli) "
                                 "values(:pAgora,:pUser,:pEntrada,:pVenda,:pCli)"),
                  {{QStringLiteral("pAgora"), d.valorDataHora(momento)},
                   {QStringLiteral("pUser"), lkUsuario},
                   {QStringLiteral("pEntrada"), entrada},
                   {QStringLiteral("pVenda"), troca.LkEst3aTroca},
                   {QStringLiteral("pCli"), lkCliente}});
    GravaLog(QStringLiteral("Troca gravada: crédito de ") + FormataMoeda(troca.Total()) +
             QStringLiteral(", entrada de estoque ") + QString::number(entrada));
    return entrada;
}

void IncluiTroca(VendaParaGravar& gravar, const Venda& venda, const TFormasRecebimento& formas) {
    // With no exchange, or no credit left to spend, neither the exchange nor a payment is added.
    if (venda.troca.vazia() || venda.CreditoTroca <= Dinheiro()) return;
    gravar.troca = venda.troca;
    PagamentoParaGravar p;
    // The credit is paid through the receipt form configured for exchanges, so it counts towards
    // paying the sale.
    p.lkEst7 = formas.LkRecebTroca;
    p.valor = venda.CreditoTroca;
    gravar.pagamentos.append(p);
}

}  // namespace emissor
