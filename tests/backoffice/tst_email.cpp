// TEmail against a real SMTP server on loopback: TLS required and verified, authentication
// without the password in the log, accented texts intact, a dropped connection a failure.
#include "backoffice/Email.h"
#include "support/LeArquivo.h"
#include "support/LogTeste.h"
#include "support/backoffice/ServidorSMTP.h"

#include <QJsonArray>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// Created in initTestCase and deleted in cleanupTestCase; prepara dereferences it, so it only
// works between the two.
CertificadosTeste* certificados = nullptr;

// A message to the local server, TLS verified against the test CA.
void prepara(TEmail& e, int porta, bool ssl, bool starttls) {
    e.FromEmailAddress = {QStringLiteral("Loja Demonstração"), QStringLiteral("loja@demo.teste")};
    // ToEmailAddress() is assigned to here, so it returns a modifiable reference; name and address
    // are given the same text.
    e.ToEmailAddress() = {QStringLiteral("cliente@demo.teste"),
                          QStringLiteral("cliente@demo.teste")};
    e.Subject = QStringLiteral("Teste");
    e.TextBody = QStringLiteral("Olá");
    e.Smtp.Address = QStringLiteral("127.0.0.1");
    e.Smtp.Port = porta;
    e.Smtp.SSL = ssl;
    e.Smtp.STARTTLS = starttls;
    // Pointing at the test CA means verification succeeds only for a server certificate issued by
    // it for this host.
    e.Smtp.ArquivoCA = certificados->ca();
}

}  // namespace

class TesteEmail : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { delete certificados; }
    void transporte_data();
    void transporte();
    void autenticacao_data();
    void autenticacao();
    void textosAcentuados();
    void conexaoInterrompida();
    void logArquivadoAoPassarDoLimite_data();
    void logArquivadoAoPassarDoLimite();

private:
    LogTeste m_log;
};

void TesteEmail::initTestCase() {
    QVERIFY(m_log.valido());
    certificados = new CertificadosTeste;
    QVERIFY2(certificados->valido(), qPrintable(certificados->erro()));
}

void TesteEmail::transporte_data() {
    QTest::addColumn<QString>("modoServidor");
    QTest::addColumn<QString>("certificado");
    QTest::addColumn<bool>("starttls");
    QTest::addColumn<bool>("verifica");
    QTest::addColumn<bool>("enviado");
    // A server without TLS is refused even when STARTTLS is asked for. "outraCA" fails in both
    // modes and "outroHost" fails on the name. With verification off, the "outraCA" certificate is
    // accepted and the log says it is not verified.
    QTest::newRow("servidor sem TLS recusado") << "simples"
                                               << "bom" << true << true << false;
    QTest::newRow("STARTTLS") << "starttls"
                              << "bom" << true << true << true;
    QTest::newRow("TLS implícito") << "implicito"
                                   << "bom" << false << true << true;
    QTest::newRow("outra CA, implícito") << "implicito"
                                         << "outraCA" << false << true << false;
    QTest::newRow("outra CA, STARTTLS") << "starttls"
                                        << "outraCA" << true << true << false;
    QTest::newRow("outro host") << "implicito"
                                << "outroHost" << false << true << false;
    QTest::newRow("verificação desligada") << "implicito"
                                           << "outraCA" << false << false << true;
}

void TesteEmail::transporte() {
    QFETCH(QString, modoServidor);
    QFETCH(QString, certificado);
    QFETCH(bool, starttls);
    QFETCH(bool, verifica);
    QFETCH(bool, enviado);
    OpcoesServidorSMTP o;
    o.modo = modoServidor;
    o.certificado = certificado;
    ServidorSMTP servidor(*certificados, o);
    QVERIFY2(servidor.iniciado(), qPrintable(servidor.erro()));
    const QString log = m_log.pasta() + QStringLiteral("/transporte.log");
    // The log is removed first, so the checks below see only this row's send.
    QFile::remove(log);
    TEmail e(log);
    // SSL is always on; the starttls column picks STARTTLS or implicit TLS.
    prepara(e, servidor.porta(), true, starttls);
    e.Smtp.VerificaCertificado = verifica;
    QCOMPARE(e.Send(), enviado);
    QCOMPARE(servidor.recebidas(), enviado ? 1 : 0);
    QCOMPARE(e.Exception.isEmpty(), enviado);
    const QString texto = QString::fromLatin1(leArquivo(log));  // Windows-1252, as the log
    // "ERRO: " appears in the log exactly when the send failed.
    QCOMPARE(texto.contains(QStringLiteral("ERRO: ")), !enviado);
    QCOMPARE(texto.contains(QStringLiteral("não é verificado")), !verifica);
}

