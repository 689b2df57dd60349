// Exact decimals never crash: a text with more digits or decimals than the type holds is
// refused with a message naming it, and no arithmetic step divides by zero or overflows.
#include "frame/DecimalExato.h"

#include <QTest>

#include <limits>

using namespace emissor;

class TesteDecimalLimites : public QObject {
    Q_OBJECT

private slots:
    void leTexto_data();
    void leTexto();
    void contasNosExtremos_data();
    void contasNosExtremos();
    void escalaGrandeDeUnidades();
};

// An empty valor means the text must be refused, and motivo is text the error must contain. The
// rows show three limits: at most 18 decimals, at most 18 significant integer digits, and a value
// that fits in qint64. Trailing integer zeros count as scale, not digits, so a 19-digit number
// ending in ten zeros passes while "1234567890123456789" does not.
void TesteDecimalLimites::leTexto_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("valor");  // with 12 decimals; empty: refused
    QTest::addColumn<QString>("motivo");
    const QString zeros150(150, QLatin1Char('0'));
    const QString recusa = QStringLiteral("demais");
    QTest::newRow("1e-200") << "1e-200"
                            << "" << recusa;
    QTest::newRow("1e-999") << "1e-999"
                            << "" << recusa;
    // Trailing zeros after the point cost nothing however many there are. A 1 after 149 zeros,
    // however, needs 150 decimals and is refused.
    QTest::newRow("0. e 150 zeros") << "0." + zeros150 << "0.000000000000"
                                    << "";
    QTest::newRow("1. e 150 zeros") << "1." + zeros150 << "1.000000000000"
                                    << "";
    QTest::newRow("0. 149 zeros e 1") << "0." + zeros150.left(149) + "1"
                                      << "" << recusa;
    // One followed by 150 zeros is far beyond qint64.
    QTest::newRow("1 seguido de 150 zeros") << "1" + zeros150 << "" << recusa;
    // 100e-20 is 1e-18, within 18 decimals. Printed with 12 decimals it shows as zero.
    QTest::newRow("100e-20 são 18 casas") << "100e-20"
                                          << "0.000000000000"
                                          << "";
    // Eighteen decimals are accepted and printed rounded to 12; the thirteenth digit here is 3, so
    // the value rounds down.
    QTest::newRow("18 casas arredondam") << "0.123456789012345678"
                                         << "0.123456789012"
                                         << "";
    QTest::newRow("19 casas") << "0.1234567890123456789"
                              << "" << recusa;
    QTest::newRow("18 algarismos") << "123456789012345678"
                                   << "123456789012345678.000000000000"
                                   << "";
    QTest::newRow("19 algarismos") << "1234567890123456789"
                                   << "" << recusa;
    QTest::newRow("zeros à direita são escala") << "7314321480000000000"
                                                << "7314321480000000000.000000000000"
                                                << "";
    QTest::newRow("1e18") << "1e18"
                          << "1000000000000000000.000000000000"
                          << "";
    QTest::newRow("1e19") << "1e19"
                          << "" << recusa;
    QTest::newRow("9e18") << "9e18"
                          << "9000000000000000000.000000000000"
                          << "";
    QTest::newRow("9.3e18 passa do int64") << "9.3e18"
                                           << "" << recusa;
    QTest::newRow("1e-999 negativo") << "-1e-999"
                                     << "" << recusa;
    QTest::newRow("zero com expoente enorme") << "0e-999"
                                              << "0.000000000000"
                                              << "";
    QTest::newRow("algarismos árabes") << QStringLiteral("١٢") << ""
                                       << "não é um número";
    QTest::newRow("vazio") << ""
                           << ""
                           << "não é um número";
    QTest::newRow("só ponto") << "."
                              << ""
                              << "não é um número";
}

