// EnviaEmailSuporte: the 7z archive (opened again) with the XML files, logs and settings files,
// their secrets masked; the archive deleted afterwards, never the log sent in its place.
#include "fiscal/EnviaEmailSuporte.h"
#include "frame/ContextoAplicacao.h"
#include "support/LeArquivo.h"
#include "support/backoffice/LojaEmail.h"

#include <archive.h>
#include <archive_entry.h>

#include <QJsonArray>
#include <QMap>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

CertificadosTeste* certificados = nullptr;

// Loads every entry of a 7z archive into memory, keyed by its path inside the archive. If the file
// cannot be opened, the map is empty, so the comparisons that follow fail instead of crashing.
QMap<QString, QByteArray> abre7z(const QString& caminho) {
    QMap<QString, QByteArray> saida;
    archive* a = archive_read_new();
    archive_read_support_format_7zip(a);
    if (archive_read_open_filename(a, QFile::encodeName(caminho).constData(), 10240) ==
        ARCHIVE_OK) {
        archive_entry* e = nullptr;
        while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
            // The buffer is sized from the entry header and read in a single call;
            // Qt::Uninitialized skips zero-filling because archive_read_data overwrites it.
            QByteArray dados(archive_entry_size(e), Qt::Uninitialized);
            archive_read_data(a, dados.data(), size_t(dados.size()));
            saida.insert(QString::fromUtf8(archive_entry_pathname(e)), dados);
        }
    }
    // The reader is freed whether or not the open succeeded.
    archive_read_free(a);
    return saida;
}

// Creates the parent folders first. A failed QVERIFY in this void helper only returns from the
// helper, so the calling test goes on.
void grava(const QString& caminho, const QByteArray& dados) {
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(dados);
}

// Two secret values, one written with a space before "=", plus a plain key; mascara shows how each
// one comes out.
const QByteArray kConfig =
    "[SAT]\r\nCodAtivacao=segredo-123\r\ncodvinc = assinatura-AC\r\n"
    "Fabricante=1\r\n";

}  // namespace

class TesteEnvioSuporte : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { delete certificados; }
    void mascara();
    void envio_data();
    void envio();
};

void TesteEnvioSuporte::initTestCase() {
    certificados = new CertificadosTeste;
    QVERIFY2(certificados->valido(), qPrintable(certificados->erro()));
}

void TesteEnvioSuporte::mascara() {
    // Worked case: "codvinc = value" becomes "codvinc =********", so the space before "=" stays
    // and the value with its leading space becomes eight asterisks. A Password value holding a
    // non-ASCII byte is masked the same way.
    QCOMPARE(MascaraSegredosIni(kConfig + "Password=x\xe7y\r\n"),
             QByteArray("[SAT]\r\nCodAtivacao=********\r\ncodvinc =********\r\n"
                        "Fabricante=1\r\nPassword=********\r\n"));
    // A key that is not secret passes through byte for byte, including its non-ASCII byte.
    QCOMPARE(MascaraSegredosIni("[A]\r\nNome=Jo\xe3o\r\n"), QByteArray("[A]\r\nNome=Jo\xe3o\r\n"));
}

void TesteEnvioSuporte::envio_data() {
    QTest::addColumn<bool>("arquivoCriado");
    QTest::newRow("arquivo 7z") << true;
    QTest::newRow("sem arquivo, o log") << false;
}

