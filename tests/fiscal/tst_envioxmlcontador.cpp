// EnviaXMLContador: the month's XML files zipped (opened again and compared byte for byte),
// the month's last second included, cancelled and missing XML, and a failed send's copy.
#include "config/AcessoConfiguracoes.h"
#include "fiscal/EnviaXMLContador.h"
#include "frame/ContextoAplicacao.h"
#include "frame/Relogio.h"
#include "support/AndamentoTeste.h"
#include "support/LeArquivo.h"
#include "support/MotoresTeste.h"
#include "support/backoffice/LojaEmail.h"
#include "support/fiscal/InteracaoFiscalRoteiro.h"

#include <archive.h>
#include <archive_entry.h>

#include <QJsonArray>
#include <QMap>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

CertificadosTeste* certificados = nullptr;

// The XML holds non-ASCII characters and a bare "&". Its zip entry must equal these UTF-8 bytes
// exactly, so the file goes into the zip as stored.
const QString kXMLMarco = QStringLiteral(
    "<CFe><infCFe Id=\"CFe1\"><xNome>Ação & Cia</xNome>"
    "</infCFe></CFe>");

// Adds one TabCFe row, with dates written through the database dialect so every engine stores them
// its own way. A cancelled row gets a cancellation time 600 seconds after emission; any other row
// gets a null string.
void insere(BancoDados& b, const QString& chave, const QString& xml, const QDateTime& emitido,
            bool cancelado = false) {
    // Static, so it is never reset: each inserted row, across tests and data rows, gets a new
    // LkEst3a.
    static int pedido = 0;  // one row per order
    const Dialeto& d = b.dialeto();
    b.executa(QStringLiteral("insert into TabCFe(LkEst3a, XML, Chave, Emitido, Cancelado) "
                             "values(:p, :x, :c, :e, :k)"),
              {{QStringLiteral("p"), ++pedido},
               {QStringLiteral("x"), xml},
               {QStringLiteral("c"), chave},
               {QStringLiteral("e"), d.valorDataHora(emitido)},
               {QStringLiteral("k"), cancelado ? d.valorDataHora(emitido.addSecs(600))
                                               : QVariant(QMetaType(QMetaType::QString))}});
}

// March 2026 holds A (first second), B (last second), C (cancelled) and D (no XML).
void preencheMarco(BancoDados& b) {
    // The rows at the first and last second of the month must be included, and the two rows just
    // outside it excluded. So four rows (A to D) count for the month, and only A, B and C have XML
    // to zip.
    insere(b, QStringLiteral("CFeA"), kXMLMarco, QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    insere(b, QStringLiteral("CFeB"), QStringLiteral("<CFe>B</CFe>"),
           QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)));
    insere(b, QStringLiteral("CFeC"), QStringLiteral("<CFe>C</CFe>"),
           QDateTime(QDate(2026, 3, 15), QTime(12, 0)), true);
    insere(b, QStringLiteral("CFeD"), QString(), QDateTime(QDate(2026, 3, 20), QTime(9, 0)));
    insere(b, QStringLiteral("CFeAbril"), QStringLiteral("<CFe>abril</CFe>"),
           QDateTime(QDate(2026, 4, 1), QTime(0, 0)));
    insere(b, QStringLiteral("CFeFevereiro"), QStringLiteral("<CFe>fev</CFe>"),
           QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59)));
}

// Same as the 7z reader in the support test, but for zip: the whole archive is read into a
// path-to-bytes map, which is empty if the file cannot be opened.
QMap<QString, QByteArray> abreZip(const QString& caminho) {
    QMap<QString, QByteArray> saida;
    archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    if (archive_read_open_filename(a, QFile::encodeName(caminho).constData(), 10240) ==
        ARCHIVE_OK) {
        archive_entry* e = nullptr;
        while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
            QByteArray dados(archive_entry_size(e), Qt::Uninitialized);
            archive_read_data(a, dados.data(), size_t(dados.size()));
            saida.insert(QString::fromUtf8(archive_entry_pathname(e)), dados);
        }
    }
    archive_read_free(a);
    return saida;
}

// Text of the i-th message box, in the order the boxes were shown.
QString caixa(const InteracaoRoteiro& r, int i) { return r.caixas().at(i).texto; }

}  // namespace

class TesteEnvioXMLContador : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { delete certificados; }
    // Runs mesEnviado once for each database engine.
    void mesEnviado_data() { adicionaMotores(); }
    void mesEnviado();
    void mesIncorreto();
    void falhaGuardaCopia_data();
    void falhaGuardaCopia();
};

