/*
 * Tests how payment-form ids are found in tabest7 and added to it. It covers name matching that
 * ignores case, accents and outer blanks, and the ids PegaLkReceb puts into formasRecebimento()
 * for each seeded table. It also covers GaranteFormaRecebimento when four connections call it at
 * once. cenarios seeds tabest7 directly, runs PegaLkReceb twice, and checks the shared structure,
 * the row count, the fixo flags and the log lines. partidaSimultanea repeats the race eight times.
 * Each case builds a fresh store through novaLoja inside a LogTeste folder.
 */
#include "backoffice/FormasRecebimento.h"
#include "support/ConexoesParalelas.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include <QSqlQuery>
#include <QTest>
#include <array>

using namespace emissor;
using namespace emissor::teste;

class TesteFormasRecebimento : public QObject {
    Q_OBJECT
private slots:
    void nomes_data();
    void nomes();
    void cenarios_data();
    void cenarios();
    void partidaSimultanea_data() { adicionaMotores(); }
    void partidaSimultanea();
};

// Missing accents or cedilla, upper case and outer blanks do not make names different. A name is
// not equal to a longer one that starts with it: "Cartão" differs from "Cartão de crédito".
void TesteFormasRecebimento::nomes_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("iguais");
    QTest::newRow("sem acento") << "Cartao"
                                << "cartão" << true;
    QTest::newRow("maiusculas") << "CARTÃO"
                                << "Cartao" << true;
    QTest::newRow("brancos") << " cartão de débito "
                             << "Cartão de débito" << true;
    QTest::newRow("cedilha") << "COBRANCA BANCARIA"
                             << "Cobrança Bancária" << true;
    QTest::newRow("outro") << "Cartão"
                           << "Cartão de crédito" << false;
}

void TesteFormasRecebimento::nomes() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QTEST(MesmoNomeRecebimento(a, b), "iguais");
}

// Each row: the tabest7 rows ("name|fixo" separated by ";"), then the ids expected
// (ids are the row positions, 1-based, or "novo" for a row the registry creates).
void TesteFormasRecebimento::cenarios_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<int>("credito");
    QTest::addColumn<int>("debito");
    QTest::addColumn<int>("cheque");
    QTest::addColumn<int>("troca");  // -1: created by the registry
    QTest::addColumn<int>("pix");    // -1: created by the registry
    for (Motor m : motoresDeTeste()) {
        const char* n = m == Motor::Sqlite ? "sqlite" : "postgresql";
        // Credit goes to "Cartão de crédito" whichever position it has: 2 here, 1 in the next row.
        // The plain "Cartao" row is taken for neither credit nor debit.
        QTest::addRow("%s cartao antes", n)
            << m << QStringList{"Cartao|1", "Cartão de crédito|1"} << 2 << 0 << 0 << -1 << -1;
        QTest::addRow("%s cartao depois", n)
            << m << QStringList{"Cartão de crédito|1", "Cartao|1"} << 1 << 0 << 0 << -1 << -1;
        // A lower-case name with a trailing blank is still found as debit.
        QTest::addRow("%s debito minusculo", n)
            << m << QStringList{"cartão de débito |1"} << 0 << 1 << 0 << -1 << -1;
        // "troca" is found at position 1 although its fixo is 0; PIX is found at 2. No row is
        // created.
        QTest::addRow("%s troca nao fixa", n)
            << m << QStringList{"troca|0", "PIX|1"} << 0 << 0 << 0 << 1 << 2;
        // With two equal cheque rows, the first one, position 1, is expected.
        QTest::addRow("%s dois cheques", n)
            << m << QStringList{"Cheque|1", "Cheque|1"} << 0 << 0 << 1 << -1 << -1;
        // On an empty table all three ids are 0, and both Troca and PIX are created.
        QTest::addRow("%s vazia", n) << m << QStringList{} << 0 << 0 << 0 << -1 << -1;
    }
}

