// The access key's check digit against keys signed by SAT devices (among them remainders 0
// and 1, which a random key meets about once in ten), and the provisional key of a request.
#include "fiscal/ChaveAcesso.h"

#include <QTest>

using namespace emissor;

class TesteChaveAcesso : public QObject {
    Q_OBJECT
private slots:
    void digito_data();
    void digito();
    void provisoria_data();
    void provisoria();
};

void TesteChaveAcesso::digito_data() {
    QTest::addColumn<QString>("chave");
    // Keys of the simulator's and the extract's test data.
    QTest::newRow("resto 3") << QStringLiteral("35240608723218000186599000040190001233456788");
    QTest::newRow("resto 2") << QStringLiteral("35240608723218000186599001234560000441234569");
    // The remainders that give 0 (0 and 1) and the largest one, worked out by hand.
    QTest::newRow("resto 0") << QStringLiteral("35240608723218000186599001234560000400000040");
    QTest::newRow("resto 1") << QStringLiteral("35240608723218000186599001234560000400000130");
    QTest::newRow("resto 10") << QStringLiteral("35240608723218000186599001234560000400000091");
}

void TesteChaveAcesso::digito() {
    QFETCH(QString, chave);
    QCOMPARE(DigitoChaveAcesso(chave.left(43)), chave.right(1).toInt());
    QCOMPARE(DigitoChaveAcesso(chave.left(42)), -1);
    QCOMPARE(DigitoChaveAcesso(chave.left(42) + QLatin1Char('x')), -1);
}

void TesteChaveAcesso::provisoria_data() {
    QTest::addColumn<int>("codCidade");
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<int>("cNF");
    QTest::addColumn<QString>("comeco");  // the 43 digits before the check digit
    QTest::newRow("São Paulo") << 3550308 << QStringLiteral("08.723.218/0001-86") << 42
                               << QStringLiteral("3526120872321800018659000000000000000000042");
    QTest::newRow("sem município") << 0 << QStringLiteral("08723218000186") << 1234567
                                   << QStringLiteral("3526120872321800018659000000000000000234567");
    QTest::newRow("Rio de Janeiro")
        << 3304557 << QStringLiteral("08723218000186") << 7
        << QStringLiteral("3326120872321800018659000000000000000000007");
}

void TesteChaveAcesso::provisoria() {
    QFETCH(int, codCidade);
    QFETCH(QString, cnpj);
    QFETCH(int, cNF);
    QFETCH(QString, comeco);
    const QString chave = ChaveProvisoriaCFe(codCidade, QDate(2026, 12, 14), cnpj, cNF);
    QCOMPARE(chave.size(), 44);
    QCOMPARE(chave.left(43), comeco);
    QCOMPARE(chave.right(1).toInt(), DigitoChaveAcesso(chave.left(43)));
}

QTEST_GUILESS_MAIN(TesteChaveAcesso)
#include "tst_chaveacesso.moc"
