// The program's SAT client bound to the simulator library by path: activation, sales,
// refusals, spoilt answers, cancellation, the log and the layout check.
#include "BancadaSAT.h"
#include "config/Configuracoes.h"
#include "fiscal/ClienteSAT.h"
#include "fiscal/ConfiguraSAT.h"
#include "fiscal/StatusSAT.h"
#include "fiscal/VersaoLayoutSAT.h"
#include "frame/ContextoAplicacao.h"
#include "frame/Relogio.h"
#include "platform/ArquivoIni.h"
#include "support/LeArquivo.h"
#include "support/LogTeste.h"

#include <dlfcn.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// The simulator's own sale fixtures.
QByteArray vendaSimples() {
    // Read afresh on each call, so a row that edits its copy (as recusas_data does with replace)
    // leaves the fixture as other tests see it; QFINDTESTDATA resolves the path against the test's
    // source and build folders.
    return leArquivo(QFINDTESTDATA("../simulators/dados/venda-simples.xml"));
}

// Sets the simulator's clock through SATSIM_AGORA; the cancelamento rows use it to place the
// cancellation a given time after the sale's timestamp.
void agora(const QByteArray& quando) { qputenv("SATSIM_AGORA", quando); }

}  // namespace

// Each slot builds its own Bancada, so activation, saved files and injected faults start from that
// bench's own folders.
class TesteClienteSAT : public QObject {
    Q_OBJECT
private slots:
    void ativacao();
    void estadoLidoACadaChamada();
    void bibliotecaCarregadaUmaVez();
    void vendaAceita();
    void recusas_data();
    void recusas();
    void respostasEstragadas_data();
    void respostasEstragadas();
    void cancelamento_data();
    void cancelamento();
    void registroSemSegredos();
    void statusELayout();
    void layoutComRespostaEstragada();
};

void TesteClienteSAT::ativacao() {
    Bancada b;
    QVERIFY(b.sat->inicializado());
    // The first activation answers 4000, and associating the signature, keyed by the software
    // house CNPJ followed by the taxpayer's, answers 13000.
    const ResultadoSAT a = b.sat->AtivarSAT(kCnpjContribuinte, 35);
    QVERIFY2(a.aceito, qPrintable(a.erro));
    QCOMPARE(a.resposta.codigoDeRetorno, 4000);
    const ResultadoSAT v =
        b.sat->AssociarAssinatura(kCNPJSoftwareHouse + kCnpjContribuinte, kSignACTeste);
    QVERIFY2(v.aceito, qPrintable(v.erro));
    QCOMPARE(v.resposta.codigoDeRetorno, 13000);

    // Activating an already active device is refused with 4003, and the client hands the device's
    // text on as its error.
    const ResultadoSAT denovo = b.sat->AtivarSAT(kCnpjContribuinte, 35);
    QVERIFY(!denovo.aceito);
    QCOMPARE(denovo.resposta.codigoDeRetorno, 4003);
    QCOMPARE(denovo.erro, QStringLiteral("SAT já ativado."));
}

// The library takes SATSIM_DIR at each call, not at load: one loaded client, two devices.
void TesteClienteSAT::estadoLidoACadaChamada() {
    Bancada b;
    QVERIFY(b.ativa());
    QTemporaryDir outro;
    // The same loaded client pointed at an empty folder meets a fresh device: it accepts
    // activation (4000) and writes its satsim.ini there; switching back finds the activated one
    // again (4003).
    qputenv("SATSIM_DIR", outro.path().toUtf8());
    QCOMPARE(b.sat->AtivarSAT(kCnpjContribuinte, 35).resposta.codigoDeRetorno, 4000);
    QVERIFY(QFile::exists(outro.filePath(QStringLiteral("satsim.ini"))));
    qputenv("SATSIM_DIR", b.estado.path().toUtf8());
    QCOMPARE(b.sat->AtivarSAT(kCnpjContribuinte, 35).resposta.codigoDeRetorno, 4003);
}

// The device library stays mapped when its client goes: the next emission of the process
// does not load it (and its dependencies) again, and still works.
void TesteClienteSAT::bibliotecaCarregadaUmaVez() {
    const QByteArray caminho = QByteArrayLiteral(SATSIM_BIBLIOTECA);
    {
        Bancada b;
        QVERIFY(b.ativa());
    }
    // RTLD_NOLOAD returns a handle only when the library is already mapped and never loads it; the
    // dlclose releases just the reference this probe took.
    void* residente = dlopen(caminho.constData(), RTLD_NOW | RTLD_NOLOAD);
    QVERIFY2(residente, "a biblioteca do SAT foi descarregada com o cliente");
    dlclose(residente);
    Bancada outra;
    QVERIFY(outra.sat->inicializado());
    QVERIFY(outra.ativa());
}

