/*
 * Checks TKOVAINI, a settings store that keeps one TABKOVAINI row per section and ident, on every
 * engine that motoresDeTeste returns. Each test builds a fresh store with novaLoja in the log's
 * folder and wraps it in a TKOVAINI. It installs a scripted interaction, queues an answer with
 * espera for each box it expects, and ends with verificaSemPendencias. The helpers linhas and
 * insereCru go to the table directly, bypassing TKOVAINI. They count rows regardless of case and
 * plant rows the class would not write itself. That lets the tests tell what TKOVAINI stored from
 * what it reports.
 */
#include "frame/TKOVAINI.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include <QSqlQuery>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

// Registering TMetodoLeitura as a metatype is what lets it be a QTest data column and be read back
// with QFETCH in leituras.
Q_DECLARE_METATYPE(emissor::TMetodoLeitura)

class TesteKovaini : public QObject {
    Q_OBJECT
private slots:
    void leituras_data();
    void leituras();
    // Each of these data slots only calls adicionaMotores, so its test gets one row per engine and
    // reads it with QFETCH(Motor, motor).
    void gravaSemDuplicarPorCaixa_data() { adicionaMotores(); }
    void gravaSemDuplicarPorCaixa();
    void valorLongoCortado_data() { adicionaMotores(); }
    void valorLongoCortado();
    void linhasDuplicadas_data() { adicionaMotores(); }
    void linhasDuplicadas();
    void instantaneoDaTabela_data() { adicionaMotores(); }
    void instantaneoDaTabela();

private:
    // Both sides of the comparison are upper-cased, so "Geral"/"EMail" and "GERAL"/"EMAIL" count
    // as the same setting; a result of 1 therefore proves no case-variant duplicate exists.
    static int linhas(BancoDados& b, const QString& secao, const QString& ident) {
        QSqlQuery q = b.executa(
            QStringLiteral(
                "select count(*) from TABKOVAINI where upper(Secao)=:s and upper(Ident)=:i"),
            {{QStringLiteral("s"), secao.toUpper()}, {QStringLiteral("i"), ident.toUpper()}});
        // next moves onto the count's result row; without it value(0) would not be positioned on a
        // record.
        q.next();
        return q.value(0).toInt();
    }
    // Writes the value text verbatim, with no case folding, cutting or typed formatting, so tests
    // can plant case-duplicates, text such as "True" or "1.5", or rows added behind a loaded
    // snapshot.
    static void insereCru(BancoDados& b, const QString& s, const QString& i, const QString& v) {
        b.executa(QStringLiteral("insert into TABKOVAINI(Secao,Ident,Valor) values(:s,:i,:v)"),
                  {{QStringLiteral("s"), s}, {QStringLiteral("i"), i}, {QStringLiteral("v"), v}});
    }
};

void TesteKovaini::leituras_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<TMetodoLeitura>("metodo");
    for (Motor m : motoresDeTeste()) {
        // Row names come out as e.g. "sqlite tabela aberta" and "postgresql consulta", two rows
        // per engine.
        const char* nome = m == Motor::Sqlite ? "sqlite" : "postgresql";
        QTest::addRow("%s tabela aberta", nome) << m << TMetodoLeitura::mlTabelaAberta;
        QTest::addRow("%s consulta", nome) << m << TMetodoLeitura::mlConsulta;
    }
}

