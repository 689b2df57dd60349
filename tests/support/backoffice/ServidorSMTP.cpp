/*
 * Runs a Python SMTP server as a child process for the e-mail tests. CertificadosTeste uses the
 * openssl command-line tool in a temporary folder to build two CAs and three server certificates.
 * ServidorSMTP starts the script with one of those certificates and reads its listening port from
 * the first output line. It finds received messages as numbered .json and .eml files in its own
 * temporary output folder. The server runs while the object lives and stops when its standard
 * input is closed.
 */
#include "support/backoffice/ServidorSMTP.h"

#include "support/LeArquivo.h"

#include <QDir>
#include <QJsonDocument>

namespace emissor::teste {

namespace {

// Debian's interpreter, which has aiosmtpd; not whichever python3 comes first on PATH.
const QString kPython = QStringLiteral("/usr/bin/python3");

// Relies on EMISSOR_FONTE naming the source tree. With it unset, the path becomes
// /tests/support/servidor_smtp.py.
QString script() {
    return qEnvironmentVariable("EMISSOR_FONTE") +
           QStringLiteral("/tests/support/servidor_smtp.py");
}

}  // namespace

CertificadosTeste::CertificadosTeste() {
    // m_valido stays false with the reason in m_erro, so callers should check valido() before
    // using any path.
    if (!m_pasta.isValid()) {
        m_erro = QStringLiteral("pasta temporária");
        return;
    }
    // Key options shared by every key: an EC key on the P-256 curve, written unencrypted (-nodes)
    // so the server loads it without a passphrase.
    const QStringList ec = {
        QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // Two self-signed CAs, each marked as a CA with certificate-signing usage, valid for two days.
    for (const QString& ca : {QStringLiteral("ca"), QStringLiteral("outraca")}) {
        // The first openssl failure stops construction, with m_erro already set by openssl().
        if (!openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                     QStringList{QStringLiteral("-keyout"), ca + QStringLiteral(".key"),
                                 QStringLiteral("-out"), ca + QStringLiteral(".pem"),
                                 QStringLiteral("-days"), QStringLiteral("2"),
                                 QStringLiteral("-subj"), QStringLiteral("/CN=CA de teste ") + ca,
                                 QStringLiteral("-addext"),
                                 QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                 QStringLiteral("-addext"),
                                 QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")}))
            return;
    }
    // Each && stops at the first failure, so m_valido is true only when all three certificates
    // were signed.
    m_valido =
        assina(QStringLiteral("bom"), QStringLiteral("ca"), QStringLiteral("IP:127.0.0.1")) &&
        assina(QStringLiteral("outroHost"), QStringLiteral("ca"),
               QStringLiteral("DNS:smtp.outro.exemplo")) &&
        assina(QStringLiteral("outraCA"), QStringLiteral("outraca"),
               QStringLiteral("IP:127.0.0.1"));
}

bool CertificadosTeste::openssl(const QStringList& argumentos) {
    QProcess p;
    p.setWorkingDirectory(m_pasta.path());
    // Output and errors are merged so m_erro carries whatever openssl printed.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), argumentos);
    // Waits without a timeout. Success needs a normal exit with code 0.
    if (p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return true;
    m_erro = QStringLiteral("openssl ") + argumentos.join(QLatin1Char(' ')) + QStringLiteral(": ") +
             QString::fromLocal8Bit(p.readAll()) + p.errorString();
    return false;
}

bool CertificadosTeste::assina(const QString& tipo, const QString& ca, const QString& alternativo) {
    QFile ext(m_pasta.filePath(tipo + QStringLiteral(".ext")));
    if (!ext.open(QIODevice::WriteOnly)) return false;
    // The extension file gives the certificate the subject alternative name that clients check the
    // host against, and limits it to server use.
    ext.write("subjectAltName=" + alternativo.toUtf8() + "\nextendedKeyUsage=serverAuth\n");
    ext.close();
    // Two steps: a key and signing request, then the CA signs that request with the extension
    // file. -CAcreateserial makes the serial file on a CA's first signature.
    return openssl({QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                    QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                    QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                    tipo + QStringLiteral(".key"), QStringLiteral("-out"),
                    tipo + QStringLiteral(".csr"), QStringLiteral("-subj"),
                    QStringLiteral("/CN=servidor de teste")}) &&
           openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                    tipo + QStringLiteral(".csr"), QStringLiteral("-CA"),
                    ca + QStringLiteral(".pem"), QStringLiteral("-CAkey"),
                    ca + QStringLiteral(".key"), QStringLiteral("-CAcreateserial"),
                    QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-out"),
                    tipo + QStringLiteral(".pem"), QStringLiteral("-extfile"),
                    tipo + QStringLiteral(".ext")});
}

// These paths are built whether or not the files exist. They are meaningful only when valido() is
// true.
QString CertificadosTeste::ca() const { return m_pasta.filePath(QStringLiteral("ca.pem")); }
QString CertificadosTeste::certificado(const QString& tipo) const {
    return m_pasta.filePath(tipo + QStringLiteral(".pem"));
}
QString CertificadosTeste::chave(const QString& tipo) const {
    return m_pasta.filePath(tipo + QStringLiteral(".key"));
}

ServidorSMTP::ServidorSMTP(const CertificadosTeste& c, const OpcoesServidorSMTP& o) {
    QStringList args = {script(), QStringLiteral("--modo"), o.modo, QStringLiteral("--saida"),
                        m_saida.path()};
    // Every mode other than "simples" gets the chosen certificate and its key.
    if (o.modo != QLatin1String("simples"))
        args << QStringLiteral("--cert") << c.certificado(o.certificado)
             << QStringLiteral("--chave") << c.chave(o.certificado);
    // Credentials are passed only with a user name; a password alone is ignored.
    if (!o.usuario.isEmpty())
        args << QStringLiteral("--usuario") << o.usuario << QStringLiteral("--senha") << o.senha;
    if (o.cai) args << QStringLiteral("--cai");
    // The server's stderr goes straight to the test's stderr, leaving stdout for the port line.
    m_processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_processo.start(kPython, args);
    // Its first line says where it listens; a server that dies first ends the read.
    while (m_processo.waitForReadyRead(-1) && !m_processo.canReadLine()) {
    }
    const QByteArray linha = m_processo.readLine().trimmed();
    // "PORTA 2525" gives 2525 by skipping the six characters of "PORTA ". Any other first line
    // leaves m_porta at 0.
    if (linha.startsWith("PORTA ")) m_porta = linha.mid(6).toInt();
    // A port of 0 or less counts as a failed start, which is what iniciado() tests.
    if (m_porta <= 0)
        m_erro = QStringLiteral("o servidor SMTP de teste não iniciou (%1 %2): %3")
                     .arg(kPython, args.join(QLatin1Char(' ')), m_processo.errorString());
}

ServidorSMTP::~ServidorSMTP() {
    m_processo.closeWriteChannel();  // the server stops when its input closes
    // kill is reached only when the wait fails, such as when the process never ran.
    if (!m_processo.waitForFinished(-1)) m_processo.kill();
}

int ServidorSMTP::recebidas() const {
    // Counts the .json files in the output folder. mensagem(n) and eml(n) read <n>.json and
    // <n>.eml from the same folder.
    return int(QDir(m_saida.path()).entryList({QStringLiteral("*.json")}, QDir::Files).size());
}

QJsonObject ServidorSMTP::mensagem(int n) const {
    // A missing or unreadable file gives empty bytes and so an empty object, not an error.
    return QJsonDocument::fromJson(
               leArquivo(m_saida.filePath(QString::number(n) + QStringLiteral(".json"))))
        .object();
}

QByteArray ServidorSMTP::eml(int n) const {
    return leArquivo(m_saida.filePath(QString::number(n) + QStringLiteral(".eml")));
}

}  // namespace emissor::teste
