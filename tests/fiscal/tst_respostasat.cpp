/*
 * Checks how a SAT reply line is parsed, and how a signed CF-e and a cancellation request are
 * derived from it. AnalisaRespostaSAT splits the pipe-separated reply and checks its session
 * against the one passed in. ExtraiCFe then decodes the sale XML from that parsed reply.
 * MontaXMLCancelamento works from the signed sale bytes alone. A final case shows ClienteSAT
 * refusing to initialize when its library file is absent or lacks a required function, and
 * refusing sales afterwards.
 */
#include "fiscal/ClienteSAT.h"
#include "fiscal/RespostaSAT.h"
#include "support/LogTeste.h"

#include <QTest>

using namespace emissor;

namespace {
// A signed sale as a SAT returns it, cut down to what the client reads.
QByteArray vendaAssinada(const QString& dest) {
    // The %1 slot is filled with the caller's dest content, and toUtf8 encodes the accented names
    // to match the declared UTF-8 encoding.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe><infCFe "
               "Id=\"CFe35261212345678000195599000012340000091234567\" "
               "versaoDadosEnt=\"0.07\"><ide><cUF>35</cUF><nCFe>000009</nCFe><CNPJ>16716114000172</"
               "CNPJ>"
               "<signAC>SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO "
               "SAT</signAC><numeroCaixa>001</numeroCaixa></ide>"
               "<emit><CNPJ>12345678000195</CNPJ><xNome>Loja São João</xNome></emit><dest>%1</dest>"
               "<det "
               "nItem=\"1\"><prod><cProd>1</cProd><xProd>Pão</xProd></prod></det></infCFe></CFe>")
        .arg(dest)
        .toUtf8();
}
}  // namespace

class TesteRespostaSAT : public QObject {
    Q_OBJECT
private slots:
    void respostas_data();
    void respostas();
    void cfeRetornado();
    void cancelamento_data();
    void cancelamento();
    void bibliotecaAusenteOuIncompleta();
};

void TesteRespostaSAT::respostas_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valida");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("mensagem");
    // The parser is called with session 123456, so each row's first field must match it for the
    // reply to be valid.
    QTest::newRow("status") << "123456|10000|Resposta com Sucesso|||900004019" << true << 10000
                            << "Resposta com Sucesso";
    QTest::newRow("com CCCC") << "123456|06010|1999|Rejeição: erro não identificado||" << true
                              << 6010 << "Rejeição: erro não identificado";
    QTest::newRow("ocupado") << "123456|08098|0000|SAT em processamento. Tente novamente.||" << true
                             << 8098 << "SAT em processamento. Tente novamente.";
    // An empty reply is still invalid but must carry this fixed message.
    QTest::newRow("vazia") << "" << false << 0 << "O SAT não enviou resposta";
    // For invalid rows the codigo column is never compared; an empty mensagem only requires that
    // some message exists.
    QTest::newRow("truncada") << "123456|060" << false << 60 << "";
    QTest::newRow("lixo") << "\x01\x02garbage" << false << 0 << "";
    // The fields are well formed, but the session differs from 123456, so the reply is rejected.
    QTest::newRow("outra sessao") << "654321|06000|0000|ok||" << false << 6000 << "";
    QTest::newRow("codigo com letras") << "123456|06A00|x" << false << 0 << "";
}

void TesteRespostaSAT::respostas() {
    QFETCH(QString, texto);
    QFETCH(bool, valida);
    QFETCH(QString, mensagem);
    const RespostaSAT r = AnalisaRespostaSAT(texto, 123456);
    QCOMPARE(r.valida, valida);
    // Code and message are exact only for valid replies. Invalid ones must still explain
    // themselves with a non-empty message.
    if (valida) {
        QTEST(r.codigoDeRetorno, "codigo");
        QCOMPARE(r.mensagemRetorno, mensagem);
    } else {
        QVERIFY(!r.mensagemRetorno.isEmpty());
        if (!mensagem.isEmpty()) QCOMPARE(r.mensagemRetorno, mensagem);
    }
}

