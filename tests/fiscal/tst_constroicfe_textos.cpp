// Texts the Windows programs stored in their code page (Windows-1252 bytes, not UTF-8): the
// product's description and the customer's name and address reach the CF-e converted, never as
// replacement characters, on SQLite and on a PostgreSQL store of encoding SQL_ASCII (where a
// plain text select of such bytes fails). UTF-8 texts stay as they are.
#include "BancadaSAT.h"
#include "EsquemaLoja.h"
#include "PedidoTeste.h"
#include "backoffice/FormasRecebimento.h"
#include "support/InteracaoRoteiro.h"
#include "support/KovainiTeste.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include <QCoreApplication>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// Counts the PostgreSQL stores made in this process; with the process id it gives each store a
// name of its own, so rows and concurrent test runs never share a database.
int g_lojas = 0;

// Opens a connection under the given name and hands its ownership to the caller; a failure throws
// ErroBanco with the database and the driver's error instead of returning an unconnected object,
// which noCFe turns into a test failure through QVERIFY_THROWS_NO_EXCEPTION.
std::unique_ptr<BancoDados> conecta(const ParametrosBanco& p, const QString& nome) {
    auto b = std::make_unique<BancoDados>(nome);
    const Resultado<void> r = b->conecta(p);
    if (!r) throw ErroBanco(QStringLiteral("sem conexão com %1: %2").arg(p.banco, r.erro()));
    return b;
}

// SQLite as the tests make it; PostgreSQL in SQL_ASCII, as stores shared with the Windows
// programs were made, so that their bytes are kept as written.
std::unique_ptr<BancoDados> lojaLegada(Motor motor, const QString& pasta) {
    if (motor == Motor::Sqlite) return novaLoja(motor, pasta);
    const QString nome =
        QStringLiteral("legado_%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_lojas);
    // The admin connection is a temporary that lives only for this statement. template0 with the C
    // collation and ctype is used because the new database takes an encoding other than the server
    // default's.
    conecta(parametrosPg(QStringLiteral("postgres")), nome + QStringLiteral("_admin"))
        ->executa(QStringLiteral("create database %1 encoding 'SQL_ASCII' template template0 "
                                 "lc_collate 'C' lc_ctype 'C'")
                      .arg(nome));
    // A second connection, this time to the new database, named after it; only the schema is
    // created, so each row inserts all the data it needs itself.
    auto banco = conecta(parametrosPg(nome), nome);
    demo::CriaEsquema(*banco);
    return banco;
}

// The bytes as a literal of the engine: no driver conversion on the way in.
QString literal(Motor motor, const QByteArray& bytes) {
    // SQLite gets a hex blob cast to text, so the column holds the raw bytes with a text type; for
    // example, the bytes CAL become cast(X'43414c' as text).
    if (motor == Motor::Sqlite)
        return QStringLiteral("cast(X'%1' as text)").arg(QString::fromLatin1(bytes.toHex()));
    // PostgreSQL gets an escape string with one \xHH per byte. The uchar cast keeps bytes above
    // 0x7F from printing as negative numbers, and the width 2 with '0' fill turns a byte 0x05 into
    // \x05.
    QString s = QStringLiteral("E'");
    for (char c : bytes)
        s += QStringLiteral("\\x%1").arg(static_cast<uchar>(c), 2, 16, QLatin1Char('0'));
    return s + QLatin1Char('\'');
}

}  // namespace

// One SAT bench, activated once, serves every noCFe row; textoGravado tests the decoding rule
// alone, without a store.
class TesteTextosCFe : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Resets the payment forms that formasRecebimento() returns by reference after every row, so
    // those loaded by PegaLkReceb in one row never reach the next.
    void cleanup() { formasRecebimento() = TFormasRecebimento{}; }
    void textoGravado_data();
    void textoGravado();
    void noCFe_data();
    void noCFe();

private:
    std::unique_ptr<Bancada> m_sat;
};

