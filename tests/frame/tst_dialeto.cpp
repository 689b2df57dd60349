/*
 * Runs the same checks on each engine that adicionaMotores supplies, so that SQL written through
 * Dialeto behaves alike on each. The checks cover the identity of inserted rows, LIKE escaping and
 * paging, accent-insensitive comparison, digit-only filters, money and date-time values, schema
 * probes and added columns, and rollback of an unconfirmed Transacao. Each test builds a fresh
 * store with novaLoja in the folder LogTeste gives it, inserts rows with named parameters and
 * reads them back with QSqlQuery. Values go in through Dialeto's valor functions and come back
 * through its le functions, so a test passes only when both directions agree. dinheiroEmTexto has
 * its own data and uses no database.
 */
#include "frame/BancoDados.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include <QSqlQuery>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

class TesteDialeto : public QObject {
    Q_OBJECT
private slots:
    void identidadeDoInserido_data() { adicionaMotores(); }
    void identidadeDoInserido();
    void sondasEColunaNova_data() { adicionaMotores(); }
    void sondasEColunaNova();
    void comparacaoSemAcento_data() { adicionaMotores(); }
    void comparacaoSemAcento();
    // QTest pairs each _data slot with its test by name, so declaring this one before
    // paginaELikeLiteral does not matter.
    void somenteDigitos_data() { adicionaMotores(); }
    void paginaELikeLiteral_data() { adicionaMotores(); }
    void paginaELikeLiteral();
    void somenteDigitos();
    void dinheiroEData_data() { adicionaMotores(); }
    void dinheiroEData();
    void transacaoDesfeita_data() { adicionaMotores(); }
    void transacaoDesfeita();
    void dinheiroEmTexto_data();
    void dinheiroEmTexto();
};

void TesteDialeto::identidadeDoInserido() {
    QFETCH(Motor, motor);
    LogTeste log;
    auto b = novaLoja(motor, log.pasta());
    // insereComIdentidade returns the identity of the row just inserted, both with bound
    // parameters and without. The test only needs identities that grow.
    const qint64 a =
        b->insereComIdentidade(QStringLiteral("insert into tabest7(recebimento,fixo) values(:n,1)"),
                               {{QStringLiteral("n"), QStringLiteral("A")}});
    const qint64 c = b->insereComIdentidade(
        QStringLiteral("insert into tabest7(recebimento,fixo) values('B',1)"));
    QVERIFY(c > a);
    // Reading back by the second identity confirms that it names the row holding "B".
    QSqlQuery q = b->executa(QStringLiteral("select recebimento from tabest7 where controle=:c"),
                             {{QStringLiteral("c"), c}});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("B"));
}

