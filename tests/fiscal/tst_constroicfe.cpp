// Golden files of the sale XML: each folder of dados/ holds an order (pedido.json) and the XML
// it must give (esperado.xml), run through the whole construction on every engine; the XML then
// goes to the SAT simulator, whose CF-e must carry the sale's values to the cent. A case marked
// "recusa" is refused before the SAT, with the boxes it names.
#include "BancadaSAT.h"
#include "PedidoTeste.h"
#include "backoffice/FormasRecebimento.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include "support/KovainiTeste.h"

#include <QTest>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace emissor;
using namespace emissor::teste;

namespace {

const char* const kCasos[] = {"simples_dinheiro_troco",
                              "simples_csosn",
                              "normal_cst_pagamentos",
                              "simples_csosn_sem_grupo",
                              "normal_cst_sem_grupo",
                              "desconto_preco",
                              "pix_boleto_009",
                              "pix_boleto_008",
                              "pix_boleto_007",
                              "ean",
                              "ibpt_ausente",
                              "ibpt_zerado",
                              "total_zero",
                              "mil_unidades",
                              "desconto_um_centavo",
                              "tres_centavos",
                              "quantidade_precisa",
                              "produto_ausente",
                              "pagamentos_faltando",
                              "pagamento_zero"};

// The same document always prints the same way: indented, whitespace between tags dropped.
Resultado<QByteArray> formata(const QByteArray& xml) {
    QByteArray saida;
    QXmlStreamReader r(xml);
    QXmlStreamWriter w(&saida);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isWhitespace()) continue;
        w.writeCurrentToken(r);
    }
    if (r.hasError()) return Falha{r.errorString()};
    return saida;
}

DecimalExato decimal(const QString& texto) {
    return DecimalExato::deTexto(texto).value_or(DecimalExato{});
}

// The texts of every element of that name, in document order.
QStringList valores(const QByteArray& xml, QStringView nome) {
    QStringList v;
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == nome)
            v << r.readElementText();
    return v;
}

// Each item's net value as a SAT works it out from the sale XML: qCom x vUnCom to the cent, less
// vDesc, plus vOutro.
QList<DecimalExato> liquidosDoXml(const QByteArray& xml) {
    static const QStringList lidos{QStringLiteral("qCom"), QStringLiteral("vUnCom"),
                                   QStringLiteral("vDesc"), QStringLiteral("vOutro")};
    QList<DecimalExato> liquidos;
    QHash<QString, DecimalExato> campos;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"det") campos.clear();
        if (r.isStartElement() && lidos.contains(r.name().toString()))
            campos.insert(r.name().toString(), decimal(r.readElementText()));
        if (r.isEndElement() && r.name() == u"det")
            liquidos.append(
                ArredondaABNT(campos.value(lidos.at(0)) * campos.value(lidos.at(1)), 2) -
                campos.value(lidos.at(2)) + campos.value(lidos.at(3)));
    }
    return liquidos;
}

// What the order sold: each item's stored net value to the cent, and their sum.
QList<DecimalExato> liquidosDoPedido(const CasoCFe& c) {
    QList<DecimalExato> l;
    for (const QJsonValue& v : c.json.value(QStringLiteral("tabest3b")).toArray())
        l.append(
            ArredondaABNT(decimal(v.toObject().value(QStringLiteral("totvenda")).toString()), 2));
    return l;
}

DecimalExato soma(const QList<DecimalExato>& valores) {
    DecimalExato s;
    for (const DecimalExato& v : valores) s += v;
    return s;
}

QStringList textos(const QList<DecimalExato>& valores) {
    QStringList t;
    for (const DecimalExato& v : valores) t << v.paraTexto(2);
    return t;
}

}  // namespace

class TesteConstroiCFe : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { formasRecebimento() = TFormasRecebimento{}; }
    void golden_data();
    void golden();
    void semIndentacao();

private:
    void confereNoSAT(const CasoCFe& c, const QByteArray& xml);

    std::unique_ptr<Bancada> m_sat;  // one activated device signs every case
};

void TesteConstroiCFe::initTestCase() {
    m_sat = std::make_unique<Bancada>();
    QVERIFY(m_sat->ativa());
}

// A case may name the engines it runs on ("motores").
void TesteConstroiCFe::golden_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QString>("caso");
    for (const char* caso : kCasos) {
        const CasoCFe c = leCaso(QFINDTESTDATA(QStringLiteral("dados/") + QLatin1String(caso)));
        const QStringList motores = c.lista("motores");
        for (Motor m : motoresDeTeste())
            if (motores.isEmpty() || motores.contains(QLatin1String(nomeMotor(m))))
                QTest::addRow("%s %s", nomeMotor(m), caso) << m << QString::fromLatin1(caso);
    }
}

