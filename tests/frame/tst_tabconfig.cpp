/*
 * These tests check the configuration-table routines against each test motor.
 * VerificaEstruturaTabelas creates the set "CFe.0" in TabConfig1 when that table is empty, and it
 * adds any missing mandatory key rows to TabConfig2 for every set. It records the day of its last
 * run in the given veldar.ini and skips later runs on that same day. VerificaRegimeTributario
 * reads the "CFe.CRT" value into a RegimeTributario, and GravaChaveConfig writes one existing key
 * in every set. The clock comes from defineRelogio, so the day-based skip can be driven from the
 * tests.
 */
#include "frame/Relogio.h"
#include "frame/TabConfig.h"
#include "support/ConexoesParalelas.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include <QSqlQuery>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

class TesteTabConfig : public QObject {
    Q_OBJECT
private slots:
    // Clears the fixed clock after every test row, so one row's date cannot leak into the next.
    void cleanup() { defineRelogio({}); }
    void verificacaoDiaria_data() { adicionaMotores(); }
    void verificacaoDiaria();
    void umaChavePorConjunto_data() { adicionaMotores(); }
    void umaChavePorConjunto();
    void regimeTributario_data();
    void regimeTributario();
    void gravaChaveConfig_data() { adicionaMotores(); }
    void gravaChaveConfig();
    void partidaSimultanea_data() { adicionaMotores(); }
    void partidaSimultanea();

private:
    // Reads the first column of the first row as an int. The helper is only used with count(*)
    // queries, which always return exactly one row.
    static int conta(BancoDados& b, const QString& sql) {
        QSqlQuery q = b.executa(sql);
        q.next();
        return q.value(0).toInt();
    }
};

// Empty tables get the set "CFe.0" and its three keys; the same day nothing runs again.
void TesteTabConfig::verificacaoDiaria() {
    QFETCH(Motor, motor);
    LogTeste log;
    RoteiroInstalado roteiro;
    auto banco = novaLoja(motor, log.pasta());
    // The ini lives in the test's own log folder, so each row starts with no recorded check date.
    ArquivoIni veldar(log.pasta() + QStringLiteral("/veldar.ini"));
    defineRelogio([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 0)); });

    VerificaEstruturaTabelas(*banco, veldar);
    QCOMPARE(
        conta(*banco, QStringLiteral("select count(*) from TabConfig1 where Descricao='CFe.0'")),
        1);
    // Three rows, one for each mandatory key of the single set.
    QCOMPARE(conta(*banco, QStringLiteral("select count(*) from TabConfig2")), 3);
    // The run date is stored under the "VIz.uvu" section in day/month/year form.
    QCOMPARE(veldar.ReadString(QStringLiteral("VIz.uvu"),
                               QStringLiteral("UltimaVerificacaoTabelas"), {}),
             QStringLiteral("13/12/2026"));

    // A key is deleted and the check runs again on the same day. The count stays at 2, which shows
    // the second call skipped its work because the stored date matched.
    banco->executa(QStringLiteral("delete from TabConfig2 where \"Key\"='CFe.CRT'"));
    VerificaEstruturaTabelas(*banco, veldar);
    QCOMPARE(conta(*banco, QStringLiteral("select count(*) from TabConfig2")), 2);

    // Moving the clock to the next day makes the check run again. It restores CFe.CRT without
    // creating a second set, and the start message appears twice in total: from the first call and
    // from this one.
    defineRelogio([] { return QDateTime(QDate(2026, 12, 14), QTime(0, 1)); });
    VerificaEstruturaTabelas(*banco, veldar);
    QCOMPARE(
        conta(*banco, QStringLiteral("select count(*) from TabConfig2 where \"Key\"='CFe.CRT'")),
        1);
    QCOMPARE(conta(*banco, QStringLiteral("select count(*) from TabConfig1")), 1);
    QCOMPARE(log.mensagens().count(
                 QStringLiteral("Verificando estrutura das tabelas de configuração...")),
             2);
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteTabConfig::umaChavePorConjunto() {
    QFETCH(Motor, motor);
    LogTeste log;
    RoteiroInstalado roteiro;
    auto banco = novaLoja(motor, log.pasta());
    // Three sets exist before the check, so no default "CFe.0" is added (TabConfig1 stays at 3
    // rows). Each set gets its own key rows: three Logotipo rows with three distinct LkConfig1
    // values.
    for (const char* nome : {"CFe.0", "CFe.1", "CFe.2"})
        banco->executa(QStringLiteral("insert into TabConfig1(Descricao) values(:d)"),
                       {{QStringLiteral("d"), QString::fromUtf8(nome)}});
    ArquivoIni veldar(log.pasta() + QStringLiteral("/veldar.ini"));
    VerificaEstruturaTabelas(*banco, veldar);
    QCOMPARE(conta(*banco,
                   QStringLiteral("select count(*) from TabConfig2 where \"Key\"='CFe.Logotipo'")),
             3);
    QCOMPARE(conta(*banco, QStringLiteral("select count(distinct LkConfig1) from TabConfig2")), 3);
    QCOMPARE(conta(*banco, QStringLiteral("select count(*) from TabConfig1")), 3);
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteTabConfig::regimeTributario_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("normal");
    QTest::addColumn<QString>("linhaLog");
    for (Motor m : motoresDeTeste()) {
        // Row names only tell Sqlite apart; every other motor is labelled "postgresql".
        const char* n = m == Motor::Sqlite ? "sqlite" : "postgresql";
        // "1" gives Simples, " 2 " gives Normal once its blanks are ignored, and the non-numeric
        // "x" counts as 1. "3" and an empty value leave the starting Normal in place and have an
        // empty expected log line, so no log check is made for them.
        QTest::addRow("%s 1", n) << m << "1" << false << "Regime tributário: Simples Nacional";
        QTest::addRow("%s 2", n) << m << " 2 " << true << "Regime tributário: Normal";
        QTest::addRow("%s texto conta como 1", n)
            << m << "x" << false << "Regime tributário: Simples Nacional";
        QTest::addRow("%s 3 nada muda", n) << m << "3" << true << "";
        QTest::addRow("%s vazio nada muda", n) << m << "" << true << "";
    }
}

