#include "frame/Utilitarios.h"

#include <QImage>
#include <QTest>

using namespace emissor;

class TesteUtilitarios : public QObject {
    Q_OBJECT
private slots:
    void somenteNumeros_data();
    void somenteNumeros();
    void repeteTexto();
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
    QTest::newRow("digitos de outra escrita") << QStringLiteral("١٢3") << "3";
}

void TesteUtilitarios::somenteNumeros() {
    QFETCH(QString, texto);
    QTEST(SomenteNumeros(texto), "digitos");
}

void TesteUtilitarios::repeteTexto() {
    QCOMPARE(RepeteTexto(QStringLiteral("-="), 3), QStringLiteral("-=-=-="));
    QCOMPARE(RepeteTexto(QStringLiteral("x"), 0), QString());
    QCOMPARE(RepeteTexto(QStringLiteral("x"), -2), QString());
}

// 2.54 cm is one inch: the device's dots per inch on each axis.
void TesteUtilitarios::centimetros() {
    QImage imagem(10, 10, QImage::Format_RGB32);
    imagem.setDotsPerMeterX(11811);  // 300 dpi
    imagem.setDotsPerMeterY(7874);   // 200 dpi
    QCOMPARE(CmParaPixels(2.54, imagem, QStringLiteral("X")), 300);
    QCOMPARE(CmParaPixels(2.54, imagem, QStringLiteral("Y")), 200);
    QCOMPARE(CmParaPixels(1.0, imagem, QStringLiteral("x")), 79);  // any other value: vertical
    QVERIFY(qAbs(PixelsParaCm(300, imagem, QStringLiteral("X")) - 2.54) < 0.01);
}

QTEST_GUILESS_MAIN(TesteUtilitarios)
#include "tst_utilitarios.moc"
