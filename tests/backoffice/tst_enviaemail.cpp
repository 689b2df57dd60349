// EnviaEmail from the store's settings: the port and TLS rules, the address check, the
// tabmail row of a sent e-mail, and the boxes of a failure.
#include "backoffice/EnviaEmail.h"
#include "config/AcessoConfiguracoes.h"
#include "frame/CifraTexto.h"
#include "frame/ConfigConexao.h"
#include "platform/ConexaoInternet.h"
#include "support/MotoresTeste.h"
#include "support/backoffice/LojaEmail.h"

#include <QJsonArray>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// Shared by every test in this file. initTestCase creates it and cleanupTestCase deletes it. Each
// ServidorSMTP here is started with it, and configuraSMTP takes it too, so it must be valid before
// any test runs.
CertificadosTeste* certificados = nullptr;

// These are the options the test server is started with. The user is later expected as the
// envelope sender "de" in enviadoERegistrado. In falhas, the password each row stores for the
// store either matches this one or not.
OpcoesServidorSMTP comSenha() {
    OpcoesServidorSMTP o;
    o.modo = QStringLiteral("implicito");
    o.usuario = QStringLiteral("loja@demo.teste");
    o.senha = QStringLiteral("Senha-Secreta-42");
    return o;
}

// The recipient list has blanks around each address and a ";" between them. The test expects two
// recipients on the server. The tabmail row keeps only the first address, trimmed. lkCliente 7 and
// the subject also reappear in that row.
PedidoEmail pedido() {
    PedidoEmail p;
    p.destinatarios = QStringLiteral(" cliente@demo.teste ; contador@demo.teste ");
    p.lkCliente = 7;
    p.corpo = QStringLiteral("<HTML><BODY>Extrato do cupom</BODY></HTML>");
    p.assunto = QStringLiteral("Cupom Fiscal Eletrônico 123");
    return p;
}

}  // namespace

class TesteEnviaEmail : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { delete certificados; }
    void resolveSMTP_data();
    void resolveSMTP();
    void validaEndereco_data();
    void validaEndereco();
    // enviadoERegistrado runs once per engine from adicionaMotores. senhaCifrada and falhas use
    // Sqlite only.
    void enviadoERegistrado_data() { adicionaMotores(); }
    void enviadoERegistrado();
    void senhaCifrada();
    void falhas_data();
    void falhas();
};

// Stops the whole case at once, with the certificate error text, when the test certificates cannot
// be made. Otherwise every server started later would fail one by one.
void TesteEnviaEmail::initTestCase() {
    certificados = new CertificadosTeste;
    QVERIFY2(certificados->valido(), qPrintable(certificados->erro()));
}

void TesteEnviaEmail::resolveSMTP_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("porta");
    QTest::addColumn<bool>("requerSSL");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("remetente");
    QTest::addColumn<int>("portaFinal");
    QTest::addColumn<bool>("ssl");
    QTest::addColumn<bool>("starttls");
    QTest::addColumn<QString>("usuario");
    QTest::newRow("porta 0, webmail") << "SMTP.Gmail.com" << 0 << false << ""
                                      << "a@b.com" << 465 << true << false << "a@b.com";
    QTest::newRow("porta 0, outro host") << "smtp.loja.com" << 0 << false << "conta"
                                         << "a@b.com" << 587 << true << true << "conta";
    QTest::newRow("porta 25 sem SSL") << "smtp.loja.com" << 25 << false << ""
                                      << "a@b.com" << 25 << false << false << "a@b.com";
    QTest::newRow("porta 465 com SSL") << "smtp.loja.com" << 465 << true << ""
                                       << "a@b.com" << 465 << true << false << "a@b.com";
    // At the same port 465 with SSL, this host alone expects STARTTLS on as well.
    QTest::newRow("host da Microsoft") << "smtp.office365.com" << 465 << true << ""
                                       << "a@b.com" << 465 << true << true << "a@b.com";
    // Here the sender, not the login "conta", is expected as the user.
    QTest::newRow("caixa do suporte")
        << "smtp.loja.com" << 465 << true << "conta"
        << "suporte@veldar.com.br" << 465 << true << false << "suporte@veldar.com.br";
}