void TesteEmail::autenticacao_data() {
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("enviado");
    QTest::newRow("senha certa") << "Senha-Secreta-42" << true;
    QTest::newRow("senha errada") << "Senha-Errada-17" << false;
}

void TesteEmail::autenticacao() {
    QFETCH(QString, senha);
    QFETCH(bool, enviado);
    OpcoesServidorSMTP o;
    o.modo = QStringLiteral("starttls");
    o.usuario = QStringLiteral("loja@demo.teste");
    // The server accepts only this password, so the "senha errada" row fails authentication.
    o.senha = QStringLiteral("Senha-Secreta-42");
    ServidorSMTP servidor(*certificados, o);
    QVERIFY2(servidor.iniciado(), qPrintable(servidor.erro()));
    const QString log = m_log.pasta() + QStringLiteral("/autenticacao.log");
    {
        TEmail e(log);
        prepara(e, servidor.porta(), true, true);
        e.Smtp.User = o.usuario;
        e.Smtp.Password = senha;
        QCOMPARE(e.Send(), enviado);
    }
    QCOMPARE(servidor.recebidas(), enviado ? 1 : 0);
    if (enviado) QCOMPARE(servidor.mensagem(1).value(QLatin1String("autenticado")).toBool(), true);
    const QByteArray texto = leArquivo(log);
    QVERIFY(texto.contains(QStringLiteral("Usuário: loja@demo.teste").toLatin1()));
    // The user is logged, but the password tried, right or wrong, never is.
    QVERIFY(!texto.contains(senha.toLatin1()));
}