void TesteTextosCFe::initTestCase() {
    m_sat = std::make_unique<Bancada>();
    // A failure here stops the whole test case, since Qt runs no test function after initTestCase
    // fails.
    QVERIFY(m_sat->ativa());
}

// Each row pairs a stored value with the text it must read as. The truncated UTF-8 row shows that
// an incomplete sequence is not read as UTF-8 and falls to the other reading. Empty and null
// values give an empty text. A QString that is already decoded comes back unchanged.
void TesteTextosCFe::textoGravado_data() {
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("texto");
    QTest::newRow("Windows-1252") << QVariant(QByteArray("CAL\xC7"
                                                         "A \x96 M\xC9"
                                                         "DIA \x80"))
                                  << QString::fromUtf8("CALÇA – MÉDIA €");
    QTest::newRow("UTF-8") << QVariant(QByteArray("CAL\xC3\x87"
                                                  "A"))
                           << QString::fromUtf8("CALÇA");
    QTest::newRow("ASCII") << QVariant(QByteArray("CADERNO")) << "CADERNO";
    QTest::newRow("UTF-8 cortado no meio")
        << QVariant(QByteArray("CAL\xC3")) << QString::fromUtf8("CALÃ");
    QTest::newRow("vazio") << QVariant(QByteArray()) << "";
    QTest::newRow("nulo") << QVariant() << "";
    QTest::newRow("texto ja decodificado")
        << QVariant(QString::fromUtf8("CALÇA")) << QString::fromUtf8("CALÇA");
}

void TesteTextosCFe::textoGravado() {
    QFETCH(QVariant, valor);
    QTEST(TextoGravado(valor), "texto");
}

void TesteTextosCFe::noCFe_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QByteArray>("produto");
    QTest::addColumn<QByteArray>("cliente");
    QTest::addColumn<QByteArray>("cidade");
    QTest::addColumn<QString>("xProd");
    QTest::addColumn<QString>("xNome");
    QTest::addColumn<QString>("xMun");
    // Both rows are added for each engine that motoresDeTeste() returns, named with nomeMotor(m).
    // In the Windows-1252 row the customer and city bytes are not valid UTF-8 either.
    for (Motor m : motoresDeTeste()) {
        QTest::addRow("%s Windows-1252", nomeMotor(m))
            << m
            << QByteArray(
                   "CAL\xC7"
                   "A JEANS \x96 M\xC9"
                   "DIA")
            << QByteArray("JO\xC3O BRAND\xC3O") << QByteArray("S\xC3O PAULO")
            << QString::fromUtf8("CALÇA JEANS – MÉDIA") << QString::fromUtf8("JOÃO BRANDÃO")
            << QString::fromUtf8("SÃO PAULO");
        QTest::addRow("%s UTF-8", nomeMotor(m))
            << m
            << QByteArray(
                   "CAL\xC3\x87"
                   "A JEANS")
            << QByteArray("JO\xC3\x83O") << QByteArray("S\xC3\x83O PAULO")
            << QString::fromUtf8("CALÇA JEANS") << QString::fromUtf8("JOÃO")
            << QString::fromUtf8("SÃO PAULO");
    }
}

