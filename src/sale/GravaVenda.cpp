/*
 * Checks a finished sale and writes it within one database transaction. GravaVenda first runs
 * ConfereVenda's database-free checks, then gravaNaTransacao, which writes the header, payments,
 * card rows, items, stock, lots, exchange, cash book, receivables and quote deletion in that
 * order. The observer is told before each of these steps. Every row is linked to the header's
 * Controle, which comes back in VendaGravada. An ErroBanco thrown by any step skips the
 * transaction's confirma and returns a logged failure text, also kept as the last error.
 */
#include "sale/GravaVenda.h"

#include "frame/ContextoAplicacao.h"
#include "frame/GravaLog.h"
#include "frame/Relogio.h"
#include "sale/CaixaVenda.h"
#include "sale/GravaVendaItens.h"
#include "sale/TrocaGrava.h"

#include <QSqlQuery>

namespace emissor {
namespace {

const QString kErroGravacao = QStringLiteral("Ocorreu um erro na gravação da venda:\r\r");
// The sale total and the sum of recorded item totals may differ by up to 100 centavos, that is one
// real.
const Dinheiro kToleranciaTotal = Dinheiro::deCentavos(100);

// Only the on-account and bank-billing keys match; a key at or below zero never does.
bool metodoCredito(int lk, const TFormasRecebimento& f) {
    return lk > 0 && (lk == f.LkRecebPrazo || lk == f.LkRecebCobranca);
}

bool metodoEletronico(int lk, const TFormasRecebimento& f) {
    return lk > 0 &&
           (lk == f.LkRecebCartaoCredito || lk == f.LkRecebCartaoDebito || lk == f.LkRecebPIX);
}

// The sale counts as on credit when its own method does, or when any positive payment line does.
// The header then gets LkTipo 3 instead of 2.
bool vendaACredito(const VendaParaGravar& v, const TFormasRecebimento& f) {
    if (metodoCredito(v.lkReceb, f)) return true;
    for (const PagamentoParaGravar& p : v.pagamentos)
        if (metodoCredito(p.lkEst7, f) && p.valor > Dinheiro{}) return true;
    return false;
}

QDateTime momentoDaVenda(BancoDados& banco, const VendaParaGravar& v) {
    // A moment given by the caller wins. Otherwise the server clock is used when the environment
    // asks for it and it answers a valid time. Failing that, this computer's clock is used.
    if (v.momento.isValid()) return v.momento;
    // One reading for Data and Hora: both then hold this moment's local date and time of day.
    if (ambiente().relogioServidor) {
        const QDateTime servidor = banco.agoraServidor();
        if (servidor.isValid()) return servidor;
    }
    return agora();
}

// The card receipt goes into the observation, as the back-office software shows it.
QString observacao(const VendaParaGravar& v) {
    QString obs = v.obs;
    for (const PagamentoParaGravar& p : v.pagamentos) {
        if (p.comprovante.trimmed().isEmpty()) continue;
        // A blank line made of two carriage returns separates each receipt from the note and from
        // the receipt before it. An empty note starts directly with the first receipt.
        if (!obs.isEmpty()) obs += QStringLiteral("\r\r");
        obs +=
            p.comprovante.trimmed() + QStringLiteral("\rCódigo de autorização: ") + p.autorizacao;
    }
    return obs;
}

qint64 gravaCabecalho(BancoDados& banco, const VendaParaGravar& v, const QDateTime& momento,
                      const TFormasRecebimento& f) {
    const Dialeto& d = banco.dialeto();
    // insereComIdentidade answers the new header's Controle, which becomes the foreign key of
    // every later row.
    const qint64 controle = banco.insereComIdentidade(
        QStringLiteral("insert into TabEst3a(Data,Hora,Venda,LkReceb,LkUser,LkTipo,LkVendedor,"
                       "LkCliente,obs,ComissaoVend) values(:pData,:pHora,1,:pLkReceb,:pLkUser,"
                       ":pLkTipo,:pLkVendedor,:pLkCliente,:pOBS,:pComissaoVend)"),
        {{QStringLiteral("pData"), d.valorData(momento.date())},
         {QStringLiteral("pHora"), d.valorDataHora(momento)},
         {QStringLiteral("pLkReceb"), v.lkReceb},
         {QStringLiteral("pLkUser"), v.lkUsuario},
         {QStringLiteral("pLkTipo"), vendaACredito(v, f) ? 3 : 2},
         {QStringLiteral("pLkVendedor"), v.lkVendedor},
         {QStringLiteral("pLkCliente"), v.lkCliente},
         {QStringLiteral("pOBS"), observacao(v)},
         {QStringLiteral("pComissaoVend"), v.comissaoVendedor}});
    // pedido can be set to Controle only now, because Controle is generated by the insert above.
    banco.executa(QStringLiteral("update tabest3a set pedido=Controle where Controle=:pControle"),
                  {{QStringLiteral("pControle"), controle}});
    return controle;
}

void gravaPagamentos(BancoDados& banco, const VendaParaGravar& v, qint64 controle) {
    const Dialeto& d = banco.dialeto();
    for (const PagamentoParaGravar& p : v.pagamentos) {
        // Lines with no positive amount get no payment row.
        if (p.valor <= Dinheiro{}) continue;
        // Only the cash row carries change: zero in a mixed payment, empty otherwise.
        QVariant troco = p.troco > Dinheiro{} ? d.valorDinheiro(p.troco)
                         : v.pagamentoMisto   ? d.valorDinheiro(Dinheiro{})
                                              : QVariant(QMetaType::fromType<QString>());
        banco.executa(QStringLiteral("insert into TabEst3r(LkEst3a,LkEst7,Valor,pgTroco) "
                                     "values(:pLkEst3a,:pLkEst7,:pValor,:pValTroco)"),
                      {{QStringLiteral("pLkEst3a"), controle},
                       {QStringLiteral("pLkEst7"), p.lkEst7},
                       {QStringLiteral("pValor"), d.valorDinheiro(p.valor)},
                       {QStringLiteral("pValTroco"), troco}});
    }
}

void apagaOrcamento(BancoDados& banco, int orcamento, VendaGravada& gravada) {
    // A quote number of zero or less means there is no quote to delete.
    if (orcamento <= 0) return;
    GravaLog(QStringLiteral("Apagando orçamento ") + QString::number(orcamento));
    // Lines first, then the header, in the sale's transaction: never lines without a header.
    banco.executa(QStringLiteral("delete from TabEst5 where LkOrcamento=:pOrc"),
                  {{QStringLiteral("pOrc"), orcamento}});
    const QSqlQuery q = banco.executa(QStringLiteral("delete from TabEst4 where Controle=:pOrc"),
                                      {{QStringLiteral("pOrc"), orcamento}});
    // A quote that was not deleted as exactly one header does not stop the sale; it only fills the
    // warning shown afterwards.
    if (q.numRowsAffected() != 1)
        gravada.aviso = QStringLiteral("ERRO: O orçamento %1 não foi apagado.").arg(orcamento);
}

void etapa(const ObservaEtapa& observa, EtapaGravacao e) {
    if (observa) observa(e);
}

VendaGravada gravaNaTransacao(BancoDados& banco, const VendaParaGravar& v,
                              const TFormasRecebimento& f, const ObservaEtapa& observa) {
    Transacao t(banco);
    VendaGravada gravada;
    // The moment is read once, so the header, card rows, items, exchange and cash book all carry
    // the same date and time.
    const QDateTime momento = momentoDaVenda(banco, v);
    etapa(observa, EtapaGravacao::Cabecalho);
    gravada.controle = gravaCabecalho(banco, v, momento, f);
    etapa(observa, EtapaGravacao::Pagamentos);
    gravaPagamentos(banco, v, gravada.controle);
    etapa(observa, EtapaGravacao::Cartao);
    GravaCartoes(banco, v, gravada.controle, momento);
    etapa(observa, EtapaGravacao::Itens);
    const Dinheiro gravado = GravaItens(banco, v, gravada.controle, momento);
    // Both differences are tested, so the tolerance works either way. A total of 100,00 against
    // items of 101,50 throws, while items of 100,80 pass.
    if ((gravado - v.total).dezMilesimos() > kToleranciaTotal.dezMilesimos() ||
        (v.total - gravado).dezMilesimos() > kToleranciaTotal.dezMilesimos())
        throw ErroBanco(QStringLiteral(
            "O valor total da venda não está igual a soma do valor dos produtos vendidos."));
    etapa(observa, EtapaGravacao::Estoque);
    BaixaEstoque(banco, v);
    etapa(observa, EtapaGravacao::Lotes);
    BaixaLotes(banco, v);
    // The exchange step, with its observer call, happens only when the sale spends an exchange
    // credit.
    if (!v.troca.vazia()) {
        etapa(observa, EtapaGravacao::Troca);
        GravaTroca(banco, v.troca, v.lkUsuario, v.lkCliente, momento);
    }
    etapa(observa, EtapaGravacao::Caixa);
    LancaCaixaVenda(banco, v, gravada.controle, momento);
    etapa(observa, EtapaGravacao::Receber);
    // The observer sees the receivables step even when lancaReceber leaves nothing to post.
    if (v.lancaReceber) LancaContasReceber(banco, v, gravada.controle, momento, f);
    etapa(observa, EtapaGravacao::Orcamento);
    apagaOrcamento(banco, v.orcamento, gravada);
    t.confirma();
    return gravada;
}

}  // namespace

// Refusals are checked in order: no items, then an exchange without the Troca method. For each
// payment line in turn come a card or PIX line without authorisation, then on-credit without due
// dates, then on-credit without a customer. The last two apply only when receivables are posted.
Resultado<void> ConfereVenda(const VendaParaGravar& venda, const TFormasRecebimento& formas) {
    if (venda.itens.isEmpty())
        return Falha{QStringLiteral("Não foram selecionados produtos para venda.")};
    if (!venda.troca.vazia() && formas.LkRecebTroca <= 0)
        return Falha{QStringLiteral(
            "A forma de recebimento \"Troca\" não está cadastrada: o crédito de troca não pode "
            "ser usado.")};
    for (const PagamentoParaGravar& p : venda.pagamentos) {
        // With the payment library in use, a card or PIX line without its transaction is
        // never paid.
        if (venda.exigeAutorizacaoTEF && metodoEletronico(p.lkEst7, formas) &&
            p.valor > Dinheiro{} && p.autorizacao.trimmed().isEmpty())
            return Falha{QStringLiteral(
                "O pagamento com cartão ou PIX não tem uma transação aprovada pela rede de "
                "pagamento. Escolha outra forma de pagamento.")};
        const bool aReceber =
            venda.lancaReceber && metodoCredito(p.lkEst7, formas) && p.valor > Dinheiro{};
        if (aReceber && p.vencimentos.isEmpty())
            return Falha{QStringLiteral("Informe os vencimentos das parcelas a receber.")};
        if (aReceber && venda.lkCliente <= 0)
            return Falha{
                QStringLiteral("O lançamento em contas à receber somente será feito "
                               "caso seja selecionado um cliente.")};
    }
    return {};
}

Resultado<VendaGravada> GravaVenda(BancoDados& banco, const VendaParaGravar& venda,
                                   const TFormasRecebimento& formas, const ObservaEtapa& observa) {
    GravaLog(QStringLiteral("Iniciando gravação da venda"));
    // The checks run before any database call, so a refusal writes nothing.
    const Resultado<void> conferida = ConfereVenda(venda, formas);
    if (!conferida.ok()) {
        GravaLog(conferida.erro());
        return Falha{conferida.erro()};
    }
    QString erro;
    // Only ErroBanco is caught here; any other exception leaves GravaVenda unhandled.
    try {
        VendaGravada gravada = gravaNaTransacao(banco, venda, formas, observa);
        GravaLog(QStringLiteral("Venda concluída, pedido ") + QString::number(gravada.controle));
        if (!gravada.aviso.isEmpty()) GravaLog(gravada.aviso);
        return gravada;
    } catch (const ErroBanco& e) {
        erro = e.texto();
    }
    const QString texto = kErroGravacao + erro.trimmed();
    // Besides the log, the failure text is kept as the application's last error.
    execucao().ultimoErro = texto;
    GravaLog(texto);
    return Falha{texto};
}

}  // namespace emissor
