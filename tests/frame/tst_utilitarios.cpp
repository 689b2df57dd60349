/*
 * These tests cover small text and number helpers: keeping only digits, repeating a text,
 * left-padding with zeros, and adding one to a numeric string of any length. IncStringNum returns
 * a Resultado that carries either the new text or an error message. The centimetre and pixel
 * conversions take their scale from an image's dots per meter on the chosen axis.
 */
#include "frame/Utilitarios.h"

#include <QImage>
#include <QTest>
#include <limits>

using namespace emissor;

class TesteUtilitarios : public QObject {
    Q_OBJECT
private slots:
    void somenteNumeros_data();
    void somenteNumeros();
    void repeteTexto();
    void completaZeros_data();
    void completaZeros();
    void incStringNum_data();
    void incStringNum();
    void centimetros();
};

void TesteUtilitarios::somenteNumeros_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("digitos");
    QTest::newRow("cnpj") << "12.345.678/0001-95"
                          << "12345678000195";
    QTest::newRow("cep") << "01310-100"
                         << "01310100";
    QTest::newRow("sem digitos") << "abc"
                                 << "";
    // Only the ASCII digits 0 to 9 are kept. The two digits from another script are dropped,
    // leaving just "3".
    QTest::newRow("digitos de outra escrita") << QStringLiteral("١٢3") << "3";
}

void TesteUtilitarios::somenteNumeros() {
    QFETCH(QString, texto);
    QTEST(SomenteNumeros(texto), "digitos");
}

void TesteUtilitarios::repeteTexto() {
    QCOMPARE(RepeteTexto(QStringLiteral("-="), 3), QStringLiteral("-=-=-="));
    // A zero or negative count gives an empty string.
    QCOMPARE(RepeteTexto(QStringLiteral("x"), 0), QString());
    QCOMPARE(RepeteTexto(QStringLiteral("x"), -2), QString());
}

// The width is only a minimum, so longer numbers are not cut. The sign is dropped: -5 at width 3
// becomes "005". The smallest qint64 has a magnitude one past the largest positive value, yet it
// still prints in full without its sign.
void TesteUtilitarios::completaZeros_data() {
    QTest::addColumn<qint64>("valor");
    QTest::addColumn<int>("largura");
    QTest::addColumn<QString>("texto");
    QTest::newRow("dois digitos") << qint64(7) << 2 << "07";
    QTest::newRow("seis") << qint64(123) << 6 << "000123";
    QTest::newRow("mais largo nao corta") << qint64(1000) << 3 << "1000";
    QTest::newRow("negativo sem sinal") << qint64(-5) << 3 << "005";
    QTest::newRow("menor de 64 bits")
        << std::numeric_limits<qint64>::min() << 1 << "9223372036854775808";
}

void TesteUtilitarios::completaZeros() {
    QFETCH(qint64, valor);
    QFETCH(int, largura);
    QTEST(CompletaZeros(valor, largura), "texto");
}

// The width is kept with leading zeros ("0099" becomes "0100") and grows by one digit only on a
// carry out ("999" becomes "1000"). Twenty nines become a 1 followed by twenty zeros, which is
// beyond the 64-bit range. An empty text gives an empty result with no error, while a letter or a
// minus sign is an error.
void TesteUtilitarios::incStringNum_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("seguinte");  // empty with an error expected: see "erro"
    QTest::addColumn<bool>("erro");
    QTest::newRow("mantem largura") << "000123"
                                    << "000124" << false;
    QTest::newRow("vai um") << "0999"
                            << "1000" << false;
    QTest::newRow("cresce") << "999"
                            << "1000" << false;
    QTest::newRow("nove") << "9"
                          << "10" << false;
    QTest::newRow("0099") << "0099"
                          << "0100" << false;
    QTest::newRow("doze digitos") << "000000000009"
                                  << "000000000010" << false;
    QTest::newRow("quinze digitos") << "000000000000999"
                                    << "000000000001000" << false;
    QTest::newRow("alem de 64 bits") << "99999999999999999999"
                                     << "100000000000000000000" << false;
    QTest::newRow("vazio") << ""
                           << "" << false;
    QTest::newRow("letra") << "12a"
                           << "" << true;
    QTest::newRow("sinal") << "-1"
                           << "" << true;
}

void TesteUtilitarios::incStringNum() {
    QFETCH(QString, texto);
    QFETCH(bool, erro);
    const Resultado<QString> r = IncStringNum(texto);
    QCOMPARE(!r.ok(), erro);
    if (erro) {
        // The error message quotes the input text as given.
        QCOMPARE(r.erro(), QStringLiteral("O número ") + texto +
                               QStringLiteral(" é inválido - Não foi possível realizar a soma "
                                              "(rotina IncStringNum)"));
        return;
    }
    QTEST(r.valor(), "seguinte");
}

// 2.54 cm is one inch: the device's dots per inch on each axis.
void TesteUtilitarios::centimetros() {
    // 11811 dots per meter times 0.0254 is about 299.9994, and 7874 times 0.0254 is about
    // 199.9996. So 2.54 cm gives 300 px horizontally and 200 px vertically.
    QImage imagem(10, 10, QImage::Format_RGB32);
    imagem.setDotsPerMeterX(11811);  // 300 dpi
    imagem.setDotsPerMeterY(7874);   // 200 dpi
    QCOMPARE(CmParaPixels(2.54, imagem, QStringLiteral("X")), 300);
    QCOMPARE(CmParaPixels(2.54, imagem, QStringLiteral("Y")), 200);
    // 1 cm on the vertical axis is 7874 / 100 = 78.74 px, which rounds to 79.
    QCOMPARE(CmParaPixels(1.0, imagem, QStringLiteral("x")), 79);  // any other value: vertical
    // Converting 300 px back to centimetres on the horizontal axis returns about 2.54.
    QVERIFY(qAbs(PixelsParaCm(300, imagem, QStringLiteral("X")) - 2.54) < 0.01);
}

QTEST_GUILESS_MAIN(TesteUtilitarios)
#include "tst_utilitarios.moc"