// Read by the item query and the customer's, written in the sale XML as UTF-8, signed.
void TesteTextosCFe::noCFe() {
    QFETCH(Motor, motor);
    QFETCH(QByteArray, produto);
    QFETCH(QByteArray, cliente);
    QFETCH(QByteArray, cidade);
    LogTeste log;
    RoteiroInstalado roteiro;
    std::unique_ptr<BancoDados> banco;
    // A connection failure is a thrown ErroBanco, so it is checked here rather than left to end
    // the program.
    QVERIFY_THROWS_NO_EXCEPTION(banco = lojaLegada(motor, log.pasta()));
    KovainiInstalado kovaini(*banco);
    insereLinhas(*banco, QStringLiteral("tabest7"), formasPadrao());
    // Must follow the tabest7 insert, since it reads the payment forms just written.
    PegaLkReceb(*banco);
    // The description goes in through literal(), never as a bound parameter, so the driver cannot
    // convert the bytes before they are stored.
    banco->executa(QStringLiteral("insert into tabest1(Controle, codigo, produto, unidade, cst, "
                                  "icms, codipi, origem) values(1, 'A1', %1, 'UN', '102', 0, "
                                  "'48202000', '0')")
                       .arg(literal(motor, produto)));
    banco->executa(
        QStringLiteral("insert into tabcli(Controle, nome, cgc, tagfisica, endereco, endnumero, "
                       "bairro, cidade, estado, cep) values(1, %1, '111.222.333-96', 1, "
                       "'RUA A', '10', 'CENTRO', %2, 'SP', '01310-100')")
            .arg(literal(motor, cliente), literal(motor, cidade)));
    // The order points at customer 1 and payment form 2; its item at 158 points at product 1, so
    // every row above is reached by the queries that follow.
    insereLinhas(*banco, QStringLiteral("tabest3a"),
                 {QJsonObject{{QStringLiteral("Controle"), 1},
                              {QStringLiteral("Venda"), 1},
                              {QStringLiteral("LkCliente"), 1},
                              {QStringLiteral("LkReceb"), 2}}});
    insereLinhas(*banco, QStringLiteral("tabest3b"),
                 {QJsonObject{{QStringLiteral("lkest3a"), 1},
                              {QStringLiteral("lkproduto"), 1},
                              {QStringLiteral("quantidade"), QStringLiteral("1")},
                              {QStringLiteral("total"), QStringLiteral("59.90")},
                              {QStringLiteral("totvenda"), QStringLiteral("59.90")}}});
    EstadoEmissao e;
    QVERIFY(AbreEst3b(*banco, QStringLiteral("1"), e));
    // The description is already decoded when the item query reads it, before any XML is built.
    QTEST(e.itens.first().produto, "xProd");
    TDadosDestinatario d;
    QVERIFY(PreencheDestinatario(*banco, 1, d, false));
    QTEST(d.Nome, "xNome");
    QTEST(d.Municipio, "xMun");
    const auto id = identificacaoTeste(RegimeTributario::SimplesNacional, QStringLiteral("0.07"));
    QVERIFY(PreencheProdutos(*banco, e,
                             {RegimeTributario::SimplesNacional, QStringLiteral("5.102"),
                              QFINDTESTDATA("dados/ibpt.csv")}));
    QVERIFY(ConstroiCFe(*banco, e, d, id));
    const QString xml = QString::fromUtf8(e.xmlPendente);
    // QString::fromUtf8 turns each invalid byte into U+FFFD, so an XML written from undecoded
    // Windows-1252 bytes would fail here.
    QVERIFY(!xml.contains(QChar(QChar::ReplacementCharacter)));
    QFETCH(QString, xProd);
    QFETCH(QString, xNome);
    QFETCH(QString, xMun);
    // The whole element is matched, so a text that is only partly converted fails too; the XML is
    // printed on failure.
    QVERIFY2(xml.contains(QStringLiteral("<xProd>") + xProd + QStringLiteral("</xProd>")),
             qPrintable(xml));
    QVERIFY2(xml.contains(QStringLiteral("<xNome>") + xNome + QStringLiteral("</xNome>")),
             qPrintable(xml));
    QVERIFY2(xml.contains(QStringLiteral("<xMun>") + xMun + QStringLiteral("</xMun>")),
             qPrintable(xml));
    // The simulator must accept the signed sale, and its returned CF-e must still carry the
    // description.
    const ResultadoSAT r = m_sat->sat->EnviarDadosVenda(e.xmlPendente);
    QVERIFY2(r.aceito, qPrintable(r.resposta.mensagemRetorno + r.erro));
    QVERIFY(QString::fromUtf8(r.cfe.xml).contains(xProd));
    QVERIFY(roteiro->verificaSemPendencias());
}

// Builds a main with a QCoreApplication and no GUI. The moc include is needed because the Q_OBJECT
// class lives in this .cpp.
QTEST_GUILESS_MAIN(TesteTextosCFe)
#include "tst_constroicfe_textos.moc"
