/*
 * Reads and writes the key/value settings in TabConfig2 and keeps TabConfig1 and TabConfig2 filled
 * in. VerificaRegimeTributario reads "CFe.CRT" into the tax regime, and GravaChaveConfig updates a
 * value by key. VerificaEstruturaTabelas runs when the date stored in the ini file is not today.
 * Inside one transaction it locks both tables, makes sure at least one TabConfig1 set exists, and
 * inserts each required key that TabConfig2 lacks. The date is written only after the transaction
 * is confirmed, so a failed check is tried again on the next call.
 */
#include "frame/TabConfig.h"

#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/Relogio.h"

#include <QSqlQuery>

namespace emissor {

void VerificaRegimeTributario(BancoDados& banco, RegimeTributario& regime) {
    GravaLog(QStringLiteral("Verificando o Regime de Tributação"));
    QString valor;
    try {
        // Several rows can hold this key, one per set, and only the first one returned is read. A
        // database error is logged and shown, and the regime stays as it was.
        QSqlQuery q = banco.executa(QStringLiteral(
            "SELECT TabConfig2.\"Value\" FROM TabConfig2 WHERE (TabConfig2.\"Key\"='CFe.CRT')"));
        if (q.next()) valor = q.value(0).toString().trimmed();
    } catch (const ErroBanco& e) {
        GravaLog(QStringLiteral("Ocorreu um erro do tipo ErroBanco com a mensagem: ") + e.texto());
        ExibeMensagem(QStringLiteral("Erro ao consultar a tabela de configurações: ") + e.texto());
        return;
    }
    // A missing or blank value leaves the regime unchanged.
    if (valor.isEmpty()) return;
    bool ok = false;
    int crt = valor.toInt(&ok);
    // Text that is not a number counts as 1: "abc" gives Simples Nacional. Any number other than 1
    // or 2, such as "3", leaves the regime unchanged.
    if (!ok) crt = 1;
    if (crt == 1) {
        regime = RegimeTributario::SimplesNacional;
        GravaLog(QStringLiteral("Regime tributário: Simples Nacional"));
    } else if (crt == 2) {
        regime = RegimeTributario::Normal;
        GravaLog(QStringLiteral("Regime tributário: Normal"));
    }
}

bool GravaChaveConfig(BancoDados& banco, const QString& chave, const QString& valor) {
    QSqlQuery q =
        banco.executa(QStringLiteral("update TabConfig2 set \"Value\"=:pValor where \"Key\"=:pKey"),
                      {{QStringLiteral("pValor"), valor}, {QStringLiteral("pKey"), chave}});
    // The count covers the rows of every set holding the key. It is 0 when no row has the key,
    // because only an update is run and no row is inserted.
    return q.numRowsAffected() > 0;
}

namespace {

// Checkouts starting at once take turns (always in this order), so the second one sees the
// set and the keys the first one added instead of adding them again.
void travaTabelas(BancoDados& banco) {
    for (const char* tabela : {"TabConfig1", "TabConfig2"}) {
        const QString trava = banco.dialeto().sqlTravaTabela(QString::fromLatin1(tabela));
        // An empty statement from the dialect means no lock is taken for that table.
        if (!trava.isEmpty()) banco.executa(trava);
    }
}

void completaTabelas(BancoDados& banco) {
    travaTabelas(banco);
    QList<qint64> conjuntos;
    QSqlQuery q1 =
        banco.executa(QStringLiteral("select Controle from TabConfig1 order by Controle"));
    while (q1.next()) conjuntos << q1.value(0).toLongLong();
    // With no set at all, one is created with description 'CFe.0', and its generated Controle
    // receives the keys.
    if (conjuntos.isEmpty())
        conjuntos << banco.insereComIdentidade(
            QStringLiteral("insert into TabConfig1(Descricao) values('CFe.0')"));
    for (const QString& chave : kChavesConfigObrigatorias) {
        QSqlQuery q = banco.executa(
            QStringLiteral(
                "SELECT TabConfig2.Controle FROM TabConfig2 WHERE TabConfig2.\"Key\"=:pKey"),
            {{QStringLiteral("pKey"), chave}});
        // A key found in any set counts as present. Only keys absent everywhere are inserted, once
        // for each set, with no Value.
        if (q.next()) continue;
        for (qint64 conjunto : conjuntos)
            banco.executa(
                QStringLiteral(
                    "insert into TabConfig2(LkConfig1, \"Key\") values(:pConjunto, :pKey)"),
                {{QStringLiteral("pConjunto"), conjunto}, {QStringLiteral("pKey"), chave}});
    }
}

}  // namespace

void VerificaEstruturaTabelas(BancoDados& banco, ArquivoIni& veldar) {
    const QDate hoje = agora().date();
    const QString secao = QStringLiteral("VIz.uvu");
    const QString chave = QStringLiteral("UltimaVerificacaoTabelas");
    // An unset stored date (QDate()) never equals today's valid date, so the first run always
    // checks.
    if (veldar.ReadDate(secao, chave, QDate()) == hoje) return;
    GravaLog(QStringLiteral("Verificando estrutura das tabelas de configuração..."));
    try {
        Transacao t(banco);
        completaTabelas(banco);
        t.confirma();
    } catch (const ErroBanco& e) {
        ExibeErro(QStringLiteral("Erro ao verificar as tabelas de configuração: ") + e.texto());
        return;
    }
    // Reached only when the transaction was confirmed. The error path returns before this line, so
    // the next call checks again.
    veldar.WriteDate(secao, chave, hoje);
}

}  // namespace emissor