// Typed values, defaults, case-insensitive keys and the 60-character cut, by each read method.
void TesteKovaini::leituras() {
    QFETCH(Motor, motor);
    QFETCH(TMetodoLeitura, metodo);
    LogTeste log;
    RoteiroInstalado roteiro;
    auto banco = novaLoja(motor, log.pasta());
    TKOVAINI k(*banco);
    // The method is set before any write or read, so every lookup below goes through the chosen
    // path.
    k.setMetodoLeitura(metodo);
    QVERIFY(k.WriteString(QStringLiteral("Geral"), QStringLiteral("EMail"),
                          QStringLiteral("loja@exemplo.com.br")));
    QVERIFY(k.WriteInteger(QStringLiteral("PV"), QStringLiteral("Copias"), 3));
    QVERIFY(k.WriteFloat(QStringLiteral("PV"), QStringLiteral("PercDesconto"), 12.5));
    QVERIFY(k.WriteBool(QStringLiteral("PV"), QStringLiteral("LeEtiBal"), true));
    QVERIFY(k.WriteString(QStringLiteral("Geral"), QStringLiteral("Vazio"), QString()));
    QVERIFY(k.WriteString(QStringLiteral("Geral"), QStringLiteral("Longo"),
                          QString(70, QLatin1Char('a'))));
    QVERIFY(k.WriteString(QStringLiteral("PV"), QStringLiteral("Texto"), QStringLiteral("abc")));
    // These raw rows go in before the first read, so even mlTabelaAberta, which keeps what it
    // loaded (see instantaneoDaTabela), sees them.
    insereCru(*banco, QStringLiteral("PV"), QStringLiteral("Palavra"), QStringLiteral("True"));
    insereCru(*banco, QStringLiteral("PV"), QStringLiteral("Ponto"), QStringLiteral("1.5"));

    QCOMPARE(k.ReadString(QStringLiteral("GERAL"), QStringLiteral("email"), QStringLiteral("x")),
             QStringLiteral("loja@exemplo.com.br"));
    QCOMPARE(
        k.ReadString(QStringLiteral("Geral"), QStringLiteral("Vazio"), QStringLiteral("padrao")),
        QStringLiteral("padrao"));
    QCOMPARE(
        k.ReadString(QStringLiteral("Geral"), QStringLiteral("Falta"), QStringLiteral("padrao")),
        QStringLiteral("padrao"));
    // 70 'a' characters were written and 60 come back: the write cut the value to the column
    // width.
    QCOMPARE(k.ReadString(QStringLiteral("Geral"), QStringLiteral("Longo"), QString()),
             QString(60, QLatin1Char('a')));
    QCOMPARE(k.ReadInteger(QStringLiteral("pv"), QStringLiteral("copias"), 0), 3);
    // "abc" does not parse as an integer, so the default 7 is returned rather than 0.
    QCOMPARE(k.ReadInteger(QStringLiteral("PV"), QStringLiteral("Texto"), 7), 7);
    QCOMPARE(k.ReadFloat(QStringLiteral("PV"), QStringLiteral("PercDesconto"), 0), 12.5);
    // The raw "1.5" yields the default 9, while 12.5 written by WriteFloat reads back exactly, so
    // ReadFloat does not take the dot-decimal text.
    QCOMPARE(k.ReadFloat(QStringLiteral("PV"), QStringLiteral("Ponto"), 9), 9.0);
    QCOMPARE(k.ReadBool(QStringLiteral("PV"), QStringLiteral("LeEtiBal"), false), true);
    QCOMPARE(k.ReadBool(QStringLiteral("PV"), QStringLiteral("Palavra"), false), true);
    QCOMPARE(k.ReadBool(QStringLiteral("PV"), QStringLiteral("Texto"), true), true);
    QCOMPARE(k.ReadBool(QStringLiteral("PV"), QStringLiteral("Copias"), false), true);
    // Reading never adds rows: the boolean written once is still a single row.
    QCOMPARE(linhas(*banco, QStringLiteral("PV"), QStringLiteral("LeEtiBal")), 1);
    QVERIFY(roteiro->verificaSemPendencias());
}

// The same setting written in another case changes the one row; no engine grows a second.
void TesteKovaini::gravaSemDuplicarPorCaixa() {
    QFETCH(Motor, motor);
    LogTeste log;
    RoteiroInstalado roteiro;
    auto banco = novaLoja(motor, log.pasta());
    TKOVAINI k(*banco);
    // The query method looks each setting up in the database, so the second write sees the first
    // row despite its different case.
    k.setMetodoLeitura(TMetodoLeitura::mlConsulta);
    QVERIFY(k.WriteString(QStringLiteral("Geral"), QStringLiteral("EMail"), QStringLiteral("a")));
    QVERIFY(k.WriteString(QStringLiteral("GERAL"), QStringLiteral("Email"), QStringLiteral("b")));
    // One row after two writes in different cases means the second write updated the first row
    // instead of inserting.
    QCOMPARE(linhas(*banco, QStringLiteral("Geral"), QStringLiteral("EMail")), 1);
    QCOMPARE(k.ReadString(QStringLiteral("geral"), QStringLiteral("email"), QString()),
             QStringLiteral("b"));
    // The log line quotes section and ident exactly as passed here ("geral", "EMAIL"), not as
    // stored.
    k.Apagar(QStringLiteral("geral"), QStringLiteral("EMAIL"), true);
    QCOMPARE(linhas(*banco, QStringLiteral("Geral"), QStringLiteral("EMail")), 0);
    QVERIFY(log.mensagens().contains(
        QStringLiteral("Apagando registro em TABKOVAINI, Seção geral, Ident EMAIL")));
    QVERIFY(roteiro->verificaSemPendencias());
}