void TesteFormasRecebimento::cenarios() {
    QFETCH(Motor, motor);
    QFETCH(QStringList, linhas);
    LogTeste log;
    auto banco = novaLoja(motor, log.pasta());
    banco->executa(QStringLiteral("delete from tabest7"));
    QList<qint64> ids;
    for (const QString& l : linhas) {
        const QStringList p = l.split(QLatin1Char('|'));
        ids << banco->insereComIdentidade(
            QStringLiteral("insert into tabest7(recebimento,fixo) values(:n,:f)"),
            {{QStringLiteral("n"), p.at(0)}, {QStringLiteral("f"), p.at(1).toInt()}});
    }
    // Turns a 1-based position into the identity inserted for it. Zero and the -1 markers give 0.
    // For example, credito 2 reads ids[1].
    auto id = [&](int posicao) { return posicao > 0 ? int(ids.at(posicao - 1)) : 0; };
    PegaLkReceb(*banco);
    const TFormasRecebimento& f = formasRecebimento();
    QFETCH(int, credito);
    QFETCH(int, debito);
    QFETCH(int, cheque);
    QFETCH(int, troca);
    QFETCH(int, pix);
    QCOMPARE(f.LkRecebCartaoCredito, id(credito));
    QCOMPARE(f.LkRecebCartaoDebito, id(debito));
    QCOMPARE(f.LkRecebCheque, id(cheque));

    // Created rows are new system rows, logged with their id; found ones are marked fixo=1.
    const int novas = (troca < 0) + (pix < 0);
    QSqlQuery q = banco->executa(QStringLiteral("select count(*) from tabest7"));
    q.next();
    QCOMPARE(q.value(0).toInt(), int(ids.size()) + novas);
    if (troca > 0) QCOMPARE(f.LkRecebTroca, id(troca));
    if (pix > 0) QCOMPARE(f.LkRecebPIX, id(pix));
    // Found rows must also end with fixo=1, as "troca|0" shows. The "Foi inserido" log line must
    // appear exactly when the row was created.
    for (const auto& [nome, valor] : {std::pair{QStringLiteral("Troca"), f.LkRecebTroca},
                                      std::pair{QStringLiteral("PIX"), f.LkRecebPIX}}) {
        QVERIFY(valor > 0);
        QSqlQuery r = banco->executa(QStringLiteral("select fixo from tabest7 where controle=:c"),
                                     {{QStringLiteral("c"), valor}});
        QVERIFY(r.next());
        QCOMPARE(r.value(0).toInt(), 1);
        const bool criada = (nome == QLatin1String("Troca") ? troca : pix) < 0;
        QCOMPARE(
            log.mensagens().contains(QStringLiteral("Foi inserido \"%1\" em TabEst7 - Controle: %2")
                                         .arg(nome)
                                         .arg(valor)),
            criada);
    }
    // A second run finds the rows it made and creates nothing.
    PegaLkReceb(*banco);
    QSqlQuery q2 = banco->executa(QStringLiteral("select count(*) from tabest7"));
    q2.next();
    QCOMPARE(q2.value(0).toInt(), int(ids.size()) + novas);
}

// Four checkouts starting at once on a store without "Troca" and "PIX": one row of each, and
// every checkout gets its id.
void TesteFormasRecebimento::partidaSimultanea() {
    QFETCH(Motor, motor);
    LogTeste log;
    auto banco = novaLoja(motor, log.pasta());
    constexpr int kCaixas = 4;
    // Eight rounds give the race several chances. Each round deletes both rows first, so all four
    // callers start from none.
    for (int rodada = 0; rodada < 8; ++rodada) {
        banco->executa(QStringLiteral("delete from tabest7 where recebimento in ('Troca','PIX')"));
        std::array<int, kCaixas> trocas{}, pixs{};
        // Each call gets its own connection and index, and writes only its own slot of the arrays.
        // Any errors come back as text.
        const QStringList erros = emParalelo(*banco, kCaixas, [&](BancoDados& b, int i) {
            trocas[i] = GaranteFormaRecebimento(b, QStringLiteral("Troca"));
            pixs[i] = GaranteFormaRecebimento(b, QStringLiteral("PIX"));
        });
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('\n'))));
        // For each name, exactly one row must exist. The id every caller got must equal that row's
        // controle.
        for (const char* nome : {"Troca", "PIX"}) {
            QSqlQuery q = banco->executa(
                QStringLiteral("select count(*), min(controle) from tabest7 where recebimento=:n"),
                {{QStringLiteral("n"), QString::fromLatin1(nome)}});
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 1);
            const auto& ids = qstrcmp(nome, "PIX") == 0 ? pixs : trocas;
            for (int id : ids) QCOMPARE(id, q.value(1).toInt());
        }
    }
}

QTEST_GUILESS_MAIN(TesteFormasRecebimento)
#include "tst_formasrecebimento.moc"