// AbreEst3b, the item checks, the customer data, PreencheProdutos, the total and payment checks
// and ConstroiCFe, as the emission runs them; the boxes and log lines the case names must appear.
void TesteConstroiCFe::golden() {
    QFETCH(Motor, motor);
    QFETCH(QString, caso);
    LogTeste log;
    QVERIFY(log.valido());
    RoteiroInstalado roteiro;
    const QString pasta = QFINDTESTDATA(QStringLiteral("dados/") + caso);
    QVERIFY2(!pasta.isEmpty(), qPrintable(caso));
    std::unique_ptr<BancoDados> banco;
    QVERIFY_THROWS_NO_EXCEPTION(banco = novaLoja(motor, log.pasta()));
    KovainiInstalado kovaini(*banco);
    const CasoCFe c = leCaso(pasta);
    QVERIFY_THROWS_NO_EXCEPTION(insereCaso(*banco, c, kovaini.k()));
    PegaLkReceb(*banco);
    for (qsizetype i = 0; i < c.lista("caixas").size(); ++i) roteiro->espera(mrOk);

    EstadoEmissao estado;
    TDadosDestinatario destinatario = c.destinatario;
    QVERIFY(AbreEst3b(*banco, QStringLiteral("1"), estado));
    const bool construido =
        VerificaProdutos(*banco, estado, 3, c.regime) &&
        PreencheDestinatario(*banco, 1, destinatario, false) &&
        PreencheProdutos(*banco, estado,
                         ParametrosProdutos{c.regime, c.cfopPadrao, c.caminhoIBPT}) &&
        ConfereTotalEPagamentos(*banco, estado) &&
        ConstroiCFe(*banco, estado, destinatario, identificacaoTeste(c.regime, c.layout));
    const bool recusa = c.json.value(QStringLiteral("recusa")).toBool();
    QCOMPARE(construido, !recusa);

    QStringList caixas;
    for (const CaixaMensagem& cx : roteiro->caixas()) caixas << cx.texto;
    QCOMPARE(caixas, c.lista("caixas"));
    const QStringList mensagens = log.mensagens();
    for (const QString& linha : c.lista("log"))
        QVERIFY2(mensagens.contains(linha), qPrintable(linha));
    // A refusal is logged as well as shown.
    for (const QString& caixa : c.lista("caixas"))
        if (recusa)
            QVERIFY2(mensagens.contains(QStringLiteral("ERRO: ") + caixa), qPrintable(caixa));
    QVERIFY(roteiro->verificaSemPendencias());
    QFile esperado(QDir(pasta).filePath(QStringLiteral("esperado.xml")));
    if (recusa) {
        QVERIFY(estado.xmlPendente.isEmpty());
        QVERIFY(!esperado.exists());
        return;
    }

    const Resultado<QByteArray> obtido = formata(estado.xmlPendente);
    QVERIFY2(obtido, qPrintable(obtido.erro()));
    QVERIFY(esperado.open(QIODevice::ReadOnly));
    const Resultado<QByteArray> desejado = formata(esperado.readAll());
    QVERIFY2(desejado, qPrintable(desejado.erro()));
    // Line by line, so a difference shows where it is.
    QCOMPARE(QString::fromUtf8(*obtido).split(QLatin1Char('\n')),
             QString::fromUtf8(*desejado).split(QLatin1Char('\n')));
    QVERIFY(mensagens.contains(
        QStringLiteral("XML gerado, tamanho: %1").arg(estado.xmlPendente.size())));
    confereNoSAT(c, estado.xmlPendente);
}

// Every item's net value in the XML is the one sold, and so is the total; the simulator signs
// the sale with that total, or refuses it where the case says so ("recusaSAT": the text).
void TesteConstroiCFe::confereNoSAT(const CasoCFe& c, const QByteArray& xml) {
    const QList<DecimalExato> vendidos = liquidosDoPedido(c);
    QCOMPARE(textos(liquidosDoXml(xml)), textos(vendidos));
    const ResultadoSAT r = m_sat->sat->EnviarDadosVenda(xml);
    const QString recusaSAT = c.json.value(QStringLiteral("recusaSAT")).toString();
    if (!recusaSAT.isEmpty()) {
        QVERIFY(!r.aceito);
        QVERIFY2(r.resposta.mensagemRetorno.contains(recusaSAT),
                 qPrintable(r.resposta.mensagemRetorno));
        return;
    }
    QVERIFY2(r.aceito, qPrintable(r.resposta.mensagemRetorno + r.erro));
    QCOMPARE(valores(r.cfe.xml, u"vCFe"), QStringList{soma(vendidos).paraTexto(2)});
    QCOMPARE(valores(r.cfe.xml, u"vItem"), textos(vendidos));
}

// The SAT takes the document as generated: one line, no indentation, UTF-8 declared.
void TesteConstroiCFe::semIndentacao() {
    LogTeste log;
    RoteiroInstalado roteiro;
    auto banco = novaLoja(Motor::Sqlite, log.pasta());
    KovainiInstalado kovaini(*banco);
    const CasoCFe c = leCaso(QFINDTESTDATA("dados/simples_dinheiro_troco"));
    insereCaso(*banco, c, kovaini.k());
    PegaLkReceb(*banco);
    EstadoEmissao estado;
    TDadosDestinatario destinatario;
    QVERIFY(AbreEst3b(*banco, QStringLiteral("1"), estado));
    QVERIFY(PreencheDestinatario(*banco, 1, destinatario, false));
    QVERIFY(PreencheProdutos(*banco, estado,
                             ParametrosProdutos{c.regime, c.cfopPadrao, c.caminhoIBPT}));
    QVERIFY(ConstroiCFe(*banco, estado, destinatario, identificacaoTeste(c.regime, c.layout)));
    const QByteArray& xml = estado.xmlPendente;
    QVERIFY(xml.startsWith(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe><infCFe versaoDadosEnt=\"0.07\"><ide>"));
    QVERIFY(!xml.contains('\n'));
    QVERIFY(!xml.contains("> <"));
    QVERIFY(xml.contains("<xMun>S\xC3\xA3o Paulo</xMun>"));
    QVERIFY(estado.chaveAcesso.isEmpty());
    QVERIFY(roteiro->verificaSemPendencias());
}

QTEST_GUILESS_MAIN(TesteConstroiCFe)
#include "tst_constroicfe.moc"
