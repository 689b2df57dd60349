// Each item's approximate taxes (vItem12741): its share of vCFeLei12741 in cents, the shares
// adding up to the total under the total's own rounding; an item without an IBPT rate carries
// none. Held in the sharing rule, in every golden sale, and in an order read from the store.
#include "BancadaSAT.h"
#include "PedidoTeste.h"
#include "backoffice/FormasRecebimento.h"
#include "fiscal/ValoresItemCFe.h"
#include "support/InteracaoRoteiro.h"
#include "support/KovainiTeste.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

using namespace emissor;
using namespace emissor::teste;

namespace {

DecimalExato d(const QString& texto) { return DecimalExato::deTexto(texto).value(); }

QStringList textos(const QList<DecimalExato>& valores) {
    QStringList t;
    for (const DecimalExato& v : valores) t << v.paraTexto(2);
    return t;
}

// Per det, its vItem12741 ("" when it has none); and vCFeLei12741.
struct TributosDoXml {
    QStringList itens;
    QString total;
};

TributosDoXml leTributos(const QByteArray& xml) {
    TributosDoXml t;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement()) continue;
        if (r.name() == u"det") t.itens << QString();
        if (r.name() == u"vItem12741") t.itens.last() = r.readElementText();
        if (r.name() == u"vCFeLei12741") t.total = r.readElementText();
    }
    return t;
}

DecimalExato soma(const QStringList& valores) {
    DecimalExato s;
    for (const QString& v : valores)
        if (!v.isEmpty()) s += d(v);
    return s;
}

}  // namespace

class TesteTributosCFe : public QObject {
    Q_OBJECT
private slots:
    void distribuiCentavos_data();
    void distribuiCentavos();
    void golden_data();
    void golden();
    void doBanco_data();
    void doBanco();
};

void TesteTributosCFe::distribuiCentavos_data() {
    QTest::addColumn<QStringList>("exatos");
    QTest::addColumn<QString>("alvo");
    QTest::addColumn<QStringList>("centavos");
    QTest::newRow("as proprias") << QStringList{"0.222", "1.004"} << "1.22"
                                 << QStringList{"0.22", "1.00"};
    QTest::newRow("um centavo a mais ao que mais perdeu")
        << QStringList{"0.222", "0.224", "0.221"} << "0.67" << QStringList{"0.22", "0.23", "0.22"};
    QTest::newRow("dois centavos a menos dos que mais ganharam")
        << QStringList{"0.226", "0.228", "0.225"} << "0.67" << QStringList{"0.22", "0.23", "0.22"};
    QTest::newRow("dois centavos")
        << QStringList{"0.111", "0.112"} << "0.24" << QStringList{"0.12", "0.12"};
    QTest::newRow("item sem tributo nao recebe")
        << QStringList{"0", "0.004", "0"} << "0.01" << QStringList{"0.00", "0.01", "0.00"};
    QTest::newRow("nenhum item com tributo")
        << QStringList{"0", "0"} << "0.01" << QStringList{"0.00", "0.00"};
    QTest::newRow("nenhum item") << QStringList{} << "0.00" << QStringList{};
}

// Every item within two cents of its exact share; the sum the total whenever an item may take.
void TesteTributosCFe::distribuiCentavos() {
    QFETCH(QStringList, exatos);
    QFETCH(QString, alvo);
    QList<DecimalExato> valores;
    for (const QString& e : exatos) valores << d(e);
    const QList<DecimalExato> r = DistribuiCentavos(valores, d(alvo));
    QTEST(textos(r), "centavos");
    bool algum = false;
    for (const DecimalExato& v : valores) algum = algum || !v.zero();
    if (algum) QCOMPARE(soma(textos(r)), d(alvo));
}