// Builds a ContaSMTP from the row and compares the resolved TEmailSmtp field by field. Every row
// also expects certificate checking to be on.
void TesteEnviaEmail::resolveSMTP() {
    QFETCH(QString, host);
    QFETCH(int, porta);
    QFETCH(bool, requerSSL);
    QFETCH(QString, login);
    QFETCH(QString, remetente);
    ContaSMTP c;
    c.servidor = host;
    c.porta = porta;
    c.requerSSL = requerSSL;
    c.login = login;
    const TEmailSmtp s = ResolveSMTP(c, remetente);
    QTEST(s.Port, "portaFinal");
    QTEST(s.SSL, "ssl");
    QTEST(s.STARTTLS, "starttls");
    QTEST(s.User, "usuario");
    QVERIFY(s.VerificaCertificado);
}

// Valid addresses may hold dots, "+" and "-" in the local part. The rejected rows cover commas,
// doubled, leading or trailing dots, blanks, zero or two "@", one specific domain, a host with no
// dot, and a CR LF that would start a new header line.
void TesteEnviaEmail::validaEndereco_data() {
    QTest::addColumn<QString>("endereco");
    QTest::addColumn<bool>("valido");
    QTest::newRow("comum") << "cliente@loja.com.br" << true;
    QTest::newRow("com mais") << "joao.silva+nf@loja-demo.com" << true;
    QTest::newRow("vírgula") << "cliente,2@loja.com" << false;
    QTest::newRow("dois pontos seguidos") << "cliente@loja..com" << false;
    QTest::newRow("começa com ponto") << ".cliente@loja.com" << false;
    QTest::newRow("termina no único ponto") << "cliente@lojacom." << false;
    QTest::newRow("ponto antes do arroba") << "cliente.@loja.com" << false;
    QTest::newRow("espaço") << "cli ente@loja.com" << false;
    QTest::newRow("sem arroba") << "cliente.loja.com" << false;
    QTest::newRow("dois arrobas") << "a@b@loja.com" << false;
    QTest::newRow("domínio errado") << "cliente@gmail.com.br" << false;
    QTest::newRow("domínio sem ponto") << "cliente.a@localhost" << false;
    QTest::newRow("quebra de linha") << "a@b.com\r\nBcc: x@y.com" << false;
}

// Each address is first checked with false, which must show no box. Invalid ones are then checked
// with true, which must show one box answered by the queued mrOk. The text of that box starts with
// the quoted address. The final check on the script covers both paths.
void TesteEnviaEmail::validaEndereco() {
    QFETCH(QString, endereco);
    QFETCH(bool, valido);
    RoteiroInstalado roteiro;
    QCOMPARE(ValidaEnderecoEmail(endereco, false), valido);
    if (!valido) {
        roteiro->espera(mrOk);
        QVERIFY(!ValidaEnderecoEmail(endereco, true));
        QVERIFY(roteiro->caixas().first().texto.startsWith(
            QStringLiteral("O endereço de e-mail \"%1\" não é válido.").arg(endereco)));
    }
    QVERIFY(roteiro->verificaSemPendencias());
}