void TesteEnvioXMLContador::initTestCase() {
    certificados = new CertificadosTeste;
    QVERIFY2(certificados->valido(), qPrintable(certificados->erro()));
}

void TesteEnvioXMLContador::mesEnviado() {
    QFETCH(Motor, motor);
    std::unique_ptr<LojaEmail> loja;
    QVERIFY_THROWS_NO_EXCEPTION(loja = std::make_unique<LojaEmail>(motor));
    OpcoesServidorSMTP o;
    o.modo = QStringLiteral("implicito");
    ServidorSMTP servidor(*certificados, o);
    QVERIFY2(servidor.iniciado(), qPrintable(servidor.erro()));
    QVERIFY(loja->configuraSMTP(servidor, *certificados));
    preencheMarco(*loja->banco);
    RoteiroInstalado roteiro;
    roteiro->esperaTexto(QStringLiteral("03/2026"));
    // Given with surrounding spaces; the preference is checked to store it trimmed.
    roteiro->esperaTexto(QStringLiteral(" contador@demo.teste "));
    roteiro->espera(mrSim);  // confirms
    roteiro->espera(mrOk);   // one row without XML
    roteiro->espera(mrOk);   // sent
    AndamentoGravado andamento;
    EnviaXMLContador(*loja->banco, andamento);
    QVERIFY(roteiro->verificaSemPendencias());
    QVERIFY(
        caixa(*roteiro, 0)
            .startsWith(QStringLiteral("Quantidade de arquivos XML que serão enviados: 4\r\r")));
    QCOMPARE(caixa(*roteiro, 1), QStringLiteral("ERRO! Quantidade de registros sem XML: 1"));
    QCOMPARE(caixa(*roteiro, 2), QStringLiteral("O e-mail foi enviado."));
    QCOMPARE(leTexto(ChaveConfig::Pref_Email_EnviarXML), QStringLiteral("contador@demo.teste"));
    QCOMPARE(servidor.recebidas(), 1);
    const QJsonArray partes = servidor.mensagem(1).value(QLatin1String("partes")).toArray();
    QCOMPARE(partes.size(), 2);
    const QJsonObject anexo = partes[1].toObject();
    const QString nome = QStringLiteral("Arquivos_XML_CFe_03_2026_11222333000181.zip");
    QCOMPARE(anexo.value(QLatin1String("arquivo")).toString(), nome);
    // The zip is built in the temporary folder for the attachment and must be removed after the
    // send.
    QVERIFY(!QFile::exists(ambiente().pastaTemp + nome));
    const QMap<QString, QByteArray> zip = abreZip(anexo.value(QLatin1String("salvo")).toString());
    // QMap keys are sorted, so this order is alphabetical. The cancelled row's entry gets the
    // -CANCELADO suffix, and D has no entry.
    QCOMPARE(zip.keys(), (QStringList{QStringLiteral("CFeA.xml"), QStringLiteral("CFeB.xml"),
                                      QStringLiteral("CFeC-CANCELADO.xml")}));
    QCOMPARE(zip.value(QStringLiteral("CFeA.xml")), kXMLMarco.toUtf8());
    QCOMPARE(zip.value(QStringLiteral("CFeB.xml")), QByteArray("<CFe>B</CFe>"));
}

void TesteEnvioXMLContador::mesIncorreto() {
    std::unique_ptr<LojaEmail> loja;
    QVERIFY_THROWS_NO_EXCEPTION(loja = std::make_unique<LojaEmail>(Motor::Sqlite));
    RoteiroInstalado roteiro;
    // A month of 13 is rejected: one OK closes the error box, and no further prompts are scripted,
    // so the routine must stop there.
    roteiro->esperaTexto(QStringLiteral("13/2026"));
    roteiro->espera(mrOk);
    AndamentoGravado andamento;
    // Read before the call: the prompt's initial value and the example in the error both show the
    // current month in MM/yyyy form.
    const QString atual = agora().toString(QStringLiteral("MM/yyyy"));
    EnviaXMLContador(*loja->banco, andamento);
    QVERIFY(roteiro->verificaSemPendencias());
    QCOMPARE(roteiro->pedidosTexto().first().valorInicial, atual);
    QCOMPARE(caixa(*roteiro, 0),
             QStringLiteral("Mês/Ano incorreto. Digite o mês e o ano no formato "
                            "MM/AAAA. Exemplo: ") +
                 atual);
}

void TesteEnvioXMLContador::falhaGuardaCopia_data() {
    QTest::addColumn<bool>("documentosBloqueados");
    QTest::newRow("documentos") << false;
    QTest::newRow("outra pasta") << true;
}