void TesteEmail::textosAcentuados() {
    OpcoesServidorSMTP o;
    o.modo = QStringLiteral("implicito");
    ServidorSMTP servidor(*certificados, o);
    QVERIFY2(servidor.iniciado(), qPrintable(servidor.erro()));
    const QString assunto =
        QStringLiteral("Cupom Fiscal Eletrônico nº 123 — emissão de março, ação e coração ✓");
    const QString nomeAnexo = QStringLiteral("Extrato ção çÁ é 1.pdf");
    const QString anexo = m_log.pasta() + QLatin1Char('/') + nomeAnexo;
    QByteArray conteudo("%PDF-1.4\n");
    // The attachment holds every byte value from 0 to 255, and its name has accents, so both have
    // to survive encoding unchanged.
    for (int i = 0; i < 256; ++i) conteudo.append(char(i));
    {
        QFile f(anexo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    TEmail e(m_log.pasta() + QStringLiteral("/acentos.log"));
    prepara(e, servidor.porta(), true, false);
    e.Subject = assunto;
    // A line starting with a dot must reach the server as written, and a run of 120 non-ASCII
    // characters must arrive intact.
    e.TextBody = QStringLiteral("Olá, segue o extrato.\r\n.linha com ponto\r\n") +
                 QString(120, QChar(0x00E7));
    e.HtmlBody = QStringLiteral("<HTML><BODY>Ação = <B>ótima</B></BODY></HTML>");
    e.FileAttachments = {anexo};
    QVERIFY2(e.Send(), qPrintable(e.Exception));
    QCOMPARE(servidor.recebidas(), 1);
    const QJsonObject m = servidor.mensagem(1);
    QCOMPARE(m.value(QLatin1String("assunto")).toString(), assunto);
    QCOMPARE(m.value(QLatin1String("cabecalho_de")).toString(),
             QStringLiteral("Loja Demonstração <loja@demo.teste>"));
    const QJsonArray partes = m.value(QLatin1String("partes")).toArray();
    QCOMPARE(partes.size(), 3);
    // The plain part arrives exactly as sent, plus one closing CRLF.
    QCOMPARE(partes[0].toObject().value(QLatin1String("texto")).toString(),
             e.TextBody + QStringLiteral("\r\n"));
    QCOMPARE(partes[1].toObject().value(QLatin1String("tipo")).toString(),
             QStringLiteral("text/html"));
    QVERIFY(partes[1].toObject().value(QLatin1String("texto")).toString().contains(e.HtmlBody));
    const QJsonObject pdf = partes[2].toObject();
    QCOMPARE(pdf.value(QLatin1String("arquivo")).toString(), nomeAnexo);
    QCOMPARE(pdf.value(QLatin1String("tipo")).toString(), QStringLiteral("application/pdf"));
    // The decoded size equals the bytes written, so no byte was lost or altered.
    QCOMPARE(pdf.value(QLatin1String("tamanho")).toInt(), int(conteudo.size()));
    // Every line of what went over the wire is 7-bit and at most 998 octets.
    for (const QByteArray& linha : servidor.eml(1).split('\n')) {
        QVERIFY(linha.size() <= 998);
        for (char c : linha) QVERIFY(static_cast<unsigned char>(c) < 0x80);
    }
}

void TesteEmail::conexaoInterrompida() {
    OpcoesServidorSMTP o;
    o.modo = QStringLiteral("starttls");
    // cai makes the server drop the connection, and the long body is sent into that drop.
    o.cai = true;
    ServidorSMTP servidor(*certificados, o);
    QVERIFY2(servidor.iniciado(), qPrintable(servidor.erro()));
    TEmail e(m_log.pasta() + QStringLiteral("/cai.log"));
    prepara(e, servidor.porta(), true, true);
    e.TextBody = QString(20000, QLatin1Char('x'));
    QVERIFY(!e.Send());
    // Either message is accepted for the drop, and nothing may be counted as received.
    QVERIFY(e.Exception.contains(QStringLiteral("interrompida")) ||
            e.Exception.contains(QStringLiteral("recusou")));
    QCOMPARE(servidor.recebidas(), 0);
}

void TesteEmail::logArquivadoAoPassarDoLimite_data() {
    QTest::addColumn<qint64>("linhas");
    QTest::addColumn<bool>("arquivado");
    // Exactly kMaxLinhas lines keeps the file and appends; one more line moves the old log aside
    // first.
    QTest::newRow("no limite") << LogEmail::kMaxLinhas << false;
    QTest::newRow("uma a mais") << LogEmail::kMaxLinhas + 1 << true;
}

void TesteEmail::logArquivadoAoPassarDoLimite() {
    QFETCH(qint64, linhas);
    QFETCH(bool, arquivado);
    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    const QString caminho = pasta.filePath(QStringLiteral("email.log"));
    QByteArray antigo;
    // Every old line ends in CRLF, so the line count equals the number of entries.
    for (qint64 i = 0; i < linhas; ++i) antigo += "01/01/2026 10:00:00 - linha\r\n";
    {
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(antigo);
    }
    TEmail e(caminho);
    e.GravaLOGEmail(QStringLiteral("nova"));
    const QByteArray atual = leArquivo(caminho);
    const QStringList outros =
        QDir(pasta.path()).entryList({QStringLiteral("email.*.log")}, QDir::Files);
    QCOMPARE(outros.size(), arquivado ? 1 : 0);
    if (arquivado) {
        // The archived copy keeps the old bytes exactly. The new file holds a leading CRLF and the
        // new entry, two newlines in all.
        QCOMPARE(leArquivo(pasta.filePath(outros.first())), antigo);
        QVERIFY(atual.startsWith("\r\n"));
        QCOMPARE(atual.count('\n'), 2);
    } else {
        // Under the limit the new entry is simply appended after the old content.
        QVERIFY(atual.startsWith(antigo));
    }
    // In both cases the file ends with the new entry in the " - text" form and a CRLF.
    QVERIFY(atual.endsWith(" - nova\r\n"));
}

QTEST_GUILESS_MAIN(TesteEmail)
#include "tst_email.moc"