// The reply-to setting is written before the send. The test then expects one message on the server
// with two recipients, authentication and two parts, followed by exactly one tabmail row.
void TesteEnviaEmail::enviadoERegistrado() {
    QFETCH(Motor, motor);
    std::unique_ptr<LojaEmail> loja;
    QVERIFY_THROWS_NO_EXCEPTION(loja = std::make_unique<LojaEmail>(motor));
    ServidorSMTP servidor(*certificados, comSenha());
    QVERIFY2(servidor.iniciado(), qPrintable(servidor.erro()));
    QVERIFY(loja->configuraSMTP(servidor, *certificados));
    QVERIFY(gravaTexto(ChaveConfig::Kova_Email_ReplyTo, QStringLiteral("respostas@demo.teste")));
    RoteiroInstalado roteiro;
    QVERIFY(EnviaEmail(*loja->banco, pedido()));
    QVERIFY(roteiro->verificaSemPendencias());
    QCOMPARE(servidor.recebidas(), 1);
    const QJsonObject m = servidor.mensagem(1);
    QCOMPARE(m.value(QLatin1String("para")).toArray().size(), 2);
    QCOMPARE(m.value(QLatin1String("autenticado")).toBool(), true);
    // The reply-to address of the settings stands as the sender, as the back office does.
    QCOMPARE(m.value(QLatin1String("cabecalho_de")).toString(),
             QStringLiteral("respostas@demo.teste"));
    QCOMPARE(m.value(QLatin1String("de")).toString(), QStringLiteral("loja@demo.teste"));
    QCOMPARE(m.value(QLatin1String("partes")).toArray().size(), 2);  // text and HTML
    // The row keeps only the first, trimmed recipient. Tipo and status are "E", there are no
    // attachments, lkCliente is 7 from pedido, and the content type is "html".
    QSqlQuery q = loja->banco->executa(QStringLiteral(
        "select tipo, status, endereco, assunto, anexos, lkcliente, tpConteudo from tabmail"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("E"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("E"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("cliente@demo.teste"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("Cupom Fiscal Eletrônico 123"));
    QCOMPARE(q.value(4).toInt(), 0);
    QCOMPARE(q.value(5).toInt(), 7);
    QCOMPARE(q.value(6).toString(), QStringLiteral("html"));
    // No second row, so one send with two recipients writes one row, not one per address.
    QVERIFY(!q.next());
}

// A password written in the connection cipher is read through it.
void TesteEnviaEmail::senhaCifrada() {
    std::unique_ptr<LojaEmail> loja;
    QVERIFY_THROWS_NO_EXCEPTION(loja = std::make_unique<LojaEmail>(Motor::Sqlite));
    ServidorSMTP servidor(*certificados, comSenha());
    QVERIFY2(servidor.iniciado(), qPrintable(servidor.erro()));
    // The password is ciphered with the default connection key, and configuraSMTP receives the
    // ciphered text. A delivered message therefore shows that EnviaEmail read it back through the
    // same key.
    const auto cifrada = CifraTexto(QStringLiteral("Senha-Secreta-42"), DirecaoCifra::Cifrar,
                                    SegredosConexao::chaveConexaoPadrao());
    // An empty result means the ciphering failed; the dereference below needs it set.
    QVERIFY(cifrada);
    QVERIFY(loja->configuraSMTP(servidor, *certificados, *cifrada));
    RoteiroInstalado roteiro;
    QVERIFY(EnviaEmail(*loja->banco, pedido()));
    QCOMPARE(servidor.recebidas(), 1);
}

// Each row gives the password stored for the store, what the internet probe answers, the answer
// queued for the first box, and the start of that box's text. The empty password is the "sem
// configuração" row. Offline, the first box is answered with mrNao.
void TesteEnviaEmail::falhas_data() {
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("internet");
    QTest::addColumn<int>("resposta");  // of the first box
    QTest::addColumn<QString>("caixa");
    QTest::newRow("senha errada") << "Errada" << true << int(mrOk)
                                  << "O e-mail NÃO foi enviado.\r\rERRO: Usuário ou senha";
    QTest::newRow("sem configuração")
        << "" << true << int(mrOk) << "Não foi possível enviar o e-mail porque o sistema";
    QTest::newRow("sem internet, não tenta")
        << "Senha-Secreta-42" << false << int(mrNao) << "Este computador parece não estar";
}

// Each case must make EnviaEmail return false and use up the queued answer. The server must
// receive nothing, and tabmail must stay empty, so a failure writes no row.
void TesteEnviaEmail::falhas() {
    QFETCH(QString, senha);
    QFETCH(bool, internet);
    QFETCH(int, resposta);
    QFETCH(QString, caixa);
    std::unique_ptr<LojaEmail> loja;
    QVERIFY_THROWS_NO_EXCEPTION(loja = std::make_unique<LojaEmail>(Motor::Sqlite));
    ServidorSMTP servidor(*certificados, comSenha());
    QVERIFY2(servidor.iniciado(), qPrintable(servidor.erro()));
    QVERIFY(loja->configuraSMTP(servidor, *certificados, senha));
    // The probe is a lambda that captures the row's flag by value.
    defineInternetDisponivel([internet] { return internet; });
    RoteiroInstalado roteiro;
    roteiro->espera(resposta);
    QVERIFY(!EnviaEmail(*loja->banco, pedido()));
    QVERIFY(roteiro->verificaSemPendencias());
    QVERIFY2(roteiro->caixas().first().texto.startsWith(caixa),
             qPrintable(roteiro->caixas().first().texto));
    QCOMPARE(servidor.recebidas(), 0);
    QCOMPARE(loja->linhas(QStringLiteral("select count(*) from tabmail")), 0);
}

QTEST_GUILESS_MAIN(TesteEnviaEmail)
#include "tst_enviaemail.moc"