// The CF-e bytes the device signed, unchanged from its own file to the one the client saves.
void TesteClienteSAT::vendaAceita() {
    Bancada b;
    QVERIFY(b.ativa());
    const ResultadoSAT r = b.sat->EnviarDadosVenda(vendaSimples());
    QVERIFY2(r.aceito, qPrintable(r.erro));
    QCOMPARE(r.resposta.codigoDeRetorno, 6000);
    QCOMPARE(r.resposta.mensagemRetorno, QStringLiteral("Emitido com sucesso + conteúdo notas."));
    QVERIFY(r.erro.isEmpty());
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{44}$")).match(r.cfe.chave).hasMatch());
    // Field 8 of the device's answer is the key prefixed with "CFe", the same form the simulator
    // uses for its file name below.
    QCOMPARE(r.resposta.campo(8), QStringLiteral("CFe") + r.cfe.chave);
    QCOMPARE(r.cfe.nCFe, 1);
    QCOMPARE(r.cfe.timeStamp, QStringLiteral("20240612153045"));
    const QByteArray doSimulador =
        leArquivo(b.estado.filePath(QStringLiteral("cfe/CFe%1.xml").arg(r.cfe.chave)));
    QVERIFY(!doSimulador.isEmpty());
    // Byte equality with the simulator's own file: the client neither reformats nor re-encodes the
    // signed XML.
    QCOMPARE(r.cfe.xml, doSimulador);
    // Exactly one file is saved, named AD followed by the key, in the data folder's XML subfolder.
    QCOMPARE(b.salvas("XML"), QStringList(QStringLiteral("AD%1.xml").arg(r.cfe.chave)));
    QCOMPARE(leArquivo(b.dados.filePath(QStringLiteral("XML/AD%1.xml").arg(r.cfe.chave))),
             doSimulador);

    // The device numbers its CF-e in sequence, so the second sale of the same bench is number 2.
    const ResultadoSAT segunda = b.sat->EnviarDadosVenda(vendaSimples());
    QVERIFY(segunda.aceito);
    QCOMPARE(segunda.cfe.nCFe, 2);
}

void TesteClienteSAT::recusas_data() {
    QTest::addColumn<QByteArray>("codigo");
    QTest::addColumn<QByteArray>("venda");
    QTest::addColumn<int>("eeeee");
    QTest::addColumn<QString>("trecho");
    const QByteArray venda = vendaSimples();
    QTest::newRow("código de ativação errado")
        << QByteArray("87654321") << venda << 6001 << QStringLiteral("Código de ativação inválido");
    QTest::newRow("CNPJ do emitente diferente")
        << QByteArray("12345678")
        << QByteArray(venda).replace("<CNPJ>08723218000186", "<CNPJ>61099008000141") << 6010
        << QStringLiteral("difere do CNPJ do contribuinte");
    QTest::newRow("XML ilegível") << QByteArray("12345678") << QByteArray("<CFe><infCFe") << 6010
                                  << QString();
}

// A refusal reaches the caller with the device's message; nothing is saved.
void TesteClienteSAT::recusas() {
    QFETCH(QByteArray, codigo);
    QFETCH(QByteArray, venda);
    QFETCH(int, eeeee);
    QFETCH(QString, trecho);
    Bancada b;
    QVERIFY(b.ativa());
    // Only this field changes the activation code the client sends; the device stays activated
    // with its own.
    b.codigo = codigo;
    const ResultadoSAT r = b.sat->EnviarDadosVenda(venda);
    QVERIFY(!r.aceito);
    QVERIFY(r.resposta.valida);
    QCOMPARE(r.resposta.codigoDeRetorno, eeeee);
    QVERIFY2(r.resposta.mensagemRetorno.contains(trecho), qPrintable(r.resposta.mensagemRetorno));
    QVERIFY(!r.resposta.mensagemRetorno.isEmpty());
    // On a refusal the client's error is the device's message itself, with nothing added.
    QCOMPARE(r.erro, r.resposta.mensagemRetorno);
    QVERIFY(b.salvas("XML").isEmpty());
}

void TesteClienteSAT::respostasEstragadas_data() {
    QTest::addColumn<QByteArray>("falhas");
    QTest::addColumn<QString>("trecho");
    QTest::newRow("ocupado") << QByteArray("ocupado=1\n") << QStringLiteral("SAT em processamento");
    // An empty trecho means only that some error text is given; its wording is not checked.
    QTest::newRow("truncada") << QByteArray("resposta=truncada\n") << QString();
    QTest::newRow("embaralhada") << QByteArray("resposta=embaralhada\n")
                                 << QStringLiteral("Resposta inválida do SAT");
}