void TesteDecimalLimites::leTexto() {
    QFETCH(QString, texto);
    QFETCH(QString, valor);
    QFETCH(QString, motivo);
    const Resultado<DecimalExato> r = DecimalExato::leTexto(texto);
    QCOMPARE(r.ok(), !valor.isEmpty());
    // deTexto must accept exactly what leTexto accepts.
    QCOMPARE(DecimalExato::deTexto(texto).has_value(), r.ok());
    if (r) {
        QCOMPARE(r->paraTexto(12), valor);
        return;
    }
    // The message must name the reason and quote the first 40 characters of the input, and stay
    // under 200 characters, so the 150-zero inputs are cut off in it.
    QVERIFY2(r.erro().contains(motivo), qPrintable(r.erro()));
    QVERIFY2(r.erro().contains(texto.left(40)), qPrintable(r.erro()));
    QVERIFY2(r.erro().size() < 200, qPrintable(r.erro()));
}

void TesteDecimalLimites::contasNosExtremos_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("quociente");  // a / b with 12 decimals, ABNT
    // The true quotient, near 1e30, cannot be held, so the result is the qint64 maximum as its
    // integer part, with the sign kept.
    QTest::newRow("máximo por mínimo satura") << "999999999999999999"
                                              << "0.000000000001"
                                              << "9223372036854775807.000000000000";
    QTest::newRow("negativo máximo por mínimo satura") << "-999999999999999999"
                                                       << "0.000000000001"
                                                       << "-9223372036854775807.000000000000";
    QTest::newRow("mínimo por máximo") << "0.000000000001"
                                       << "999999999999999999"
                                       << "0.000000000000";
    QTest::newRow("um terço") << "1"
                              << "3"
                              << "0.333333333333";
    // Dividing by zero gives zero, not an error.
    QTest::newRow("por zero é zero") << "5"
                                     << "0"
                                     << "0.000000000000";
}

// The quotient; the sum, difference and product of the same pair must not crash either.
void TesteDecimalLimites::contasNosExtremos() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, quociente);
    const DecimalExato x = DecimalExato::leTexto(a).valor();
    const DecimalExato y = DecimalExato::leTexto(b).valor();
    const DecimalExato q = DecimalExato::divide(x, y, 12, RegraArredondamento::ABNT);
    QCOMPARE(q.paraTexto(12), quociente);
    // The product's sign must equal the product of the signs, and adding or subtracting a
    // non-negative y must not wrap around past x.
    QCOMPARE((x * y).sinal(), x.sinal() * y.sinal());
    QVERIFY((x + y) >= x || y.sinal() < 0);
    QVERIFY((x - y) <= x || y.sinal() < 0);
    // Asking for more decimals than kMaxCasas gives the same result as kMaxCasas.
    QCOMPARE(DecimalExato::divide(x, y, 200, RegraArredondamento::Sistema),
             DecimalExato::divide(x, y, DecimalExato::kMaxCasas, RegraArredondamento::Sistema));
}

// Units at any scale are held as the nearest value of at most kMaxCasas decimals.
void TesteDecimalLimites::escalaGrandeDeUnidades() {
    // A 1 scaled by 200 decimals is nearest to zero, held with no decimals. The same holds for the
    // qint64 maximum at 60 decimals.
    QCOMPARE(DecimalExato::de(1, 200), DecimalExato{});
    QCOMPARE(DecimalExato::de(1, 200).casas(), 0);
    QCOMPARE(DecimalExato::de(std::numeric_limits<qint64>::max(), 60).casas(), 0);
    // Dropping the thirteenth decimal takes 1.5e-12 and 2.5e-12 both to 2e-12, so halves go to the
    // even neighbour.
    QCOMPARE(DecimalExato::de(15, 13), DecimalExato::de(2, 12));
    QCOMPARE(DecimalExato::de(25, 13), DecimalExato::de(2, 12));
}

QTEST_GUILESS_MAIN(TesteDecimalLimites)
#include "tst_decimallimites.moc"
