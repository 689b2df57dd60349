/*
 * Finds the ids of the payment methods the system relies on by matching names in tabest7 rows with
 * fixo=1, ignoring accents, case and surrounding spaces. The ids are kept in one process-wide
 * TFormasRecebimento. PegaLkReceb resets and refills it, then ensures "Troca" and "PIX" exist
 * through GaranteFormaRecebimento. Under a table lock, that function reuses a system row, promotes
 * an ordinary row of the same name, or inserts a new one.
 */
#include "backoffice/FormasRecebimento.h"

#include "frame/GravaLog.h"

#include <QLocale>
#include <QSqlQuery>

namespace emissor {
namespace {

// One instance per process, handed out by reference by formasRecebimento(). Nothing here locks it.
TFormasRecebimento g_formas;

// Decomposes to NFD and drops combining marks before upper-casing, so "Cartão " becomes "CARTAO".
QString semAcento(const QString& s) {
    const QString d = s.trimmed().normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(d.size());
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing) r.append(c);
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toUpper(r);
}

bool todosAchados(const TFormasRecebimento& f) {
    return f.LkRecebCartaoCredito && f.LkRecebCartaoDebito && f.LkRecebPIX && f.LkRecebCheque &&
           f.LkRecebPrazo && f.LkRecebCobranca && f.LkRecebTroca;
}

// Only an id still 0 is set, so the first matching row wins for every method except credit card.
void confere(int& id, const QString& nome, const char* procurado, int controle) {
    if (id == 0 && MesmoNomeRecebimento(nome, QString::fromUtf8(procurado))) id = controle;
}

void percorreFixos(BancoDados& banco, TFormasRecebimento& f) {
    QSqlQuery q =
        banco.executa(QStringLiteral("select controle, recebimento from tabest7 where fixo=1"));
    // Stops reading rows as soon as every one of the seven ids is non-zero.
    while (!todosAchados(f) && q.next()) {
        const int controle = q.value(0).toInt();
        const QString nome = q.value(1).toString().trimmed();
        // "Cartão de crédito" always wins over a plain "Cartao".
        if (MesmoNomeRecebimento(nome, QStringLiteral("Cartão de crédito")))
            f.LkRecebCartaoCredito = controle;
        else
            confere(f.LkRecebCartaoCredito, nome, "Cartao", controle);
        confere(f.LkRecebCartaoDebito, nome, "Cartão de débito", controle);
        confere(f.LkRecebPIX, nome, "PIX", controle);
        confere(f.LkRecebCheque, nome, "Cheque", controle);
        confere(f.LkRecebPrazo, nome, "A prazo", controle);
        confere(f.LkRecebCobranca, nome, "Cobrança Bancária", controle);
        confere(f.LkRecebTroca, nome, "Troca", controle);
    }
}

// A system row another checkout made while this one waited for the lock.
int formaFixa(BancoDados& banco, const QString& nome) {
    QSqlQuery q =
        banco.executa(QStringLiteral("select controle, recebimento from tabest7 where fixo=1"));
    // Matches through MesmoNomeRecebimento, like percorreFixos, so a row written "pix" is found
    // for "PIX".
    while (q.next())
        if (MesmoNomeRecebimento(q.value(1).toString(), nome)) return q.value(0).toInt();
    return 0;
}

// A non-system row of that name becomes a system row.
int marcaFixa(BancoDados& banco, const QString& nome) {
    QSqlQuery q = banco.executa(QStringLiteral(
        "select controle, recebimento from tabest7 where (fixo=0) or (fixo is null)"));
    while (q.next()) {
        // Unlike formaFixa, this compares trimmed text case-insensitively but keeps accents, so
        // "Cobranca" would not match a row "Cobrança".
        if (q.value(1).toString().trimmed().compare(nome, Qt::CaseInsensitive) != 0) continue;
        const int id = q.value(0).toInt();
        const QString sql = QStringLiteral("update tabest7 set fixo=1 where controle=%1").arg(id);
        // The affected row count is logged. A count other than 1 is logged as an error, but the id
        // is still returned.
        const int n = banco.executa(sql).numRowsAffected();
        GravaLog(sql);
        GravaLog(n == 1 ? QStringLiteral("Tabela atualizada")
                        : QStringLiteral("ERRO! Registros alterados: %1").arg(n));
        return id;
    }
    return 0;
}

int insereForma(BancoDados& banco, const QString& nome) {
    try {
        const qint64 id = banco.insereComIdentidade(
            QStringLiteral("insert into tabest7(recebimento,fixo) values(:pNome,1)"),
            {{QStringLiteral("pNome"), nome}});
        GravaLog(QStringLiteral("Foi inserido \"%1\" em TabEst7 - Controle: %2").arg(nome).arg(id));
        return static_cast<int>(id);
    } catch (const ErroBanco& e) {
        GravaLog(QStringLiteral("ERRO ao inserir \"%1\" em TabEst7 - Registros inseridos: 0 (%2)")
                     .arg(nome, e.texto()));
        // Returning 0 tells GaranteFormaRecebimento not to confirm the transaction.
        return 0;
    }
}

}  // namespace

// Checkouts starting at once take turns on the table's lock, so the second one finds the row
// the first one made instead of inserting it again.
int GaranteFormaRecebimento(BancoDados& banco, const QString& nome) {
    GravaLog(QStringLiteral("Verificando forma de recebimento \"%1\"...").arg(nome));
    Transacao t(banco);
    // A dialect with no lock statement gives an empty string, and the lookup then runs without the
    // lock.
    const QString trava = banco.dialeto().sqlTravaTabela(QStringLiteral("tabest7"));
    if (!trava.isEmpty()) banco.executa(trava);
    int id = formaFixa(banco, nome);
    if (id == 0) id = marcaFixa(banco, nome);
    if (id == 0) id = insereForma(banco, nome);
    if (id != 0) t.confirma();  // a failed insert leaves nothing behind
    return id;
}

TFormasRecebimento& formasRecebimento() { return g_formas; }

bool MesmoNomeRecebimento(const QString& a, const QString& b) {
    return semAcento(a) == semAcento(b);
}

void PegaLkReceb(BancoDados& banco) {
    TFormasRecebimento& f = g_formas;
    // Resetting first means ids from an earlier call never survive a renamed or removed row.
    f = TFormasRecebimento{};
    percorreFixos(banco, f);
    GravaLog(QStringLiteral("PegaLkReceb: PIX=%1 / CCred=%2 / CDeb=%3 / Cobr=%4 / Prazo=%5 / "
                            "Troca=%6 / Chq=%7")
                 .arg(f.LkRecebPIX)
                 .arg(f.LkRecebCartaoCredito)
                 .arg(f.LkRecebCartaoDebito)
                 .arg(f.LkRecebCobranca)
                 .arg(f.LkRecebPrazo)
                 .arg(f.LkRecebTroca)
                 .arg(f.LkRecebCheque));
    // Only Troca and PIX are created when missing; the other ids stay 0.
    if (f.LkRecebTroca == 0)
        f.LkRecebTroca = GaranteFormaRecebimento(banco, QStringLiteral("Troca"));
    if (f.LkRecebPIX == 0) f.LkRecebPIX = GaranteFormaRecebimento(banco, QStringLiteral("PIX"));
}

}  // namespace emissor
