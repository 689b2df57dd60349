// EnviaExtratoEmail: the extract's HTML with every stored text escaped, the address asked
// until it is valid, the PDF attached and gone from the temporary folder afterwards.
#include "config/Configuracoes.h"
#include "fiscal/EnviaExtratoEmail.h"
#include "frame/ContextoAplicacao.h"
#include "support/AndamentoTeste.h"
#include "support/LeArquivo.h"
#include "support/backoffice/LojaEmail.h"

#include <QJsonArray>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// Shared by both tests: created in initTestCase and deleted in cleanupTestCase, so the TLS server
// in enviadoAoComprador can be built from it.
CertificadosTeste* certificados = nullptr;

QByteArray cfe() {
    // Reads the sample CF-e from the source tree named by EMISSOR_FONTE; initTestCase fails at
    // once when this comes back empty, so the tests below can rely on it.
    return leArquivo(qEnvironmentVariable("EMISSOR_FONTE") +
                     QStringLiteral("/tests/fiscal/dados/extrato/completo.xml"));
}

}  // namespace

class TesteEnvioExtrato : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { delete certificados; }
    void corpoEscapado();
    void enviadoAoComprador();
};

void TesteEnvioExtrato::initTestCase() {
    certificados = new CertificadosTeste;
    QVERIFY2(certificados->valido(), qPrintable(certificados->erro()));
    QVERIFY(!cfe().isEmpty());
}

void TesteEnvioExtrato::corpoEscapado() {
    QByteArray xml = cfe();
    // The product name is replaced with text that is entity-escaped inside the XML; once the
    // reader unescapes it, the HTML body has to escape it again, so the literal "<b>TORRADO" must
    // not appear.
    xml.replace("CAFE TORRADO 500G", "CAFE &lt;b&gt;TORRADO&lt;/b&gt; &amp; CIA");
    const Resultado<DadosExtrato> dados = LeExtratoCFe(xml);
    QVERIFY2(dados, qPrintable(dados.erro()));
    // Settings are reset before and after the body is built, so the altered company name cannot
    // leak into other tests.
    reiniciaConfiguracoes();
    configuracoes().emitente.razaoSocial = QStringLiteral("Loja <Demo> & Filhos");
    const QString corpo = CorpoExtratoEmail(
        *dados, {QStringLiteral("  Volte sempre <3 "), QString(), QStringLiteral("Obrigado")});
    reiniciaConfiguracoes();
    QVERIFY(corpo.startsWith(QStringLiteral(
        "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\">"
        "</HEAD><BODY><P><FONT FACE=\"Verdana\" size=\"4\"><B>Loja &lt;Demo&gt; &amp; Filhos")));
    QVERIFY(corpo.contains(QStringLiteral("CAFE &lt;b&gt;TORRADO&lt;/b&gt; &amp; CIA</TD>")));
    QVERIFY(!corpo.contains(QStringLiteral("<b>TORRADO")));
    QVERIFY(corpo.contains(QStringLiteral("<P>CF-e nº 000043 - Emissão: ")));
    QVERIFY(corpo.contains(QStringLiteral("<P>Quantidade total de ítens: 2")));
    QVERIFY(corpo.contains(QStringLiteral("<BR>Valor total: 25,50</P>")));
    QVERIFY(corpo.contains(QStringLiteral("<TD><FONT FACE=\"Verdana\" SIZE=\"2\">10,00</TD>")));
    QVERIFY(corpo.contains(
        QStringLiteral("<P>\r\nVolte sempre &lt;3<BR>\r\nObrigado<BR>\r\n</P>\r\n</BODY></HTML>")));
}

void TesteEnvioExtrato::enviadoAoComprador() {
    std::unique_ptr<LojaEmail> loja;
    // Building the store may throw; the macro turns a throw into a test failure instead of ending
    // the run.
    QVERIFY_THROWS_NO_EXCEPTION(loja = std::make_unique<LojaEmail>(Motor::Sqlite));
    OpcoesServidorSMTP o;
    o.modo = QStringLiteral("implicito");
    ServidorSMTP servidor(*certificados, o);
    QVERIFY2(servidor.iniciado(), qPrintable(servidor.erro()));
    QVERIFY(loja->configuraSMTP(servidor, *certificados));
    // The script answers dialogs in order: the first prompt gets an address with a comma, which is
    // rejected; OK closes the error box; the second prompt gets a valid address; OK closes the
    // confirmation.
    RoteiroInstalado roteiro;
    roteiro->esperaTexto(QStringLiteral("cliente,2@demo.teste"));
    roteiro->espera(mrOk);  // not valid: asked again
    roteiro->esperaTexto(QStringLiteral("  CLIENTE@Demo.Teste "));
    roteiro->espera(mrOk);  // sent
    AndamentoGravado andamento;
    // The suggested address must be the first prompt's initial value, and the 5 passed here is the
    // value the tabmail query returns at the end.
    EnviaExtratoEmail(*loja->banco, cfe(), {QStringLiteral("comprador@demo.teste"), 5}, andamento);
    QVERIFY(roteiro->verificaSemPendencias());
    QCOMPARE(roteiro->pedidosTexto().first().valorInicial, QStringLiteral("comprador@demo.teste"));
    // The confirmation shows the second answer trimmed and lowercased, and the message is sent to
    // that form.
    QCOMPARE(roteiro->caixas().last().texto,
             QStringLiteral("O extrato do CF-e foi enviado para o e-mail cliente@demo.teste"));
    QCOMPARE(andamento.detalhes, QStringList{QStringLiteral("E-mail enviado!")});
    QCOMPARE(servidor.recebidas(), 1);
    const QJsonObject m = servidor.mensagem(1);
    QCOMPARE(m.value(QLatin1String("assunto")).toString(),
             QStringLiteral("Cupom Fiscal Eletrônico 000043"));
    QCOMPARE(m.value(QLatin1String("para")).toArray().first().toString(),
             QStringLiteral("cliente@demo.teste"));
    const QJsonArray partes = m.value(QLatin1String("partes")).toArray();
    QCOMPARE(partes.size(), 3);  // text, HTML, PDF
    const QJsonObject pdf = partes[2].toObject();
    QCOMPARE(pdf.value(QLatin1String("tipo")).toString(), QStringLiteral("application/pdf"));
    QVERIFY(leArquivo(pdf.value(QLatin1String("salvo")).toString()).startsWith("%PDF"));
    // The PDF is created in the temporary folder for the attachment and must be gone from it once
    // the send ends.
    QVERIFY(QDir(ambiente().pastaTemp).entryList({QStringLiteral("*.pdf")}).isEmpty());
    QCOMPARE(loja->linhas(QStringLiteral("select lkcliente from tabmail")), 5);
}

QTEST_MAIN(TesteEnvioExtrato)
#include "tst_envioextrato.moc"