void TesteEnvioSuporte::envio() {
    QFETCH(bool, arquivoCriado);
    std::unique_ptr<LojaEmail> loja;
    QVERIFY_THROWS_NO_EXCEPTION(loja = std::make_unique<LojaEmail>(Motor::Sqlite));
    OpcoesServidorSMTP o;
    o.modo = QStringLiteral("implicito");
    ServidorSMTP servidor(*certificados, o);
    QVERIFY2(servidor.iniciado(), qPrintable(servidor.erro()));
    QVERIFY(loja->configuraSMTP(servidor, *certificados));
    // The XML folder is placed inside the program folder, so the archive stores it under the
    // relative path "XML/".
    const QString programa = ambiente().pastaDados + QStringLiteral("VIz.uvu/");
    ambiente().pastaXML = programa + QStringLiteral("XML/");
    grava(ambiente().pastaXML + QStringLiteral("2026-03/CFe1.xml"), "<CFe>1</CFe>");
    grava(programa + QStringLiteral("CFe.Config.ini"), kConfig);
    // When the temporary folder points at a path that does not exist, the archive cannot be
    // created, and the log file itself is attached.
    if (!arquivoCriado) ambiente().pastaTemp += QStringLiteral("inexistente-7z/nada/");
    GravaLog(QStringLiteral("linha do log"));
    const QString log = loja->log.caminho();
    QVERIFY(QFile::exists(log));
    RoteiroInstalado roteiro;
    // A comment holding markup characters; the HTML part must carry it escaped.
    roteiro->esperaTexto(QStringLiteral("Falha <grave> & urgente"));
    roteiro->espera(mrOk);  // "O e-mail foi enviado."
    // The address is given with spaces and capitals; the recipient is checked in its trimmed,
    // lowercase form.
    EnviaEmailSuporte(*loja->banco, QStringLiteral(" Suporte@Veldar.com.br "));
    QVERIFY(roteiro->verificaSemPendencias());
    QCOMPARE(servidor.recebidas(), 1);
    const QJsonObject m = servidor.mensagem(1);
    QCOMPARE(m.value(QLatin1String("assunto")).toString(),
             QStringLiteral("LOG VIz.uvu - Cliente ") + NumeroInstalacao());
    QCOMPARE(m.value(QLatin1String("para")).toArray().first().toString(),
             QStringLiteral("suporte@veldar.com.br"));
    const QJsonArray partes = m.value(QLatin1String("partes")).toArray();
    QCOMPARE(partes.size(), 3);
    QVERIFY(partes[1]
                .toObject()
                .value(QLatin1String("texto"))
                .toString()
                .contains(QStringLiteral("Comentários: Falha &lt;grave&gt; &amp; urgente")));
    const QJsonObject anexo = partes[2].toObject();
    const QString salvo = anexo.value(QLatin1String("salvo")).toString();
    // Checked in both rows: sending the log directly must not remove it.
    QVERIFY(QFile::exists(log));  // never deleted
    if (!arquivoCriado) {
        QCOMPARE(anexo.value(QLatin1String("arquivo")).toString(), QStringLiteral("CFe.log"));
        QVERIFY(leArquivo(salvo).contains("linha do log"));
        return;
    }
    QCOMPARE(anexo.value(QLatin1String("arquivo")).toString(),
             QStringLiteral("CFe_") + NumeroInstalacao() + QStringLiteral(".7z"));
    const QMap<QString, QByteArray> conteudo = abre7z(salvo);
    QCOMPARE(conteudo.value(QStringLiteral("XML/2026-03/CFe1.xml")), QByteArray("<CFe>1</CFe>"));
    // The archived settings file must equal its masked form, not the original.
    QCOMPARE(conteudo.value(QStringLiteral("CFe.Config.ini")), MascaraSegredosIni(kConfig));
    QVERIFY(conteudo.value(QStringLiteral("CFe.log")).contains("linha do log"));
    // Every entry is checked, not just the settings file, so a secret copied into the log would
    // also fail the test.
    for (const QByteArray& dados : conteudo) QVERIFY(!dados.contains("segredo-123"));
    // No .7z may remain in the temporary folder after the send.
    QVERIFY(QDir(ambiente().pastaTemp).entryList({QStringLiteral("*.7z")}).isEmpty());
}

QTEST_GUILESS_MAIN(TesteEnvioSuporte)
#include "tst_enviosuporte.moc"
