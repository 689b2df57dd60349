/*
 * Fixes CifraTexto's output format and its refusals. A known vector pins the exact cipher text,
 * and round trips over varied texts and keys check that deciphering restores the input. Damaged
 * cipher texts must give no value. The format is an eight-character header followed by two
 * characters per input character. recusas_data builds most of its bad inputs from one good cipher
 * text of "loja" under key "AB", so each row differs from a valid text in a single way.
 */
#include "frame/CifraTexto.h"

#include <QTest>

using namespace emissor;

class TesteCifraTexto : public QObject {
    Q_OBJECT
private slots:
    void vetorConhecido();
    void idaEVolta_data();
    void idaEVolta();
    void recusas_data();
    void recusas();
};

// "a" (0x61) XOR the key's last character "B" (0x42) is 0x23; the sum is '2'*1 + '3'*2 = 0x98.
void TesteCifraTexto::vetorConhecido() {
    // The expected text splits into the header "00000098", which is the sum as eight zero-padded
    // hex digits, and the payload "23", which is the one ciphered byte in hex.
    QCOMPARE(CifraTexto(QStringLiteral("a"), DirecaoCifra::Cifrar, QStringLiteral("AB")).value(),
             QStringLiteral("0000009823"));
    QCOMPARE(CifraTexto(QStringLiteral("0000009823"), DirecaoCifra::Decifrar, QStringLiteral("AB"))
                 .value(),
             QStringLiteral("a"));
}

void TesteCifraTexto::idaEVolta_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("chave");
    QTest::newRow("servidor") << "srv-loja\\SQLEXPRESS,1433"
                              << "K0v4#V3ld4r!Cnx@2024$Emissor&SQL";
    QTest::newRow("acentos") << "Senha çãé ÿ"
                             << "chave";
    // Ninety-seven characters against a three-character key, so the text runs well past the key's
    // length and must still round-trip.
    QTest::newRow("texto maior que a chave") << QString(97, QLatin1Char('x')) << "abc";
    QTest::newRow("um caractere") << "Z"
                                  << "k";
    // The byte values next to both ends of the range and on either side of 0x7F/0x80.
    QTest::newRow("bytes baixos") << QString::fromLatin1("\x01\x7f\x80\xff") << "chave";
}

void TesteCifraTexto::idaEVolta() {
    QFETCH(QString, texto);
    QFETCH(QString, chave);
    const auto cifrado = CifraTexto(texto, DirecaoCifra::Cifrar, chave);
    QVERIFY(cifrado.has_value());
    // For example, "a" gives 8 + 1 * 2 = 10 characters, which matches "0000009823".
    QCOMPARE(cifrado->size(), 8 + texto.size() * 2);
    // Guards against a result that merely passes the text through.
    QVERIFY(*cifrado != texto);
    QCOMPARE(CifraTexto(*cifrado, DirecaoCifra::Decifrar, chave).value(), texto);
}

void TesteCifraTexto::recusas_data() {
    QTest::addColumn<QString>("texto");
    const QString bom =
        CifraTexto(QStringLiteral("loja"), DirecaoCifra::Cifrar, QStringLiteral("AB")).value();
    QTest::newRow("vazio") << QString();
    // A header with no payload at all is refused.
    QTest::newRow("oito caracteres") << QStringLiteral("00000000");
    // An odd length cannot be split into two-digit hex pairs after the header.
    QTest::newRow("tamanho impar") << bom + QLatin1Char('0');
    // The payload is intact but the header no longer matches its sum.
    QTest::newRow("soma errada") << QStringLiteral("00000001") + bom.mid(8);
    // The header is intact but the first payload pair is changed, so the stored sum no longer fits
    // the payload.
    QTest::newRow("carga alterada") << bom.left(8) + QStringLiteral("FF") + bom.mid(10);
    QTest::newRow("nao hexadecimal") << bom.left(8) + QStringLiteral("ZZ") + bom.mid(10);
    // The text is shorter than the eight-character header itself.
    QTest::newRow("curto") << QStringLiteral("0123");
}

void TesteCifraTexto::recusas() {
    QFETCH(QString, texto);
    // Every row uses key "AB", the key the good text was made with, so each refusal comes from the
    // format and not from a wrong key.
    QVERIFY(!CifraTexto(texto, DirecaoCifra::Decifrar, QStringLiteral("AB")).has_value());
}

QTEST_GUILESS_MAIN(TesteCifraTexto)
#include "tst_cifratexto.moc"