// Pages follow one another; an operator's %, _, [ and \\ match only themselves.
void TesteDialeto::paginaELikeLiteral() {
    QFETCH(Motor, motor);
    LogTeste log;
    auto b = novaLoja(motor, log.pasta());
    // The rows are kept in controle order: a%b, axb, a_b, a[b], ab], a\b, ab. All seven contain
    // "b".
    for (const char* p : {"a%b", "axb", "a_b", "a[b]", "ab]", "a\\b", "ab"})
        b->executa(QStringLiteral("insert into tabest1(codigo, produto) values('1', :p)"),
                   {{QStringLiteral("p"), QString::fromUtf8(p)}});
    const Dialeto& d = b->dialeto();
    // Builds a LIKE through comparaSemAcento and appends paginacao, whose :pLimite and
    // :pDeslocamento are bound here. The search text is escaped with escapaLike and wrapped in %
    // to mean "contains".
    auto achados = [&](const QString& texto, int limite, int deslocamento) {
        QSqlQuery q = b->executa(
            QStringLiteral("select produto from tabest1 where ") +
                d.comparaSemAcento(QStringLiteral("produto"), QStringLiteral(":p"), true) +
                QStringLiteral(" order by controle") + d.paginacao(),
            {{QStringLiteral("p"),
              QStringLiteral("%") + Dialeto::escapaLike(texto) + QStringLiteral("%")},
             {QStringLiteral("pLimite"), limite},
             {QStringLiteral("pDeslocamento"), deslocamento}});
        QStringList l;
        while (q.next()) l << q.value(0).toString();
        return l.join(QLatin1Char(' '));
    };
    // Escaped, "a%b" matches only itself and not "axb". The same holds for _, [ and backslash.
    QCOMPARE(achados(QStringLiteral("a%b"), 10, 0), QStringLiteral("a%b"));
    QCOMPARE(achados(QStringLiteral("a_b"), 10, 0), QStringLiteral("a_b"));
    QCOMPARE(achados(QStringLiteral("a[b]"), 10, 0), QStringLiteral("a[b]"));
    QCOMPARE(achados(QStringLiteral("a\\b"), 10, 0), QStringLiteral("a\\b"));
    // "b" matches all seven rows. A limit of 2 at offset 0 gives the first two and at offset 2 the
    // next two, and offset 6 leaves only the last row, "ab".
    QCOMPARE(achados(QStringLiteral("b"), 2, 0), QStringLiteral("a%b axb"));
    QCOMPARE(achados(QStringLiteral("b"), 2, 2), QStringLiteral("a_b a[b]"));
    QCOMPARE(achados(QStringLiteral("b"), 10, 6), QStringLiteral("ab"));
    // The search indexes change no answer; PostgreSQL also gets the trigram one.
    const QStringList indices =
        d.sqlIndicesBusca(QStringLiteral("tabest1"), QStringLiteral("produto"));
    QCOMPARE(indices.size(), motor == Motor::PostgreSql ? 3 : 1);
    for (const QString& sql : indices) b->executa(sql);
    // Creating the indexes a second time must not fail.
    for (const QString& sql : indices) b->executa(sql);  // again: already there
    if (motor == Motor::PostgreSql) {
        QSqlQuery q = b->executa(
            QStringLiteral("select 1 from pg_indexes where indexname='ix_tabest1_produto_trgm'"));
        QVERIFY(q.next());
    }
    // After indexing, upper-case "A%B" still finds only "a%b": the match ignores case but keeps %
    // literal.
    QCOMPARE(achados(QStringLiteral("A%B"), 10, 0), QStringLiteral("a%b"));
}

// The access-log column is probed and added the same way on every engine.
void TesteDialeto::sondasEColunaNova() {
    QFETCH(Motor, motor);
    LogTeste log;
    auto b = novaLoja(motor, log.pasta(), false);
    // Table and column names are found in whatever case they are written.
    QVERIFY(b->tabelaExiste(QStringLiteral("TabLOG")));
    QVERIFY(b->tabelaExiste(QStringLiteral("tabest3a")));
    QVERIFY(!b->tabelaExiste(QStringLiteral("TabNaoExiste")));
    QVERIFY(b->colunaExiste(QStringLiteral("TABLOG"), QStringLiteral("acoes")));
    QVERIFY(!b->colunaExiste(QStringLiteral("TabLOG"), QStringLiteral("IP")));
    b->adicionaColuna(QStringLiteral("TABLOG"), QStringLiteral("IP"),
                      QStringLiteral("varchar(45)"));
    QVERIFY(b->colunaExiste(QStringLiteral("tablog"), QStringLiteral("ip")));
    // A date-time column added with the engine's type gives back what it was given.
    const Dialeto& d = b->dialeto();
    // tipoDataHora gives the engine's own column type, and the value must read back equal to the
    // second.
    b->adicionaColuna(QStringLiteral("TABLOG"), QStringLiteral("Quando"), d.tipoDataHora());
    const QDateTime momento(QDate(2026, 3, 9), QTime(14, 5, 7));
    b->executa(QStringLiteral("insert into tablog(acoes, Quando) values('x', :q)"),
               {{QStringLiteral("q"), d.valorDataHora(momento)}});
    QSqlQuery q = b->executa(QStringLiteral("select Quando from tablog where acoes='x'"));
    QVERIFY(q.next());
    QCOMPARE(d.leDataHora(q.value(0)), momento);
    // A table name or type carrying a second statement must throw ErroBanco, and tabest1 must
    // still exist afterward.
    QVERIFY_THROWS_EXCEPTION(ErroBanco,
                             b->adicionaColuna(QStringLiteral("TABLOG; drop table tabest1"),
                                               QStringLiteral("X"), QStringLiteral("int")));
    QVERIFY_THROWS_EXCEPTION(ErroBanco,
                             b->adicionaColuna(QStringLiteral("TABLOG"), QStringLiteral("X"),
                                               QStringLiteral("int; drop table tabest1")));
    QVERIFY(b->tabelaExiste(QStringLiteral("tabest1")));
    // The client address must fit a column of 45 characters, like the IP column added above.
    QVERIFY(b->enderecoCliente().size() <= 45);
    // The server clock must be within two minutes of the local one.
    QVERIFY(qAbs(b->agoraServidor().secsTo(QDateTime::currentDateTime())) < 120);
}