void TesteTabConfig::regimeTributario() {
    QFETCH(Motor, motor);
    QFETCH(QString, valor);
    QFETCH(QString, linhaLog);
    LogTeste log;
    RoteiroInstalado roteiro;
    auto banco = novaLoja(motor, log.pasta());
    banco->executa(
        QStringLiteral(
            "insert into TabConfig2(LkConfig1, \"Key\", \"Value\") values(1, 'CFe.CRT', :v)"),
        {{QStringLiteral("v"), valor}});
    RegimeTributario regime =
        RegimeTributario::Normal;  // so "unchanged" can be told apart from Simples
    VerificaRegimeTributario(*banco, regime);
    QTEST(regime == RegimeTributario::Normal, "normal");
    // An empty linhaLog means no particular log line is required.
    if (!linhaLog.isEmpty()) QVERIFY(log.mensagens().contains(linhaLog));
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteTabConfig::gravaChaveConfig() {
    QFETCH(Motor, motor);
    LogTeste log;
    auto banco = novaLoja(motor, log.pasta());
    ArquivoIni veldar(log.pasta() + QStringLiteral("/veldar.ini"));
    banco->executa(QStringLiteral("insert into TabConfig1(Descricao) values('A')"));
    banco->executa(QStringLiteral("insert into TabConfig1(Descricao) values('B')"));
    // After this call both sets A and B have a CFe.CRT row, so writing "2" updates two rows.
    VerificaEstruturaTabelas(*banco, veldar);
    QVERIFY(GravaChaveConfig(*banco, QStringLiteral("CFe.CRT"), QStringLiteral("2")));
    QCOMPARE(conta(*banco, QStringLiteral("select count(*) from TabConfig2 where \"Value\"='2'")),
             2);
    // The key name is matched with its exact case, so "cfe.crt" answers false. A key that no set
    // has also answers false.
    QVERIFY(!GravaChaveConfig(*banco, QStringLiteral("cfe.crt"), QStringLiteral("1")));
    QVERIFY(!GravaChaveConfig(*banco, QStringLiteral("NaoExiste"), QStringLiteral("1")));
}

// Four checkouts starting at once on empty tables, each with its own veldar.ini: one set and
// one row of each key.
void TesteTabConfig::partidaSimultanea() {
    QFETCH(Motor, motor);
    LogTeste log;
    RoteiroInstalado roteiro;  // an error box would fail the test
    auto banco = novaLoja(motor, log.pasta());
    // The race is repeated over eight rounds. Each round empties the key rows first and then the
    // sets, so every round starts from empty tables.
    for (int rodada = 0; rodada < 8; ++rodada) {
        banco->executa(QStringLiteral("delete from TabConfig2"));
        banco->executa(QStringLiteral("delete from TabConfig1"));
        // Four connections run the check at once, each with index i. Each gets an ini named after
        // the round and the index, so none skips its work because of a date left by another run.
        const QStringList erros = emParalelo(*banco, 4, [&](BancoDados& b, int i) {
            ArquivoIni veldar(log.pasta() + QStringLiteral("/veldar-%1-%2.ini").arg(rodada).arg(i));
            VerificaEstruturaTabelas(b, veldar);
        });
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('\n'))));
        // However the four runs interleave, there must be exactly one set, one row per mandatory
        // key and no key repeated.
        QCOMPARE(conta(*banco, QStringLiteral("select count(*) from TabConfig1")), 1);
        QCOMPARE(conta(*banco, QStringLiteral("select count(*) from TabConfig2")),
                 int(kChavesConfigObrigatorias.size()));
        QCOMPARE(conta(*banco, QStringLiteral("select count(distinct \"Key\") from TabConfig2")),
                 int(kChavesConfigObrigatorias.size()));
    }
    QVERIFY(roteiro->verificaSemPendencias());
}

QTEST_GUILESS_MAIN(TesteTabConfig)
#include "tst_tabconfig.moc"
