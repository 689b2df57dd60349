// The extract e-mailed outside the emission: the reprint of an order already emitted and the
// cancellation extract, with `[Extrato] Metodo` at e-mail, against the SAT simulator and a real
// SMTP server on loopback. The customer's address is proposed; the PDF arrives attached; a
// failed send is reported as such and leaves no tabmail row and no PDF behind.
#include "EmissaoTeste.h"
#include "config/AcessoConfiguracoes.h"
#include "fiscal/CancelaCFe.h"
#include "fiscal/ExtratoCFe.h"
#include "platform/ConexaoInternet.h"
#include "support/AndamentoTeste.h"
#include "support/backoffice/ServidorSMTP.h"

#include <QJsonArray>

using namespace emissor;
using namespace emissor::teste;

namespace {

// Sends the extract by e-mail outside the emission: each row opens a store on one engine, emits
// order 1, gives it a customer with an e-mail, points the SMTP settings at a local test server and
// sets the extract method to e-mail. It then either reprints the already-emitted order or cancels
// it. The scripted answers must be queued in the order the boxes appear. The checks cover the
// final box, the progress log, the tabmail count and the leftover PDFs, and on success the
// message's subject, parts and attachment.
const QDateTime kEmissao(QDate(2026, 3, 10), QTime(14, 0, 0));
// Created in initTestCase and deleted in cleanupTestCase; configuraSMTP and every ServidorSMTP
// read it, so both need initTestCase to have run first.
CertificadosTeste* certificados = nullptr;

// The && chain stops at the first failed write and returns false, leaving later keys unwritten.
// The port comes from the server, so the server must already be listening.
bool configuraSMTP(const ServidorSMTP& servidor) {
    return gravaTexto(ChaveConfig::Kova_Email_SMTPServer, QStringLiteral("127.0.0.1")) &&
           gravaTexto(ChaveConfig::Kova_Email_Password, QStringLiteral("Senha-Secreta-42")) &&
           gravaTexto(ChaveConfig::Kova_Email_LoginServer, QStringLiteral("loja@demo.teste")) &&
           gravaInteiro(ChaveConfig::Kova_Email_PortaSMTP, servidor.porta()) &&
           gravaBooleano(ChaveConfig::Kova_Email_RequerSSL, true) &&
           gravaTexto(ChaveConfig::Kova_Email_HomeAddr, QStringLiteral("loja@demo.teste")) &&
           gravaTexto(ChaveConfig::Pref_Email_ArquivoCA, certificados->ca());
}

// The order's customer after the emission, so that the emission asks nothing about it.
void clienteComEmail(LojaComSAT& loja) {
    // The mixed-case address is what the prompt must offer as its initial value; the later checks
    // expect the lower-cased form.
    loja.banco->executa(
        QStringLiteral("update tabcli set email='Comprador@Demo.Teste' "
                       "where controle=2"));
    // Links order 1 to customer 2 only after the emission, which therefore never asks about a
    // customer.
    loja.banco->executa(QStringLiteral("update tabest3a set lkcliente=2 where controle=1"));
}

// Reports the Internet as available for the test's lifetime; the destructor installs an empty
// function so the next row starts without it.
struct InternetPresente {
    InternetPresente() {
        defineInternetDisponivel([] { return true; });
    }
    ~InternetPresente() { defineInternetDisponivel({}); }
};

}  // namespace

class TesteExtratoEmail : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { delete certificados; }
    void enviado_data();
    void enviado();
};

void TesteExtratoEmail::initTestCase() {
    certificados = new CertificadosTeste;
    QVERIFY2(certificados->valido(), qPrintable(certificados->erro()));
}

void TesteExtratoEmail::enviado_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<bool>("cancelamento");
    QTest::addColumn<bool>("servidorCai");
    // Four rows per engine: reprint or cancellation, each with the send accepted or failing.
    for (Motor m : motoresDeTeste()) {
        const char* n = nomeMotor(m);
        QTest::addRow("%s reimpressão", n) << m << false << false;
        QTest::addRow("%s reimpressão, envio falha", n) << m << false << true;
        QTest::addRow("%s cancelamento", n) << m << true << false;
        QTest::addRow("%s cancelamento, envio falha", n) << m << true << true;
    }
}

