// Adding a missing column, and telling a missing-column error from other errors.
#include "frame/ManutencaoBanco.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include <QTest>

using namespace emissor;
using namespace emissor::teste;

// Qt Test runs each slot once per row of its matching _data slot, and each row's values are read
// back with QFETCH or QTEST.
class TesteManutencaoBanco : public QObject {
    Q_OBJECT
private slots:
    void verificaCampo_data();
    void verificaCampo();
    void verificaCampoFalhaSemMostrar_data() { adicionaMotores(); }
    void verificaCampoFalhaSemMostrar();
    void erroCampoInexistente_data();
    void erroCampoInexistente();
};

// Each test motor gets two rows: a store whose TABLOG already has the IP column, and one without
// it. The same bool also serves as the expected return of VerificaCampo.
void TesteManutencaoBanco::verificaCampo_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<bool>("comColunaIP");
    for (Motor m : motoresDeTeste()) {
        QTest::addRow("%s coluna existe", nomeMotor(m)) << m << true;
        QTest::addRow("%s coluna falta", nomeMotor(m)) << m << false;
    }
}

// An existing column answers true and alters nothing; a missing one is added (logged) and
// answers false.
void TesteManutencaoBanco::verificaCampo() {
    QFETCH(Motor, motor);
    QFETCH(bool, comColunaIP);
    LogTeste log;
    RoteiroInstalado roteiro;
    // The third argument decides whether TABLOG starts out with the IP column, matching the row
    // names "coluna existe" and "coluna falta".
    auto banco = novaLoja(motor, log.pasta(), comColunaIP);

    QCOMPARE(VerificaCampo(*banco, QStringLiteral("TABLOG"), QStringLiteral("IP"),
                           QStringLiteral("varchar(45)")),
             comColunaIP);

    // The column must exist afterwards in both rows, so a false return here means "it was missing
    // and got added", not "it failed".
    QVERIFY(banco->colunaExiste(QStringLiteral("TABLOG"), QStringLiteral("IP")));
    const QStringList linhas = log.mensagens();
    // The first log line always announces the check, naming the field before the table.
    QCOMPARE(linhas.value(0),
             QStringLiteral("Verificando se o campo \"IP\" existe na tabela \"TABLOG\""));
    // Exactly one ALTER statement is logged when the column had to be added, and none when it was
    // already there.
    QCOMPARE(linhas.filter(QStringLiteral("alter table TABLOG add")).size(), comColunaIP ? 0 : 1);
    QVERIFY(roteiro->verificaSemPendencias());
}

// A column that cannot be added is logged, never shown.
void TesteManutencaoBanco::verificaCampoFalhaSemMostrar() {
    QFETCH(Motor, motor);
    LogTeste log;
    RoteiroInstalado roteiro;
    // This store has no "NaoExiste" table, so adding the column to it must fail.
    auto banco = novaLoja(motor, log.pasta());
    QVERIFY(!VerificaCampo(*banco, QStringLiteral("NaoExiste"), QStringLiteral("IP"),
                           QStringLiteral("varchar(45)")));
    // The failure leaves exactly one log line that starts with "ERRO: ".
    QCOMPARE(log.mensagens().filter(QRegularExpression(QStringLiteral("^ERRO: "))).size(), 1);
    // No message box was recorded, so the error went only to the log.
    QVERIFY(roteiro->caixas().isEmpty());
    QVERIFY(roteiro->verificaSemPendencias());
}

// Matching ignores case, including accented capitals, and ignores blanks around both the message
// and the column. Three wordings are recognised: the Portuguese server text, the English server
// text and the component's "Field ... not found". A different column, a missing table, a message
// with only one of the words, the PostgreSQL wording and an empty column name all answer false.
void TesteManutencaoBanco::erroCampoInexistente_data() {
    QTest::addColumn<QString>("erro");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<bool>("inexistente");
    QTest::newRow("servidor em português") << "Nome de coluna 'IP' inválido."
                                           << "IP" << true;
    QTest::newRow("servidor em inglês") << "Invalid column name 'IP'."
                                        << "IP" << true;
    QTest::newRow("campo do componente") << "Field 'IP' not found"
                                         << "IP" << true;
    QTest::newRow("capitais acentuadas") << "NOME DE COLUNA 'IP' INVÁLIDO."
                                         << "ip" << true;
    QTest::newRow("brancos em volta") << "  Field 'ip' not found  "
                                      << " IP " << true;
    QTest::newRow("outra coluna") << "Nome de coluna 'Fim' inválido."
                                  << "IP" << false;
    QTest::newRow("tabela inexistente") << "Invalid object name 'TABLOG'."
                                        << "IP" << false;
    QTest::newRow("só uma das palavras") << "Field 'IP' is read-only"
                                         << "IP" << false;
    QTest::newRow("redação do PostgreSQL") << "column \"ip\" of relation \"tablog\" does not exist"
                                           << "IP" << false;
    QTest::newRow("coluna vazia") << "Invalid column name ''."
                                  << "" << false;
}

void TesteManutencaoBanco::erroCampoInexistente() {
    QFETCH(QString, erro);
    QFETCH(QString, coluna);
    // QTEST compares the result with the row's "inexistente" column.
    QTEST(ErroCampoInexistente(erro, coluna), "inexistente");
}

QTEST_GUILESS_MAIN(TesteManutencaoBanco)
#include "tst_manutencaobanco.moc"
