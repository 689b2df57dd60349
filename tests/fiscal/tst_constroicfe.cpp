// Golden files of the sale XML: each folder of dados/ holds an order (pedido.json) and the XML
// it must give (esperado.xml), run through the whole construction on every engine.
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

}  // namespace

class TesteConstroiCFe : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { formasRecebimento() = TFormasRecebimento{}; }
    void golden_data();
    void golden();
    void semIndentacao();
};

void TesteConstroiCFe::golden_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QString>("caso");
    const char* casos[] = {"simples_dinheiro_troco", "simples_csosn", "normal_cst_pagamentos", "desconto_preco",
                           "pix_boleto_009", "pix_boleto_007", "ean", "ibpt_ausente", "ibpt_zerado", "total_zero"};
    for (Motor m : motoresDeTeste())
        for (const char* caso : casos) QTest::addRow("%s %s", nomeMotor(m), caso) << m << QString::fromLatin1(caso);
}

// AbreEst3b, the item checks, the customer data, PreencheProdutos and ConstroiCFe, as the
// emission runs them; the boxes and log lines the case names must appear.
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
    QVERIFY(VerificaProdutos(*banco, estado, 3, c.regime));
    QVERIFY(PreencheDestinatario(*banco, 1, destinatario, false));
    QVERIFY(PreencheProdutos(*banco, estado, ParametrosProdutos{c.regime, c.cfopPadrao, c.caminhoIBPT}));
    QVERIFY(ConstroiCFe(*banco, estado, destinatario, identificacaoTeste(c.regime, c.layout)));

    QFile esperado(QDir(pasta).filePath(QStringLiteral("esperado.xml")));
    QVERIFY(esperado.open(QIODevice::ReadOnly));
    const Resultado<QByteArray> obtido = formata(estado.xmlPendente);
    QVERIFY2(obtido, qPrintable(obtido.erro()));
    const Resultado<QByteArray> desejado = formata(esperado.readAll());
    QVERIFY2(desejado, qPrintable(desejado.erro()));
    // Line by line, so a difference shows where it is.
    QCOMPARE(QString::fromUtf8(*obtido).split(QLatin1Char('\n')),
             QString::fromUtf8(*desejado).split(QLatin1Char('\n')));

    QStringList caixas;
    for (const CaixaMensagem& cx : roteiro->caixas()) caixas << cx.texto;
    QCOMPARE(caixas, c.lista("caixas"));
    const QStringList mensagens = log.mensagens();
    for (const QString& linha : c.lista("log")) QVERIFY2(mensagens.contains(linha), qPrintable(linha));
    QVERIFY(mensagens.contains(QStringLiteral("XML gerado, tamanho: %1").arg(estado.xmlPendente.size())));
    QVERIFY(roteiro->verificaSemPendencias());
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
    QVERIFY(PreencheProdutos(*banco, estado, ParametrosProdutos{c.regime, c.cfopPadrao, c.caminhoIBPT}));
    QVERIFY(ConstroiCFe(*banco, estado, destinatario, identificacaoTeste(c.regime, c.layout)));
    const QByteArray& xml = estado.xmlPendente;
    QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe><infCFe versaoDadosEnt=\"0.07\"><ide>"));
    QVERIFY(!xml.contains('\n'));
    QVERIFY(!xml.contains("> <"));
    QVERIFY(xml.contains("<xMun>S\xC3\xA3o Paulo</xMun>"));
    QVERIFY(estado.chaveAcesso.isEmpty());
    QVERIFY(roteiro->verificaSemPendencias());
}

QTEST_GUILESS_MAIN(TesteConstroiCFe)
#include "tst_constroicfe.moc"
