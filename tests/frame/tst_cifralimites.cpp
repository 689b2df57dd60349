// CifraTexto never ciphers what it cannot give back: the format has one byte per character.
#include "frame/CifraTexto.h"

#include <QTest>

using namespace emissor;

// Each text row must either be refused or come back unchanged, and a key made only of characters
// above one byte must still work both ways.
class TesteCifraLimites : public QObject {
    Q_OBJECT
private slots:
    void textoForaDoByte_data();
    void textoForaDoByte();
    void chaveForaDoByte();
};

// Rows pair a text with whether ciphering must give a value. Only the first row keeps every
// character within one byte (up to 0xFF), so it is the only row expected to be accepted.
void TesteCifraLimites::textoForaDoByte_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("aceito");
    QTest::newRow("latin-1 inteiro") << QString::fromLatin1("a\xe7\xff") << true;
    QTest::newRow("euro") << QStringLiteral("senha€") << false;
    // U+FFFD is the replacement character a decoder leaves for input it could not read. It lies
    // above 0xFF, so it is refused like any other wide character.
    QTest::newRow("caractere trocado na leitura") << QString(QChar(0xFFFD)) << false;
    QTest::newRow("ideograma") << QStringLiteral("中") << false;
    // The emoji is held in QString as a surrogate pair, and neither half fits in a byte.
    QTest::newRow("emoji") << QStringLiteral("a😀") << false;
}

void TesteCifraLimites::textoForaDoByte() {
    QFETCH(QString, texto);
    QFETCH(bool, aceito);
    const auto cifrado = CifraTexto(texto, DirecaoCifra::Cifrar, QStringLiteral("chave"));
    QCOMPARE(cifrado.has_value(), aceito);
    // Only accepted texts are deciphered with the same key, and they must come back exactly,
    // including bytes such as 0xE7 and 0xFF.
    if (cifrado)
        QCOMPARE(CifraTexto(*cifrado, DirecaoCifra::Decifrar, QStringLiteral("chave")).value(),
                 texto);
}

// The key's characters count by their low byte, the same both ways.
void TesteCifraLimites::chaveForaDoByte() {
    const QString chave = QStringLiteral("€中");
    const auto cifrado = CifraTexto(QStringLiteral("loja"), DirecaoCifra::Cifrar, chave);
    QVERIFY(cifrado.has_value());
    QCOMPARE(CifraTexto(*cifrado, DirecaoCifra::Decifrar, chave).value(), QStringLiteral("loja"));
}

QTEST_GUILESS_MAIN(TesteCifraLimites)
#include "tst_cifralimites.moc"
