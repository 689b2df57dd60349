// The cancellation request: a golden file of what goes to CancelarUltimaVenda (emit, dest and
// total empty, as the published cancellation layout has them, whatever the sale carried), its
// refusals, and the simulator cancelling a sale that had a customer with that request.
#include "BancadaSAT.h"
#include "support/LeArquivo.h"

#include <QTest>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace emissor;
using namespace emissor::teste;

namespace {

// The same document always prints the same way: indented, whitespace between tags dropped.
QStringList formata(const QByteArray& xml) {
    QByteArray saida;
    QXmlStreamReader r(xml);
    QXmlStreamWriter w(&saida);
    w.setAutoFormatting(true);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isWhitespace() || r.isComment()) continue;
        w.writeCurrentToken(r);
    }
    if (r.hasError()) return {QStringLiteral("XML ilegível: ") + r.errorString()};
    return QString::fromUtf8(saida).split(QLatin1Char('\n'));
}

const char* const kCPF = "<CPF>11122233396</CPF><xNome>Maria da Silva</xNome>";

}  // namespace

class TesteXMLCancelamento : public QObject {
    Q_OBJECT
private slots:
    void golden_data();
    void golden();
    void recusa_data();
    void recusa();
    void noSimulador();
};

// The sale's customer, name and emitter never reach the request.
void TesteXMLCancelamento::golden_data() {
    QTest::addColumn<QByteArray>("venda");
    const QByteArray venda = leArquivo(QFINDTESTDATA("dados/cancelamento/venda.xml"));
    QVERIFY(venda.contains(kCPF));
    QTest::newRow("com CPF") << venda;
    QTest::newRow("com CNPJ") << QByteArray(venda).replace(
        kCPF, "<CNPJ>11222333000181</CNPJ><xNome>Empresa</xNome>");
    QTest::newRow("sem cliente") << QByteArray(venda).replace(kCPF, "");
}

void TesteXMLCancelamento::golden() {
    QFETCH(QByteArray, venda);
    const Resultado<PedidoCancelamento> pedido = MontaXMLCancelamento(venda);
    QVERIFY2(pedido, qPrintable(pedido.erro()));
    QCOMPARE(pedido->chaveComPrefixo,
             QStringLiteral("CFe35240608723218000186599000040190001233456788"));
    QVERIFY(!pedido->xml.contains('\n'));
    QCOMPARE(formata(pedido->xml),
             formata(leArquivo(QFINDTESTDATA("dados/cancelamento/esperado.xml"))));
}

void TesteXMLCancelamento::recusa_data() {
    QTest::addColumn<QByteArray>("venda");
    QTest::addColumn<QString>("erro");
    const QByteArray venda = leArquivo(QFINDTESTDATA("dados/cancelamento/venda.xml"));
    const QString semDados =
        QStringLiteral("O CF-e de venda guardado não tem os dados necessários para o cancelamento");
    QTest::newRow("sem signAC")
        << QByteArray(venda).replace(
               "<signAC>SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT</signAC>", "")
        << semDados;
    QTest::newRow("sem numeroCaixa")
        << QByteArray(venda).replace("<numeroCaixa>001</numeroCaixa>", "") << semDados;
    QTest::newRow("sem ide")
        << QByteArray(venda).replace("<ide>", "<idx>").replace("</ide>", "</idx>") << semDados;
    QTest::newRow("sem chave")
        << QByteArray(venda).replace("Id=\"CFe", "Ix=\"CFe")
        << QStringLiteral("O CF-e retornado pelo SAT não tem chave de acesso ou número");
    QTest::newRow("truncado") << venda.left(venda.indexOf("<emit>"))
                              << QStringLiteral("XML do CF-e inválido: Premature end of document.");
    QTest::newRow("vazio") << QByteArray()
                           << QStringLiteral("XML do CF-e inválido: Premature end of document.");
}

// A stored sale the request cannot be made from: a message, never a request with holes.
void TesteXMLCancelamento::recusa() {
    QFETCH(QByteArray, venda);
    const Resultado<PedidoCancelamento> pedido = MontaXMLCancelamento(venda);
    QVERIFY(!pedido);
    QTEST(pedido.erro(), "erro");
}

// A sale with the customer's CPF, signed by the simulator, is cancelled with the request of
// empty groups.
void TesteXMLCancelamento::noSimulador() {
    Bancada b;
    QVERIFY(b.ativa());
    const QByteArray xml = leArquivo(QFINDTESTDATA("dados/simples_dinheiro_troco/esperado.xml"));
    QVERIFY(xml.contains("<CPF>11122233396</CPF>"));
    const ResultadoSAT venda = b.sat->EnviarDadosVenda(xml);
    QVERIFY2(venda.aceito, qPrintable(venda.resposta.mensagemRetorno + venda.erro));
    const Resultado<PedidoCancelamento> pedido = MontaXMLCancelamento(venda.cfe.xml);
    QVERIFY2(pedido, qPrintable(pedido.erro()));
    QVERIFY(pedido->xml.contains("<emit/><dest/><total/>"));
    const ResultadoSAT r = b.sat->CancelarUltimaVenda(venda.cfe.xml);
    QVERIFY2(r.aceito, qPrintable(r.resposta.mensagemRetorno + r.erro));
    QCOMPARE(r.resposta.codigoDeRetorno, 7000);
    QVERIFY(r.cfe.xml.contains("chCanc=\"CFe" + venda.cfe.chave.toLatin1() + '"'));
}

QTEST_GUILESS_MAIN(TesteXMLCancelamento)
#include "tst_xmlcancelamento.moc"