// A busy device or a spoilt answer: no crash, not accepted, a message, nothing saved.
void TesteClienteSAT::respostasEstragadas() {
    QFETCH(QByteArray, falhas);
    QFETCH(QString, trecho);
    Bancada b;
    QVERIFY(b.ativa());
    // The fault is limited to EnviarDadosVenda and to one occurrence, which the second sale below
    // relies on.
    QVERIFY(b.falha(falhas + "funcoes=EnviarDadosVenda\nvezes=1\n"));
    const ResultadoSAT r = b.sat->EnviarDadosVenda(vendaSimples());
    QVERIFY(!r.aceito);
    QVERIFY(!r.erro.isEmpty());
    QVERIFY2(r.erro.contains(trecho), qPrintable(r.erro));
    QVERIFY(b.salvas("XML").isEmpty());
    // The fault was for one call only: the next sale goes through.
    QVERIFY(b.sat->EnviarDadosVenda(vendaSimples()).aceito);
}

void TesteClienteSAT::cancelamento_data() {
    QTest::addColumn<QByteArray>("quando");
    QTest::addColumn<int>("eeeee");
    // The sale is stamped 15:30:45, so 15:41:02 is about ten minutes later and 16:01:44 is 30
    // minutes 59 seconds, the last second the device still cancels.
    QTest::newRow("10 min") << QByteArray("2024-06-12T15:41:02") << 7000;
    QTest::newRow("30 min 59 s") << QByteArray("2024-06-12T16:01:44") << 7000;
    // 16:01:45 is exactly 31 minutes after 15:30:45, and the device answers 7099 instead of 7000.
    QTest::newRow("31 min") << QByteArray("2024-06-12T16:01:45") << 7099;
}

// The last sale cancelled from its stored CF-e, within the device's 30 minutes.
void TesteClienteSAT::cancelamento() {
    QFETCH(QByteArray, quando);
    QFETCH(int, eeeee);
    Bancada b;
    QVERIFY(b.ativa());
    const ResultadoSAT venda = b.sat->EnviarDadosVenda(vendaSimples());
    QVERIFY2(venda.aceito, qPrintable(venda.erro));
    // The cancellation is built from the copy the client saved, not from the simulator's file, so
    // the saved bytes must be the signed ones.
    const QByteArray guardada =
        leArquivo(b.dados.filePath(QStringLiteral("XML/AD%1.xml").arg(venda.cfe.chave)));
    agora(quando);
    const ResultadoSAT r = b.sat->CancelarUltimaVenda(guardada);
    QCOMPARE(r.resposta.codigoDeRetorno, eeeee);
    QCOMPARE(r.aceito, eeeee == 7000);
    if (!r.aceito) {
        QVERIFY2(r.erro.contains(QStringLiteral("mais de 30 minutos")), qPrintable(r.erro));
        QVERIFY(b.salvas("Cancelados").isEmpty());
        return;
    }
    // The cancellation is a CF-e of its own: a new key, the next number after the sale's 1, and a
    // chCanc attribute naming the cancelled sale as "CFe" plus its key.
    QVERIFY(r.cfe.chave != venda.cfe.chave);
    QCOMPARE(r.cfe.nCFe, 2);
    QVERIFY(r.cfe.xml.contains("chCanc=\"CFe" + venda.cfe.chave.toLatin1() + '"'));
    QCOMPARE(b.salvas("Cancelados"), QStringList(QStringLiteral("AD%1.xml").arg(r.cfe.chave)));
    QCOMPARE(leArquivo(b.dados.filePath(QStringLiteral("Cancelados/AD%1.xml").arg(r.cfe.chave))),
             r.cfe.xml);
    QCOMPARE(r.cfe.xml,
             leArquivo(b.estado.filePath(QStringLiteral("cfe/CFe%1.xml").arg(r.cfe.chave))));
}

// Every call and answer is logged, the activation code and the AC signature never; the log
// is its owner's alone.
void TesteClienteSAT::registroSemSegredos() {
    Bancada b;
    QVERIFY(b.ativa());
    QVERIFY(b.sat->EnviarDadosVenda(vendaSimples()).aceito);
    const QByteArray log = leArquivo(b.dados.filePath(QStringLiteral("SAT.log")));
    for (const char* funcao : {"AtivarSAT", "AssociarAssinatura", "EnviarDadosVenda",
                               "Resposta de EnviarDadosVenda", "Emitido com sucesso"})
        QVERIFY2(log.contains(funcao), funcao);
    // The AC signature shows only as eight asterisks, and neither the activation code nor the real
    // signature appears anywhere in the log.
    QVERIFY(log.contains("<signAC>********</signAC>"));
    QVERIFY(!log.contains(b.codigo));
    QVERIFY(!log.contains(kSignACTeste.toLatin1()));
    // No read or write bit for group or others may be set on SAT.log; the owner's bits are not
    // checked.
    const QFileDevice::Permissions outros = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther;
    QCOMPARE(QFile::permissions(b.dados.filePath(QStringLiteral("SAT.log"))) & outros,
             QFileDevice::Permissions());
}

