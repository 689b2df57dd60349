// The simulator's access key and its check digit, held to published keys. The mod-11 remainders
// 0 and 1 (check digit 0) come up in about one key in ten, so tests on random keys miss them:
// the table names each key's remainder.
#include "sat/Documentos.h"

#include <QTest>

#include <stdexcept>

namespace {

// Sum of the first 43 digits weighted 2..9 from the right, mod 11: written here on its own.
int resto(const QString& chave) {
    int soma = 0, peso = 2;
    for (qsizetype i = 42; i >= 0; --i) {
        soma += chave.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    return soma % 11;
}

std::string parte(const QString& chave, int inicio, int tamanho) {
    return chave.mid(inicio, tamanho).toStdString();
}

}  // namespace

class TesteSatSimChave : public QObject {
    Q_OBJECT
private slots:
    void digito_data();
    void digito();
    void montaChave_data() { digito_data(); }
    void montaChave();
    void partesInvalidas_data();
    void partesInvalidas();
};

void TesteSatSimChave::digito_data() {
    QTest::addColumn<QString>("chave");
    QTest::addColumn<int>("resto");
    const QList<QPair<const char*, int>> chaves{
        {"35150761099008000141599000026310000100500297", 4},
        {"35150908723218000186599000040190000378585470", 1},
        {"35150908723218000186599000040190000360539948", 3},
        {"35161261099008000141599000026310003024947916", 5},
        {"35161261099008000141599000026310003038725260", 0},
        {"35170553485215000106599000099320004901164463", 8},
        {"35170553485215000106599000099320004919676040", 0},
        {"35200911111111111111591234567890001071072281", 10},
        {"35240608723218000186599000040190001233456788", 3},
        {"35240608723218000186599000040190001247162536", 5}};
    for (const auto& [chave, r] : chaves)
        QTest::addRow("resto %d %s", r, chave) << QString::fromLatin1(chave) << r;
}

// 11 minus the remainder; remainders 0 and 1 give 0, never a two-digit "digit".
void TesteSatSimChave::digito() {
    QFETCH(QString, chave);
    QFETCH(int, resto);
    QCOMPARE(::resto(chave), resto);
    QCOMPARE(satsim::digitoChave(chave.left(43).toStdString()), chave.right(1).toInt());
}

// The 44 digits from the parts the CF-e's ide holds, the check digit appended.
void TesteSatSimChave::montaChave() {
    QFETCH(QString, chave);
    const satsim::PartesChave p{parte(chave, 0, 2),  parte(chave, 2, 4),  parte(chave, 6, 14),
                                parte(chave, 22, 9), parte(chave, 31, 6), parte(chave, 37, 6)};
    QCOMPARE(QString::fromStdString(satsim::montaChave(p)), chave);
}

void TesteSatSimChave::partesInvalidas_data() {
    QTest::addColumn<QString>("nCFe");
    QTest::newRow("curto") << "12345";
    QTest::newRow("longo") << "1234567";
    QTest::newRow("letra") << "00012A";
}

void TesteSatSimChave::partesInvalidas() {
    QFETCH(QString, nCFe);
    const satsim::PartesChave p{"35",    "2406", "08723218000186", "900004019", nCFe.toStdString(),
                                "345678"};
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, satsim::montaChave(p));
}

QTEST_GUILESS_MAIN(TesteSatSimChave)
#include "tst_satsim_chave.moc"