void TesteTributosCFe::golden_data() {
    QTest::addColumn<QString>("caso");
    QDirIterator it(QFINDTESTDATA("dados"), {QStringLiteral("esperado.xml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    QStringList casos;
    // The sales of tst_constroicfe: an order beside its XML.
    while (it.hasNext()) {
        const QDir pasta = QFileInfo(it.next()).dir();
        if (pasta.exists(QStringLiteral("pedido.json"))) casos << pasta.dirName();
    }
    casos.sort();
    QVERIFY(casos.size() >= 10);
    for (const QString& c : casos) QTest::newRow(qPrintable(c)) << c;
}

void TesteTributosCFe::golden() {
    QFETCH(QString, caso);
    QFile f(QFINDTESTDATA(QStringLiteral("dados/") + caso + QStringLiteral("/esperado.xml")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const TributosDoXml t = leTributos(f.readAll());
    QVERIFY(!t.itens.isEmpty());
    QCOMPARE(soma(t.itens).paraTexto(2), t.total);
    // The case without the IBPT table has no item with a rate.
    if (caso == QLatin1String("ibpt_ausente")) QCOMPARE(t.itens.join(QString()), QString());
}

void TesteTributosCFe::doBanco_data() { adicionaMotores(); }

// Three items of one rate whose own roundings add up to a cent less than the total, and one of
// an NCM the IBPT table lacks.
void TesteTributosCFe::doBanco() {
    QFETCH(Motor, motor);
    LogTeste log;
    RoteiroInstalado roteiro;
    std::unique_ptr<BancoDados> banco;
    QVERIFY_THROWS_NO_EXCEPTION(banco = novaLoja(motor, log.pasta()));
    KovainiInstalado kovaini(*banco);
    insereLinhas(*banco, QStringLiteral("tabest7"), formasPadrao());
    PegaLkReceb(*banco);
    QJsonArray produtos, itens;
    for (int i = 1; i <= 4; ++i) {
        produtos.append(
            QJsonObject{{QStringLiteral("Controle"), i},
                        {QStringLiteral("codigo"), QString::number(i)},
                        {QStringLiteral("produto"), QStringLiteral("PRODUTO %1").arg(i)},
                        {QStringLiteral("cst"), QStringLiteral("102")},
                        {QStringLiteral("icms"), QStringLiteral("0")},
                        {QStringLiteral("codipi"),
                         i == 3 ? QStringLiteral("99998888") : QStringLiteral("48202000")}});
        itens.append(QJsonObject{{QStringLiteral("lkest3a"), 1},
                                 {QStringLiteral("lkproduto"), i},
                                 {QStringLiteral("quantidade"), QStringLiteral("1")},
                                 {QStringLiteral("total"), QStringLiteral("1.00")},
                                 {QStringLiteral("totvenda"), QStringLiteral("1.00")}});
    }
    insereLinhas(*banco, QStringLiteral("tabest1"), produtos);
    insereLinhas(*banco, QStringLiteral("tabest3a"),
                 {QJsonObject{{QStringLiteral("Controle"), 1},
                              {QStringLiteral("Venda"), 1},
                              {QStringLiteral("LkCliente"), 0},
                              {QStringLiteral("LkReceb"), 2}}});
    insereLinhas(*banco, QStringLiteral("tabest3b"), itens);
    roteiro->espera(mrOk);  // the IBPT box of the missing NCM
    EstadoEmissao e;
    QVERIFY(AbreEst3b(*banco, QStringLiteral("1"), e));
    QVERIFY(PreencheProdutos(*banco, e,
                             {RegimeTributario::SimplesNacional, QStringLiteral("5.102"),
                              QFINDTESTDATA("dados/ibpt.csv")}));
    QVERIFY(
        ConstroiCFe(*banco, e, {},
                    identificacaoTeste(RegimeTributario::SimplesNacional, QStringLiteral("0.07"))));
    QVERIFY(roteiro->verificaSemPendencias());
    // 4.20 % federal and 18 % state of 1.00: 0.222 each, 0.126 + 0.54 = 0.67 in all.
    const TributosDoXml t = leTributos(e.xmlPendente);
    QCOMPARE(t.total, QStringLiteral("0.67"));
    QCOMPARE(t.itens, QStringList({"0.23", "0.22", "", "0.22"}));
    Bancada sat;
    QVERIFY(sat.ativa());
    const ResultadoSAT r = sat.sat->EnviarDadosVenda(e.xmlPendente);
    QVERIFY2(r.aceito, qPrintable(r.resposta.mensagemRetorno + r.erro));
    QCOMPARE(leTributos(r.cfe.xml).itens, t.itens);
}

QTEST_GUILESS_MAIN(TesteTributosCFe)
#include "tst_constroicfe_tributos.moc"