void TesteDialeto::comparacaoSemAcento() {
    QFETCH(Motor, motor);
    LogTeste log;
    auto b = novaLoja(motor, log.pasta());
    for (const char* p : {"Pão Francês", "PAO FRANCES", "Pao de queijo", "Açúcar 50%"})
        b->executa(QStringLiteral("insert into tabest1(codigo, produto) values('1', :p)"),
                   {{QStringLiteral("p"), QString::fromUtf8(p)}});
    const Dialeto& d = b->dialeto();
    // Equality without accents or case matches "Pão Francês" and "PAO FRANCES" but not "Pao de
    // queijo", giving 2.
    QSqlQuery q =
        b->executa(QStringLiteral("select count(*) from tabest1 where ") +
                       d.comparaSemAcento(QStringLiteral("produto"), QStringLiteral(":p")),
                   {{QStringLiteral("p"), QStringLiteral("pão frances")}});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 2);
    // In the LIKE form, the escaped \% matches a literal percent sign, so only "Açúcar 50%"
    // counts.
    QSqlQuery l =
        b->executa(QStringLiteral("select count(*) from tabest1 where ") +
                       d.comparaSemAcento(QStringLiteral("produto"), QStringLiteral(":p"), true),
                   {{QStringLiteral("p"), QStringLiteral("%acucar 50\\%%")}});
    QVERIFY(l.next());
    QCOMPARE(l.value(0).toInt(), 1);
}

void TesteDialeto::somenteDigitos() {
    QFETCH(Motor, motor);
    LogTeste log;
    auto b = novaLoja(motor, log.pasta());
    // Only codes made of digits alone pass. "1e5", "1.5", "-3" and " 7" each hold a non-digit, and
    // "" holds no digit at all. The result is sorted as text, so "000123" comes before "42".
    for (const char* c : {"000123", "1e5", "1.5", "", "-3", "42", " 7"})
        b->executa(QStringLiteral("insert into tabcli(codigo, nome) values(:c, 'x')"),
                   {{QStringLiteral("c"), QString::fromUtf8(c)}});
    QSqlQuery q = b->executa(QStringLiteral("select codigo from tabcli where ") +
                             b->dialeto().somenteDigitos(QStringLiteral("codigo")) +
                             QStringLiteral(" order by codigo"));
    QStringList achados;
    while (q.next()) achados << q.value(0).toString();
    QCOMPARE(achados, QStringList({QStringLiteral("000123"), QStringLiteral("42")}));
}

