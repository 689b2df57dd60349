// A SQLite store keeps a write-ahead log synced at every commit: one sync per commit, and a
// committed sale survives a power cut.
#include "frame/BancoDados.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace emissor;

namespace {
QVariant pragma(BancoDados& banco, const char* nome) {
    QSqlQuery q = banco.executa(QStringLiteral("pragma ") + QLatin1String(nome));
    return q.next() ? q.value(0) : QVariant();
}
}  // namespace

class TstDiarioSqlite : public QObject {
    Q_OBJECT
private slots:
    void walComSincroniaCompleta();

private:
    void confereDiario();
};

void TstDiarioSqlite::walComSincroniaCompleta() {
    try {
        confereDiario();
    } catch (const ErroBanco& e) {
        QFAIL(qPrintable(e.texto()));
    }
}

void TstDiarioSqlite::confereDiario() {
    QTemporaryDir pasta;
    ParametrosBanco p;
    p.motor = Motor::Sqlite;
    p.banco = pasta.filePath(QStringLiteral("loja.sqlite"));
    p.criarArquivo = true;
    BancoDados banco(QStringLiteral("tst_diariosqlite"));
    QVERIFY(banco.conecta(p));
    QCOMPARE(pragma(banco, "journal_mode").toString().toLower(), QStringLiteral("wal"));
    QCOMPARE(pragma(banco, "synchronous").toInt(), 2);  // FULL

    // A commit reaches the file a second connection reads.
    banco.executa(QStringLiteral("create table t(x integer)"));
    {
        Transacao t(banco);
        banco.executa(QStringLiteral("insert into t values(7)"));
        t.confirma();
    }
    BancoDados outro(QStringLiteral("tst_diariosqlite_2"));
    p.criarArquivo = false;
    QVERIFY(outro.conecta(p));
    QSqlQuery q = outro.executa(QStringLiteral("select x from t"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 7);
}

QTEST_GUILESS_MAIN(TstDiarioSqlite)
#include "tst_diariosqlite.moc"