void TesteExtratoEmail::enviado() {
    QFETCH(Motor, motor);
    QFETCH(bool, cancelamento);
    QFETCH(bool, servidorCai);
    auto loja = abreLoja(motor);
    QVERIFY(loja);
    // The temp folder lives under this store's log folder, so the final "no *.pdf left" check sees
    // only this row's files.
    ambiente().pastaTemp = loja->log.pasta() + QStringLiteral("/temp/");
    QVERIFY(QDir().mkpath(ambiente().pastaTemp));
    RelogioFixo relogio;
    InternetPresente internet;
    emiteEm(*loja, 1, kEmissao);
    clienteComEmail(*loja);
    OpcoesServidorSMTP o;
    o.modo = QStringLiteral("implicito");
    // With o.cai set the server makes the send fail, which the rows named "envio falha" exercise.
    o.cai = servidorCai;
    ServidorSMTP servidor(*certificados, o);
    QVERIFY2(servidor.iniciado(), qPrintable(servidor.erro()));
    QVERIFY(configuraSMTP(servidor));
    loja->kovaini->Encerrar();  // the emission left the table's snapshot open
    configuracoes().extrato.metodo = 1;

    RoteiroInstalado roteiro;
    AndamentoGravado andamento;
    // Answers are consumed in the order queued; only the reprint first shows the "already emitted"
    // notice.
    if (!cancelamento) roteiro->espera(mrOk);  // "Já foi emitido CF-e..."
    roteiro->espera(mrSim);                    // "Deseja imprimir..." / "Confirma?"
    roteiro->esperaTexto(QStringLiteral("comprador@demo.teste"));
    if (servidorCai) roteiro->espera(mrOk);   // "O e-mail NÃO foi enviado."
    roteiro->espera(mrOk);                    // the extract's own box
    if (cancelamento) roteiro->espera(mrOk);  // "O CF-e ... foi cancelado com sucesso"
    if (cancelamento) {
        fixaRelogio(kEmissao.addSecs(5 * 60));
        QVERIFY(CancelarUltimoCFe(*loja->banco, andamento));
    } else {
        EmissaoCFe road(*loja->banco, andamento, false);
        // IniciarEmissao returns false for an order already emitted, and the JaEmitido outcome
        // shows that it took the reprint path rather than failing.
        QVERIFY(!road.IniciarEmissao(1));
        QCOMPARE(road.desfecho(), DesfechoEmissao::JaEmitido);
    }
    QVERIFY(roteiro->verificaSemPendencias());
    QCOMPARE(roteiro->pedidosTexto().first().valorInicial, QStringLiteral("Comprador@Demo.Teste"));
    const QString documento =
        cancelamento ? QStringLiteral("do cancelamento do CF-e") : QStringLiteral("do CF-e");
    const QList<CaixaMensagem> caixas = roteiro->caixas();
    // The extract's result box is last for a reprint but second to last for a cancellation,
    // because the cancellation's success box (queued on 256) follows it.
    const CaixaMensagem fim = caixas.at(caixas.size() - (cancelamento ? 2 : 1));
    QCOMPARE(fim.texto,
             QStringLiteral("O extrato %1 %2 enviado para o e-mail comprador@demo.teste")
                 .arg(documento, servidorCai ? QStringLiteral("não foi") : QStringLiteral("foi")));
    QCOMPARE(fim.titulo == QLatin1String("ERRO"), servidorCai);
    QCOMPARE(andamento.detalhes.contains(QStringLiteral("E-mail enviado!")), !servidorCai);
    QCOMPARE(loja->linhas(QStringLiteral("select count(*) from tabmail where lkcliente=2")),
             servidorCai ? 0 : 1);
    QVERIFY(QDir(ambiente().pastaTemp).entryList({QStringLiteral("*.pdf")}).isEmpty());
    if (servidorCai) return;

    QCOMPARE(servidor.recebidas(), 1);
    const QJsonObject m = servidor.mensagem(1);
    QCOMPARE(m.value(QLatin1String("assunto")).toString(),
             (cancelamento ? QStringLiteral("Cancelamento do Cupom Fiscal Eletrônico ")
                           : QStringLiteral("Cupom Fiscal Eletrônico ")) +
                 QString::number(ultimaEmissao().numeroCFe).rightJustified(6, QLatin1Char('0')));
    const QJsonArray partes = m.value(QLatin1String("partes")).toArray();
    // Index 1 is the HTML body and index 2 the PDF attachment, as read below.
    QCOMPARE(partes.size(), 3);  // text, HTML, PDF
    const QString html = partes[1].toObject().value(QLatin1String("texto")).toString();
    QVERIFY(html.contains(QStringLiteral("Chave de acesso: ") + ultimaEmissao().chaveAcesso));
    QCOMPARE(html.contains(QStringLiteral("Chave de acesso do CF-e de cancelamento: ")),
             cancelamento);
    const QJsonObject pdf = partes[2].toObject();
    QCOMPARE(pdf.value(QLatin1String("tipo")).toString(), QStringLiteral("application/pdf"));
    const QString nome = pdf.value(QLatin1String("arquivo")).toString();
    if (cancelamento)
        QVERIFY2(
            nome.startsWith(QStringLiteral("CFeCanc")) && nome.endsWith(QStringLiteral(".pdf")),
            qPrintable(nome));
    else
        QCOMPARE(nome,
                 QStringLiteral("CFe") + ultimaEmissao().chaveAcesso + QStringLiteral(".pdf"));
    // "salvo" is where the server stored the attachment; a real PDF starts with the "%PDF" header.
    QVERIFY(leArquivo(pdf.value(QLatin1String("salvo")).toString()).startsWith("%PDF"));
}

QTEST_MAIN(TesteExtratoEmail)
#include "tst_extratoemail.moc"