// Not sent: the zip kept in the documents folder on request, none left in the temporary one;
// when the documents subfolder cannot take it, in a folder chosen in the save dialog.
void TesteEnvioXMLContador::falhaGuardaCopia() {
    QFETCH(bool, documentosBloqueados);
    std::unique_ptr<LojaEmail> loja;
    QVERIFY_THROWS_NO_EXCEPTION(loja = std::make_unique<LojaEmail>(Motor::Sqlite));
    OpcoesServidorSMTP o;
    o.modo = QStringLiteral("implicito");
    // With this option set, the send must fail; the third box is checked to report that the e-mail
    // was not sent.
    o.cai = true;
    ServidorSMTP servidor(*certificados, o);
    QVERIFY2(servidor.iniciado(), qPrintable(servidor.erro()));
    QVERIFY(loja->configuraSMTP(servidor, *certificados));
    preencheMarco(*loja->banco);
    QTemporaryDir casa;
    // HOME and XDG_CONFIG_HOME point at a temporary folder, so the documents folder resolves
    // inside it and the copy never lands in the real home; HOME is restored after the call and
    // XDG_CONFIG_HOME is unset.
    const QByteArray casaAnterior = qgetenv("HOME");
    qputenv("HOME", casa.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", casa.path().toUtf8());
    const QString nome = QStringLiteral("Arquivos_XML_CFe_03_2026_11222333000181.zip");
    QString pasta = casa.path() + QStringLiteral("/Documents/Arquivos XML de cupons emitidos");
    // Answers the save dialog and records the folders opened and the file names proposed.
    RoteiroFiscalInstalado fiscal;
    RoteiroInstalado roteiro;
    roteiro->esperaTexto(QStringLiteral("03/2026"));
    roteiro->esperaTexto(QStringLiteral("contador@demo.teste"));
    roteiro->espera(mrSim);
    roteiro->espera(mrOk);   // one row without XML
    roteiro->espera(mrOk);   // "O e-mail NÃO foi enviado." with the error
    roteiro->espera(mrSim);  // keep the zip
    if (documentosBloqueados) {
        // A file where the subfolder should be: the copy cannot be made there.
        QVERIFY(QDir().mkpath(casa.path() + QStringLiteral("/Documents")));
        // An ordinary file created at the subfolder's path, so the subfolder cannot be created and
        // the first copy fails.
        QFile bloqueio(pasta);
        QVERIFY(bloqueio.open(QIODevice::WriteOnly));
        pasta = casa.path() + QStringLiteral("/outra");
        QVERIFY(QDir().mkpath(pasta));
        roteiro->espera(mrOk);   // "ERRO - O arquivo NÃO foi copiado!"
        roteiro->espera(mrSim);  // "Deseja tentar salvar em outra pasta?"
        // The save dialog is answered with a path in the other folder, where the zip must end up.
        fiscal->esperaArquivoSalvar(pasta + QLatin1Char('/') + nome);
    }
    AndamentoGravado andamento;
    EnviaXMLContador(*loja->banco, andamento);
    // Restored right after the call, before any check that might return early from the test.
    qputenv("HOME", casaAnterior);
    qunsetenv("XDG_CONFIG_HOME");
    QVERIFY(roteiro->verificaSemPendencias());
    QVERIFY(fiscal->verificaSemPendencias());
    QVERIFY(caixa(*roteiro, 2).startsWith(QStringLiteral("O e-mail NÃO foi enviado.\r\rERRO: ")));
    if (documentosBloqueados) {
        QCOMPARE(caixa(*roteiro, 4), QStringLiteral("ERRO - O arquivo NÃO foi copiado!"));
        QCOMPARE(fiscal->nomesPropostos(), QStringList{nome});
    }
    // The copy kept must be a complete zip, with the same three entries as in a successful send.
    QCOMPARE(abreZip(pasta + QLatin1Char('/') + nome).size(), 3);
    QVERIFY(!QFile::exists(ambiente().pastaTemp + nome));
    // After the copy, the folder holding it is opened, once.
    QCOMPARE(fiscal->pastasAbertas(), QStringList{pasta});
    // A failed send leaves no row in tabmail.
    QCOMPARE(loja->linhas(QStringLiteral("select count(*) from tabmail")), 0);
    // The address is not saved as the preference when the send fails.
    QCOMPARE(leTexto(ChaveConfig::Pref_Email_EnviarXML), QString());
}

QTEST_GUILESS_MAIN(TesteEnvioXMLContador)
#include "tst_envioxmlcontador.moc"