// The CF-e bytes are kept exactly as decoded: accents stay as the SAT signed them.
void TesteRespostaSAT::cfeRetornado() {
    const QByteArray xml = vendaAssinada(QString());
    // The base64 sale sits in field 6 (counting from 0), the timestamp in field 7, and the QR
    // signature in the last field. Field 8 holds a truncated key, so the full key the test expects
    // must come from the XML's Id.
    const QString texto = QStringLiteral(
                              "1|06000|0000|Emitido com sucesso + conteúdo "
                              "notas.|||%1|20261213101010|CFe3526…|10.00||QRSIG")
                              .arg(QString::fromLatin1(xml.toBase64()));
    // The session is 1, matching the reply's leading field.
    const RespostaSAT r = AnalisaRespostaSAT(texto, 1);
    QVERIFY(r.valida);
    const Resultado<CFeRetornado> extraido = ExtraiCFe(r);
    QVERIFY2(extraido, qPrintable(extraido.erro()));
    const CFeRetornado& cfe = *extraido;
    QCOMPARE(cfe.xml, xml);
    // The key is the Id without its CFe prefix, and nCFe 9 is read from the zero-padded 000009.
    QCOMPARE(cfe.chave, QStringLiteral("35261212345678000195599000012340000091234567"));
    QCOMPARE(cfe.nCFe, 9);
    QCOMPARE(cfe.timeStamp, QStringLiteral("20261213101010"));
    QCOMPARE(cfe.assinaturaQRCODE, QStringLiteral("QRSIG"));

    // Undecodable base64, a missing CFe field, and an XML without infCFe each must fail with an
    // explanatory error.
    for (const QString& ruim :
         {QStringLiteral("1|06000|0000|ok|||%%%|x"), QStringLiteral("1|06000|0000|ok|||"),
          QStringLiteral("1|06000|0000|ok|||") +
              QString::fromLatin1(QByteArray("<CFe/>").toBase64())}) {
        const Resultado<CFeRetornado> c = ExtraiCFe(AnalisaRespostaSAT(ruim, 1));
        QVERIFY(!c);
        QVERIFY(!c.erro().isEmpty());
    }
}

void TesteRespostaSAT::cancelamento_data() {
    QTest::addColumn<QString>("dest");
    QTest::addColumn<QString>("esperadoDest");
    // The published cancellation layout sends dest empty whatever the sale had.
    QTest::newRow("sem cliente") << ""
                                 << "<dest/>";
    QTest::newRow("cpf") << "<CPF>12345678909</CPF>"
                         << "<dest/>";
    QTest::newRow("cnpj") << "<CNPJ>11222333000181</CNPJ><xNome>X</xNome>"
                          << "<dest/>";
}

void TesteRespostaSAT::cancelamento() {
    QFETCH(QString, dest);
    QFETCH(QString, esperadoDest);
    // Unlike the extracted key, chaveComPrefixo keeps the CFe prefix of the sale's Id.
    const Resultado<PedidoCancelamento> pedido = MontaXMLCancelamento(vendaAssinada(dest));
    QVERIFY2(pedido, qPrintable(pedido.erro()));
    QCOMPARE(pedido->chaveComPrefixo,
             QStringLiteral("CFe35261212345678000195599000012340000091234567"));
    const QString t = QString::fromUtf8(pedido->xml);
    // The cancellation copies the ide CNPJ, signAC and numeroCaixa from the sale, not the
    // emitter's CNPJ, and leaves emit empty.
    QVERIFY2(t.contains(QStringLiteral(
                 "<CFeCanc><infCFe chCanc=\"CFe35261212345678000195599000012340000091234567\">"
                 "<ide><CNPJ>16716114000172</CNPJ><signAC>SGR-SAT SISTEMA DE GESTAO E RETAGUARDA "
                 "DO SAT</signAC>"
                 "<numeroCaixa>001</numeroCaixa></ide><emit/>")),
             qPrintable(t));
    QVERIFY2(t.contains(esperadoDest), qPrintable(t));
    // A sale whose infCFe lacks the ide data cannot be turned into a cancellation.
    QVERIFY(!MontaXMLCancelamento(QByteArray("<CFe><infCFe Id=\"x\"/></CFe>")));
}

void TesteRespostaSAT::bibliotecaAusenteOuIncompleta() {
    emissor::teste::LogTeste log;
    ConfiguracaoSAT p;
    p.arquivoLog = log.pasta() + QStringLiteral("/SAT.log");
    p.biblioteca = log.pasta() + QStringLiteral("/nao-existe.so");
    ClienteSAT ausente(p);
    // A library path that does not exist fails initialization, and sending a sale on that client
    // is then refused rather than attempted.
    const Resultado<void> semArquivo = ausente.Inicializar();
    QVERIFY(!semArquivo);
    QVERIFY(semArquivo.erro().contains(QStringLiteral("não foi encontrada")));
    QVERIFY(!ausente.EnviarDadosVenda("<CFe/>").aceito);

    p.biblioteca = qEnvironmentVariable("EMISSOR_SAT_INCOMPLETA");
    // The test cannot run without this environment variable pointing to a library that lacks a
    // required function.
    QVERIFY2(QFile::exists(p.biblioteca), "EMISSOR_SAT_INCOMPLETA must name the test library");
    ClienteSAT incompleta(p);
    const Resultado<void> semFuncao = incompleta.Inicializar();
    QVERIFY(!semFuncao);
    QVERIFY2(semFuncao.erro().contains(QStringLiteral("não tem a função CancelarUltimaVenda")),
             qPrintable(semFuncao.erro()));
    // A failed symbol lookup leaves the client uninitialized.
    QVERIFY(!incompleta.inicializado());
}

QTEST_GUILESS_MAIN(TesteRespostaSAT)
#include "tst_respostasat.moc"