// Money keeps four decimals exactly, also when the server adds it up.
void TesteDialeto::dinheiroEData() {
    QFETCH(Motor, motor);
    LogTeste log;
    auto b = novaLoja(motor, log.pasta());
    const Dialeto& d = b->dialeto();
    const QDateTime quando(QDate(2026, 12, 13), QTime(23, 59, 59));
    const qint64 id = b->insereComIdentidade(
        QStringLiteral("insert into tabcr1(valor, divida, vencimento) values(:v, :d, :w)"),
        {{QStringLiteral("v"),
          d.valorDinheiro(Dinheiro::deTexto(QStringLiteral("33.3333")).value())},
         {QStringLiteral("d"), d.valorDinheiro(Dinheiro::deTexto(QStringLiteral("0.1")).value())},
         {QStringLiteral("w"), d.valorDataHora(quando)}});
    // 0.1 plus 0.2 twice, added on the server, must give exactly 0.5000.
    for (int i = 0; i < 2; ++i)
        b->executa(QStringLiteral("update tabcr1 set divida=divida+:v where controle=:c"),
                   {{QStringLiteral("v"),
                     d.valorDinheiro(Dinheiro::deTexto(QStringLiteral("0.2")).value())},
                    {QStringLiteral("c"), id}});
    QSqlQuery q =
        b->executa(QStringLiteral("select valor, divida, vencimento from tabcr1 where controle=:c"),
                   {{QStringLiteral("c"), id}});
    QVERIFY(q.next());
    QCOMPARE(d.leDinheiro(q.value(0)).paraTexto(), QStringLiteral("33.3333"));
    QCOMPARE(d.leDinheiro(q.value(1)).paraTexto(), QStringLiteral("0.5000"));
    QCOMPARE(d.leDataHora(q.value(2)), quando);
    // valorData of the following day compares after the stored 23:59:59, so no row is counted.
    QSqlQuery depois =
        b->executa(QStringLiteral("select count(*) from tabcr1 where vencimento >= :a"),
                   {{QStringLiteral("a"), d.valorData(QDate(2026, 12, 14))}});
    QVERIFY(depois.next());
    QCOMPARE(depois.value(0).toInt(), 0);
}

void TesteDialeto::transacaoDesfeita() {
    QFETCH(Motor, motor);
    LogTeste log;
    auto b = novaLoja(motor, log.pasta());
    // The second insert throws before confirma. Leaving the scope unconfirmed must undo the first
    // insert and close the transaction.
    try {
        Transacao t(*b);
        b->executa(QStringLiteral("insert into tabest7(recebimento,fixo) values('X',1)"));
        b->executa(QStringLiteral("insert into tabela_que_nao_existe values(1)"));
        t.confirma();
        QFAIL("the bad statement must throw");
    } catch (const ErroBanco& e) {
        QVERIFY(!e.texto().isEmpty());
    }
    QVERIFY(!b->emTransacao());
    QSqlQuery q = b->executa(QStringLiteral("select count(*) from tabest7 where recebimento='X'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
}

void TesteDialeto::dinheiroEmTexto_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<QString>("tela");
    // servidor is the value with a point and four decimals; tela has a comma and two decimals. An
    // empty servidor means refused.
    QTest::newRow("inteiro") << "12"
                             << "12.0000"
                             << "12,00";
    QTest::newRow("virgula") << "0,1"
                             << "0.1000"
                             << "0,10";
    QTest::newRow("quatro casas") << "33.3333"
                                  << "33.3333"
                                  << "33,33";
    QTest::newRow("quinta casa arredonda") << "1.00005"
                                           << "1.0001"
                                           << "1,00";
    QTest::newRow("meio centavo") << "2.005"
                                  << "2.0050"
                                  << "2,01";
    QTest::newRow("negativo") << "-0.0049"
                              << "-0.0049"
                              << "0,00";
    QTest::newRow("invalido") << "1.234,56"
                              << ""
                              << "";
    QTest::newRow("vazio") << ""
                           << ""
                           << "";
}

void TesteDialeto::dinheiroEmTexto() {
    QFETCH(QString, texto);
    QFETCH(QString, servidor);
    const auto d = Dinheiro::deTexto(texto);
    QCOMPARE(d.has_value(), !servidor.isEmpty());
    if (!d) return;
    QCOMPARE(d->paraTexto(), servidor);
    QTEST(d->paraTextoBR(), "tela");
}

QTEST_GUILESS_MAIN(TesteDialeto)
#include "tst_dialeto.moc"
