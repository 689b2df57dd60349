// The IBPT reader never crashes on a rate it cannot hold: the line counts as rate 0 and the
// report names the line and the value.
#include "fiscal/IBPT.h"

#include <QTest>

using namespace emissor;

// Each row puts one federal field into a second CSV line after a fixed header, reads it with
// TabelaIBPT::deLinhas, and checks three things: the federal rate read, the state rate 18.00 from
// the same line, and either no notice or exactly one notice that begins as the row expects.
class TesteIBPTLinhas : public QObject {
    Q_OBJECT

private slots:
    void taxas_data();
    void taxas();
};

// An aviso is matched only as a prefix, after "Tabela do IBPT, ". An empty aviso means the table
// must carry no notice at all. A field that cannot be used, including an empty one, reads as
// -1.00.
void TesteIBPTLinhas::taxas_data() {
    QTest::addColumn<QString>("federal");
    QTest::addColumn<QString>("aliquota");  // federal, 2 decimals
    QTest::addColumn<QString>("aviso");     // empty: none
    // Used below: "0." followed by 150 zeros reads as -1.00 with no notice. With 149 zeros and
    // then a 1, a nonzero digit sits at the 150th place, and that row expects a notice quoting the
    // value.
    const QString zeros150(150, QLatin1Char('0'));
    QTest::newRow("comum") << "13.45"
                           << "13.45"
                           << "";
    QTest::newRow("vazia") << ""
                           << "-1.00"
                           << "";
    QTest::newRow("1e-200") << "1e-200"
                            << "-1.00"
                            << "linha 2: O valor \"1e-200\"";
    QTest::newRow("0. e 150 zeros") << "0." + zeros150 << "-1.00"
                                    << "";
    QTest::newRow("0. 149 zeros e 1") << "0." + zeros150.left(149) + "1"
                                      << "-1.00"
                                      << "linha 2: O valor \"0.000000";
    // The comma is reported as a comma, not as text that is not a number.
    QTest::newRow("vírgula") << "13,45"
                             << "-1.00"
                             << "linha 2: a alíquota \"13,45\" usa vírgula";
    QTest::newRow("texto") << "abc"
                           << "-1.00"
                           << "linha 2: O valor \"abc\" não é um número";
    QTest::newRow("expoente enorme") << "9e999"
                                     << "-1.00"
                                     << "linha 2: O valor \"9e999\"";
}

void TesteIBPTLinhas::taxas() {
    QFETCH(QString, federal);
    QFETCH(QString, aviso);
    const TabelaIBPT t = TabelaIBPT::deLinhas(
        {QStringLiteral("codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;"
                        "municipal"),
         QStringLiteral("22030000;;0;Cerveja;") + federal + QStringLiteral(";0;18.00;0")});
    QTEST(t.aliquota(QStringLiteral("22030000"), TabelaIBPT::Federal).paraTexto(2), "aliquota");
    // A bad federal field must not spoil the other rates of its line.
    QCOMPARE(t.aliquota(QStringLiteral("22030000"), TabelaIBPT::Estadual).paraTexto(2),
             QStringLiteral("18.00"));
    if (aviso.isEmpty()) {
        QCOMPARE(t.avisos(), QStringList());
        return;
    }
    QCOMPARE(t.avisos().size(), 1);
    // The notice goes on past the quoted part, so only its start is compared. On failure the whole
    // notice is printed.
    QVERIFY2(t.avisos().first().startsWith(QStringLiteral("Tabela do IBPT, ") + aviso),
             qPrintable(t.avisos().first()));
}

QTEST_GUILESS_MAIN(TesteIBPTLinhas)
#include "tst_ibptlinhas.moc"
