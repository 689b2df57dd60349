/*
 * Writes a sale's money into the books inside the caller's transaction. The net cash goes into
 * tabcx1 and the cash box balance in tabcx3, and each instalment of the on-account and
 * bank-billing lines gets one tabcr1 receivable. Instalment values come from DivideParcelas and
 * due dates from each line's vencimentos. Document numbers are the sale's controle, a bank's next
 * number, or the row's own identity. Errors are thrown as ErroBanco so the whole sale is undone.
 */
#include "sale/CaixaVenda.h"

#include "frame/Utilitarios.h"

#include <QSqlQuery>

namespace emissor {
namespace {

const QString kInsereReceber = QStringLiteral(
    "insert into tabcr1(data,numdoc,devedor,lkcliente,tagcliente,valor,divida,vencimento,origem,"
    "tipocobra,parcela,local,lkest3a,juros,lkbanco,taxa) values(:pData,:pNumDoc,:pDevedor,:pLkCli,"
    ":pTagCli,:pValor,:pDivida,:pVenc,:pOrigem,:pTipoCobra,:pParcela,:pLocal,:pLkEst3a,:pJuros,"
    ":pLkBanco,:pTaxa)");

// Only cash lines count, each net of its change: 50.00 paid with 20.00 change adds 30.00.
Dinheiro dinheiroRecebido(const VendaParaGravar& v) {
    Dinheiro r;
    for (const PagamentoParaGravar& p : v.pagamentos)
        if (p.lkEst7 == LkRecebDinheiro) r += p.valor - p.troco;
    return r;
}

// The first free number of a bank: `inicial` when it is a positive number not used yet by that
// bank, else one above the highest all-digit number of the bank (compared as numbers). The
// bank's row is locked first, so two checkouts never take the same number.
QString numeroDoBanco(BancoDados& banco, int lkBanco) {
    const QVariantMap pBanco{{QStringLiteral("pBanco"), lkBanco}};
    // Updating the row to its own value takes its lock before inicial is read and holds it until
    // the transaction ends.
    banco.executa(QStringLiteral("update tabbanco set inicial=inicial where controle=:pBanco"),
                  pBanco);
    QSqlQuery q = banco.executa(
        QStringLiteral("select inicial from tabbanco where controle=:pBanco"), pBanco);
    QString numero = q.next() ? q.value(0).toString().trimmed() : QString();
    bool livre = false;
    // inicial is reused only when it is all digits, above zero and not already a numdoc of this
    // bank. Otherwise the number after the bank's highest numeric numdoc is used, with the length
    // of the inicial read (zero when it was empty) as CompletaZeros' width.
    if (!numero.isEmpty() && SomenteNumeros(numero) == numero && numero.toLongLong() > 0) {
        QSqlQuery usado = banco.executa(
            QStringLiteral("select controle from tabcr1 where numdoc=:pNum and lkbanco=:pBanco"),
            {{QStringLiteral("pNum"), numero}, {QStringLiteral("pBanco"), lkBanco}});
        livre = !usado.next();
    }
    if (!livre) {
        const QString digitos = banco.dialeto().somenteDigitos(QStringLiteral("numdoc"));
        QSqlQuery m = banco.executa(
            QStringLiteral("select max(case when %1 then cast(numdoc as bigint) end) from tabcr1 "
                           "where lkbanco=:pBanco")
                .arg(digitos),
            pBanco);
        const qint64 maior = m.next() && !m.value(0).isNull() ? m.value(0).toLongLong() : 0;
        numero = CompletaZeros(maior + 1, static_cast<int>(numero.size()));
    }
    // The number after the one returned is stored as the bank's next inicial. If it cannot be
    // produced, the error is thrown and the sale is undone.
    const Resultado<QString> seguinte = IncStringNum(numero);
    if (!seguinte.ok()) throw ErroBanco(seguinte.erro());
    banco.executa(
        QStringLiteral("update tabbanco set inicial=:pInicial where controle=:pBanco"),
        {{QStringLiteral("pInicial"), seguinte.valor()}, {QStringLiteral("pBanco"), lkBanco}});
    return numero;
}

struct Parcela {
    int numero = 0, de = 0;
    QDate vencimento;
    Dinheiro valor;
};

qint64 gravaParcela(BancoDados& banco, const VendaParaGravar& v, qint64 controle,
                    const QDateTime& momento, bool cobranca, const Parcela& p,
                    const QString& numdoc) {
    const Dialeto& d = banco.dialeto();
    const RegrasReceber& r = v.receber;
    // The bank fee is added only on bank-billing rows whose rules ask for it and whose fee is
    // above zero. Both valor and divida then carry it: 100.00 with a 2.50 fee writes 102.50 and
    // taxa 2.50.
    const bool taxa = cobranca && r.cobrarTaxaBanco && r.taxaBanco > Dinheiro{};
    const Dinheiro valor = taxa ? p.valor + r.taxaBanco : p.valor;
    const QString local = cobranca ? (r.nomeBanco.trimmed().isEmpty() ? QStringLiteral("Banco")
                                                                      : r.nomeBanco.left(20))
                                   : r.nomeFantasia.left(20);
    // A null of string type, bound to lkbanco and taxa on rows not billed through a bank.
    const QVariant nulo(QMetaType::fromType<QString>());
    // parcela is the instalment number over the count, each passed through CompletaZeros at width
    // 2. tipocobra is "Banco" or "Carteira" by the same flag that chooses the bank fields.
    return banco.insereComIdentidade(
        kInsereReceber,
        {{QStringLiteral("pData"), d.valorData(momento.date())},
         {QStringLiteral("pNumDoc"), numdoc},
         {QStringLiteral("pDevedor"), v.nomeCliente},
         {QStringLiteral("pLkCli"), v.lkCliente},
         {QStringLiteral("pTagCli"), 1},
         {QStringLiteral("pValor"), d.valorDinheiro(valor)},
         {QStringLiteral("pDivida"), d.valorDinheiro(valor)},
         {QStringLiteral("pVenc"), d.valorData(p.vencimento)},
         {QStringLiteral("pOrigem"), QStringLiteral("Venda de balcão")},
         {QStringLiteral("pTipoCobra"),
          cobranca ? QStringLiteral("Banco") : QStringLiteral("Carteira")},
         {QStringLiteral("pParcela"),
          QStringLiteral("%1/%2").arg(CompletaZeros(p.numero, 2), CompletaZeros(p.de, 2))},
         {QStringLiteral("pLocal"), local},
         {QStringLiteral("pLkEst3a"), controle},
         {QStringLiteral("pJuros"), r.juros},
         {QStringLiteral("pLkBanco"), cobranca ? QVariant(r.lkBanco) : nulo},
         {QStringLiteral("pTaxa"), taxa ? d.valorDinheiro(r.taxaBanco) : nulo}});
}

void lancaLinha(BancoDados& banco, const VendaParaGravar& v, qint64 controle,
                const QDateTime& momento, bool cobranca, const PagamentoParaGravar& linha) {
    const int n = static_cast<int>(linha.vencimentos.size());
    const QList<Dinheiro> valores = DivideParcelas(linha.valor, n);
    // A bank-billing line whose rules have no bank (lkBanco below 1) is written as a wallet row:
    // no bank, no fee, "Carteira".
    const bool doBanco = cobranca && v.receber.lkBanco > 0;
    for (int i = 0; i < n; ++i) {
        const Parcela p{i + 1, n, linha.vencimentos[i], valores[i]};
        // By default every instalment carries the sale's controle as numdoc. geraNumDoc switches
        // to the bank's next number, or, for wallet rows, to the row's own identity set after the
        // insert.
        QString numdoc = QString::number(controle);
        if (v.receber.geraNumDoc && doBanco) numdoc = numeroDoBanco(banco, v.receber.lkBanco);
        const qint64 id = gravaParcela(banco, v, controle, momento, doBanco, p, numdoc);
        // The row's own identity: unique whatever other checkouts do meanwhile.
        if (v.receber.geraNumDoc && !doBanco)
            banco.executa(
                QStringLiteral("update tabcr1 set numdoc=:pNum where controle=:pId"),
                {{QStringLiteral("pNum"), QString::number(id)}, {QStringLiteral("pId"), id}});
    }
}

}  // namespace

QList<Dinheiro> DivideParcelas(Dinheiro valor, int n) {
    QList<Dinheiro> partes;
    // An n below 1 yields no parts, so a line with no due dates writes no rows.
    if (n < 1) return partes;
    const qint64 centavo = Dinheiro::kEscala / 100;
    // Each part is the even share rounded down to whole cents, and the last part takes what is
    // left. 100.00 in 3 parts gives 33.33, 33.33 and 33.34.
    const qint64 parte = valor.dezMilesimos() / n / centavo * centavo;
    for (int i = 1; i < n; ++i) partes.append(Dinheiro::deDezMilesimos(parte));
    partes.append(Dinheiro::deDezMilesimos(valor.dezMilesimos() - parte * (n - 1)));
    return partes;
}

QList<QDate> VencimentosParcelas(const QDate& hoje, int n, int prazo, int intervalo) {
    QList<QDate> datas;
    QDate d = hoje.addDays(prazo);
    // The first date is hoje plus prazo, and each next one comes intervalo days later. prazo 30,
    // intervalo 30 and n 3 give 30, 60 and 90 days after hoje.
    for (int i = 0; i < n; ++i, d = d.addDays(intervalo)) datas.append(d);
    return datas;
}

void LancaCaixaVenda(BancoDados& banco, const VendaParaGravar& v, qint64 controle,
                     const QDateTime& momento) {
    const Dinheiro valor = dinheiroRecebido(v);
    // Nothing is written when cash posting is off, the account or cash box is unset, or no net
    // cash was kept.
    if (!v.lancarNoCaixa || v.lkConta < 1 || v.lkCaixa < 1 || valor <= Dinheiro{}) return;
    const Dialeto& d = banco.dialeto();
    const QVariantMap p{{QStringLiteral("pData"), d.valorData(momento.date())},
                        {QStringLiteral("pNumDoc"), QString::number(controle)},
                        {QStringLiteral("pValor"), d.valorDinheiro(valor)},
                        {QStringLiteral("pConta"), v.lkConta},
                        {QStringLiteral("pCaixa"), v.lkCaixa},
                        {QStringLiteral("pUser"), v.lkUsuario},
                        {QStringLiteral("pLkEst3a"), controle}};
    banco.executa(
        QStringLiteral("insert into tabcx1(data,historico,numdoc,valor,operacao,lkconta,lkcaixa,"
                       "lkuser,lkest3a,datalanc) values(:pData,'Venda',:pNumDoc,:pValor,'C',"
                       ":pConta,:pCaixa,:pUser,:pLkEst3a,:pData)"),
        p);
    // coalesce lets a null balance start from zero. A cash box that does not exist updates no row
    // and throws, which undoes the sale.
    const QSqlQuery q = banco.executa(
        QStringLiteral("update tabcx3 set saldo=coalesce(saldo,0)+:pValor where controle=:pCaixa"),
        {{QStringLiteral("pValor"), d.valorDinheiro(valor)},
         {QStringLiteral("pCaixa"), v.lkCaixa}});
    if (q.numRowsAffected() != 1)
        throw ErroBanco(QStringLiteral("Ocorreu um erro no lançamento no caixa: o caixa %1 não "
                                       "existe.")
                            .arg(v.lkCaixa));
}

void LancaContasReceber(BancoDados& banco, const VendaParaGravar& v, qint64 controle,
                        const QDateTime& momento, const TFormasRecebimento& formas) {
    for (const PagamentoParaGravar& linha : v.pagamentos) {
        // Lines with no value or no form are skipped; among the rest, only the bank-billing and
        // on-account forms from formas produce receivables.
        if (linha.valor <= Dinheiro{} || linha.lkEst7 < 1) continue;
        const bool cobranca = linha.lkEst7 == formas.LkRecebCobranca;
        if (!cobranca && linha.lkEst7 != formas.LkRecebPrazo) continue;
        lancaLinha(banco, v, controle, momento, cobranca, linha);
    }
}

}  // namespace emissor