// The settings' layout check against the device: its VER_LAYOUT becomes the new version.
struct Layout {
    LogTeste log;
    Layout() {
        // Settings and context are reset before the fixed clock and folders are set, so the check
        // below sees only what this struct installs.
        reiniciaContexto();
        reiniciaConfiguracoes();
        defineRelogio([] { return QDateTime(QDate(2024, 6, 12), QTime(15, 30)); });
        // pastaDados ends in a slash, as the folder is used as a prefix.
        ambiente().pastaDados = log.pasta() + QLatin1Char('/');
        QDir().mkpath(log.pasta() + QStringLiteral("/VIz.uvu"));
        // The settings ini lives under VIz.uvu in the log's folder; the second argument is passed
        // as true.
        ambiente().iniConfig = std::make_unique<ArquivoIni>(
            log.pasta() + QStringLiteral("/VIz.uvu/CFe.Config.ini"), true);
        // 0.07 is the starting version, so a change to the device's 0.09 is visible in both the
        // settings and the file.
        configuracoes().sat.versaoDadosEnt = 0.07;
    }
    ~Layout() {
        // An empty function restores the default clock for the tests that follow.
        defineRelogio({});
        reiniciaContexto();
        reiniciaConfiguracoes();
    }
    QString gravado(const char* chave) const {
        return ambiente().iniConfig->ReadString(QStringLiteral("SAT"), QLatin1String(chave),
                                                QString());
    }
};

void TesteClienteSAT::statusELayout() {
    Bancada b;
    QVERIFY(b.ativa());
    // Appending a [sat] section with VER_LAYOUT=00.09 makes the simulator report that layout in
    // its status answer.
    QVERIFY(escreve(b.estado.filePath(QStringLiteral("satsim.ini")), "\n[sat]\nVER_LAYOUT=00.09\n",
                    QIODevice::Append));
    const RespostaStatusSAT s = ConsultaStatusOperacional(*b.sat);
    QCOMPARE(s.codigoDeRetorno, 10000);
    QCOMPARE(s.verLayout, QStringLiteral("00.09"));
    QVERIFY(s.resposta.contains(QStringLiteral("|00.09|")));

    Layout l;
    ConfiguracaoSAT cfg = b.sat->configuracao();
    // The status query is passed in as a callback, so VerificaVersaoLayoutSAT decides itself
    // whether and when to ask the device.
    VerificaVersaoLayoutSAT(cfg, [&] { return ConsultaStatusOperacional(*b.sat); });
    QCOMPARE(cfg.versaoDadosEnt, 0.09);
    QCOMPARE(configuracoes().sat.versaoDadosEnt, 0.09);
    // The version is written to the ini with a decimal comma, "0,09", and the time of the check is
    // recorded beside it.
    QCOMPARE(l.gravado("VersaoDadosEnt"), QStringLiteral("0,09"));
    QVERIFY(!l.gravado("UltVerifLayout").isEmpty());
}

// A garbled status answer is logged and changes nothing; the check stays due.
void TesteClienteSAT::layoutComRespostaEstragada() {
    Bancada b;
    QVERIFY(b.ativa());
    QVERIFY(b.falha("resposta=embaralhada\n"));
    // A garbled status answer makes ConsultaStatusOperacional throw std::runtime_error, which
    // VerificaVersaoLayoutSAT must catch and log.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, ConsultaStatusOperacional(*b.sat));
    Layout l;
    ConfiguracaoSAT cfg = b.sat->configuracao();
    VerificaVersaoLayoutSAT(cfg, [&] { return ConsultaStatusOperacional(*b.sat); });
    QCOMPARE(cfg.versaoDadosEnt, kVersaoDadosEntPadrao);
    QCOMPARE(configuracoes().sat.versaoDadosEnt, 0.07);
    QVERIFY(l.gravado("UltVerifLayout").isEmpty());
    // The failure is logged exactly once, and neither the settings' 0.07 nor the ini's
    // UltVerifLayout is touched.
    QVERIFY(l.log.mensagens()
                .filter(QStringLiteral("Erro no comando ConsultarStatusOperacional"))
                .size() == 1);
    // With no time recorded, the check counts as still due and will run again.
    QVERIFY(VerificacaoLayoutDevida());
}

// Runs the slots under a QCoreApplication, with no display needed.
QTEST_GUILESS_MAIN(TesteClienteSAT)
#include "tst_clientesat.moc"