// A value beyond the column's 60 characters is cut on a new row and on an existing one alike
// (SQLite would keep all of it; the other engines would refuse the write).
void TesteKovaini::valorLongoCortado() {
    QFETCH(Motor, motor);
    LogTeste log;
    RoteiroInstalado roteiro;
    auto banco = novaLoja(motor, log.pasta());
    TKOVAINI k(*banco);
    const QString longo = QString(70, QLatin1Char('x'));
    // "Novo" exercises the insert path with the long value directly; "Existente" is first written
    // short, so the long write goes through the update path.
    for (const QString& ident : {QStringLiteral("Novo"), QStringLiteral("Existente")}) {
        if (ident == QStringLiteral("Existente"))
            QVERIFY(k.WriteString(QStringLiteral("Geral"), ident, QStringLiteral("curto")));
        QVERIFY(k.WriteString(QStringLiteral("Geral"), ident, longo));
        // Ident is compared without case folding here, which works because the loop writes and
        // queries with the same spelling.
        QSqlQuery q =
            banco->executa(QStringLiteral("select Valor from TABKOVAINI where Ident=:pIdent"),
                           {{QStringLiteral("pIdent"), ident}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), longo.left(60));
    }
    QVERIFY(roteiro->verificaSemPendencias());
}

// Rows duplicated by another program: the query read and the write show the integrity box.
void TesteKovaini::linhasDuplicadas() {
    QFETCH(Motor, motor);
    LogTeste log;
    RoteiroInstalado roteiro;
    auto banco = novaLoja(motor, log.pasta());
    // Two rows differing only by case, which TKOVAINI's own writes never produce (see
    // gravaSemDuplicarPorCaixa).
    insereCru(*banco, QStringLiteral("Geral"), QStringLiteral("Cnpj"), QStringLiteral("111"));
    insereCru(*banco, QStringLiteral("GERAL"), QStringLiteral("CNPJ"), QStringLiteral("222"));
    const QString integridade = QStringLiteral(
        "ERRO de integridade em TABKOVAINI, foram encontrados duas linhas da seção Geral e Ident "
        "Cnpj");

    // With no method set, TKOVAINI uses the table method, which returns one of the duplicates
    // silently, so no box is shown.
    TKOVAINI tabela(*banco);
    const QString primeira = tabela.ReadString(QStringLiteral("Geral"), QStringLiteral("Cnpj"),
                                               QStringLiteral("padrao"));
    QVERIFY(primeira == QStringLiteral("111") || primeira == QStringLiteral("222"));
    QVERIFY(roteiro->caixas().isEmpty());

    TKOVAINI consulta(*banco);
    consulta.setMetodoLeitura(TMetodoLeitura::mlConsulta);
    // Queues the OK answer for the integrity box that the query read raises.
    roteiro->espera(mrOk);
    // The query read does not pick either duplicate: it shows the box and returns the default.
    QCOMPARE(consulta.ReadString(QStringLiteral("Geral"), QStringLiteral("Cnpj"),
                                 QStringLiteral("padrao")),
             QStringLiteral("padrao"));
    QCOMPARE(roteiro->caixas().value(0).texto, integridade);
    QCOMPARE(roteiro->caixas().value(0).titulo, QStringLiteral("ERRO"));

    // A second OK, because the write raises the same integrity box again.
    roteiro->espera(mrOk);
    QVERIFY(consulta.WriteString(QStringLiteral("Geral"), QStringLiteral("Cnpj"),
                                 QStringLiteral("333")));
    QCOMPARE(roteiro->caixas().size(), 2);
    QCOMPARE(roteiro->caixas().value(1).texto, integridade);
    // The write reports success but leaves exactly two rows, so it neither adds a third nor
    // removes a duplicate.
    QCOMPARE(linhas(*banco, QStringLiteral("Geral"), QStringLiteral("Cnpj")), 2);
    QVERIFY(roteiro->verificaSemPendencias());
}

// The table read method keeps what it loaded until Encerrar.
void TesteKovaini::instantaneoDaTabela() {
    QFETCH(Motor, motor);
    LogTeste log;
    RoteiroInstalado roteiro;
    auto banco = novaLoja(motor, log.pasta());
    TKOVAINI k(*banco);
    // This first read loads the table snapshot while Novo does not yet exist.
    QCOMPARE(k.ReadString(QStringLiteral("Geral"), QStringLiteral("Novo"), QStringLiteral("nada")),
             QStringLiteral("nada"));
    insereCru(*banco, QStringLiteral("Geral"), QStringLiteral("Novo"), QStringLiteral("valor"));
    // A row inserted after loading stays invisible, because the loaded snapshot is reused.
    QCOMPARE(k.ReadString(QStringLiteral("Geral"), QStringLiteral("Novo"), QStringLiteral("nada")),
             QStringLiteral("nada"));
    // Encerrar drops the snapshot, so the next read loads the table again and finds the new row.
    k.Encerrar();
    QCOMPARE(k.ReadString(QStringLiteral("Geral"), QStringLiteral("Novo"), QStringLiteral("nada")),
             QStringLiteral("valor"));
    QVERIFY(roteiro->verificaSemPendencias());
}

QTEST_GUILESS_MAIN(TesteKovaini)
#include "tst_kovaini.moc"
