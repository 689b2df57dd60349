/*
 * Reads and writes the configuration the fiscal side edits: cash accounts and cash boxes as value
 * and label pairs, the CST/CFOP table saved as a whole list, and the tax regime key in TabConfig2.
 * GravaCSTCFOP and GravaRegimeTributario each run in a single Transacao confirmed at their end.
 */
#include "fiscal/RegistroConfiguracoes.h"

#include <QSet>
#include <QSqlQuery>

namespace emissor {
namespace {

// The value is the bare id, the label the id padded to three digits: 7 and "Vendas" give "7" and
// "007 - Vendas"; ids above 999 are not cut.
ItemContaCaixa item(const QSqlQuery& q) {
    const qint64 id = q.value(0).toLongLong();
    return {QString::number(id),
            QStringLiteral("%1 - %2").arg(id, 3, 10, QLatin1Char('0')).arg(q.value(1).toString())};
}

QList<ItemContaCaixa> itens(QSqlQuery q) {
    QList<ItemContaCaixa> lista;
    while (q.next()) lista << item(q);
    return lista;
}

// A line blank in both fields is neither kept nor written when saving.
bool vazia(const LinhaCSTCFOP& l) {
    return l.cst.trimmed().isEmpty() && l.cfop.trimmed().isEmpty();
}

// Trimmed and cut to the column sizes: CST to 3 characters, CFOP to 4, so " 51025 " is stored as
// "5102".
QVariantMap parametros(const LinhaCSTCFOP& l) {
    return {{QStringLiteral("pCST"), l.cst.trimmed().left(3)},
            {QStringLiteral("pCFOP"), l.cfop.trimmed().left(4)},
            {QStringLiteral("pControle"), l.controle}};
}

}  // namespace

// Only accounts whose operacao is 'C'.
QList<ItemContaCaixa> ContasLancamento(BancoDados& banco) {
    return itens(banco.executa(
        QStringLiteral(
            "select Controle, Descricao from tabcx2 where operacao=:pOperacao order by Controle"),
        {{QStringLiteral("pOperacao"), QStringLiteral("C")}}));
}

// coalesce makes a null Inativo count as active.
QList<ItemContaCaixa> CaixasLancamento(BancoDados& banco) {
    return itens(banco.executa(QStringLiteral(
        "select Controle, Descricao from tabcx3 where coalesce(Inativo, 0)=0 order by Controle")));
}

QList<LinhaCSTCFOP> LeCSTCFOP(BancoDados& banco) {
    QSqlQuery q = banco.executa(
        QStringLiteral("select Controle, cst, cfop from TabCSTCFOP order by Controle"));
    QList<LinhaCSTCFOP> linhas;
    while (q.next())
        linhas << LinhaCSTCFOP{q.value(0).toLongLong(), q.value(1).toString().trimmed(),
                               q.value(2).toString().trimmed()};
    return linhas;
}

// Syncs the table to the list. Lines with Controle above 0 and not blank are kept; every stored
// row not kept is deleted; kept lines are updated and lines with Controle 0 or below are inserted.
// Stored 1, 2, 3 with incoming {1 edited, 2 blanked, 0 new} deletes 2 and 3, updates 1 and inserts
// one row.
void GravaCSTCFOP(BancoDados& banco, const QList<LinhaCSTCFOP>& linhas) {
    Transacao t(banco);
    QSet<qint64> mantidas;
    for (const LinhaCSTCFOP& l : linhas)
        if (l.controle > 0 && !vazia(l)) mantidas.insert(l.controle);
    for (const LinhaCSTCFOP& antiga : LeCSTCFOP(banco))
        if (!mantidas.contains(antiga.controle))
            banco.executa(QStringLiteral("delete from TabCSTCFOP where Controle=:pControle"),
                          {{QStringLiteral("pControle"), antiga.controle}});
    for (const LinhaCSTCFOP& l : linhas) {
        if (vazia(l)) continue;
        if (l.controle > 0)
            banco.executa(QStringLiteral("update TabCSTCFOP set cst=:pCST, cfop=:pCFOP where "
                                         "Controle=:pControle"),
                          parametros(l));
        else
            banco.executa(QStringLiteral("insert into TabCSTCFOP(cst, cfop) values(:pCST, :pCFOP)"),
                          {{QStringLiteral("pCST"), l.cst.trimmed().left(3)},
                           {QStringLiteral("pCFOP"), l.cfop.trimmed().left(4)}});
    }
    t.confirma();
}

// Simples Nacional is written as "1", any other regime as "2". The insert gives every TabConfig1
// set the key it lacks, then the update writes the value to every set. The result is whether the
// driver reports any row updated, false when TabConfig1 has no rows.
bool GravaRegimeTributario(BancoDados& banco, RegimeTributario regime) {
    const QString valor =
        regime == RegimeTributario::SimplesNacional ? QStringLiteral("1") : QStringLiteral("2");
    const QString chave = QStringLiteral("CFe.CRT");
    Transacao t(banco);
    // A set that lacks the key would keep another regime: it gets the row, as the daily check
    // of the tables would give it.
    banco.executa(
        QStringLiteral("insert into TabConfig2(LkConfig1, \"Key\") select c.Controle, :pKey from "
                       "TabConfig1 c where not exists (select 1 from TabConfig2 k where "
                       "k.LkConfig1=c.Controle and k.\"Key\"=:pKey2)"),
        {{QStringLiteral("pKey"), chave}, {QStringLiteral("pKey2"), chave}});
    QSqlQuery q =
        banco.executa(QStringLiteral("update TabConfig2 set \"Value\"=:pValor where \"Key\"=:pKey"),
                      {{QStringLiteral("pValor"), valor}, {QStringLiteral("pKey"), chave}});
    const bool gravou = q.numRowsAffected() > 0;
    t.confirma();
    return gravou;
}

}  // namespace emissor
