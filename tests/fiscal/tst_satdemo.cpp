// The demo store's SAT: the simulator configured in CFe.Config.ini and activated for the demo
// emitter, and the program's settings finding the emission configured.
#include "ArquivosDemo.h"
#include "DadosDemo.h"
#include "SatDemo.h"
#include "config/Configuracoes.h"
#include "config/LerConfiguracoes.h"
#include "fiscal/ClienteSAT.h"
#include "fiscal/FabricantesSAT.h"
#include "fiscal/LerConfiguracoesSAT.h"
#include "frame/ContextoAplicacao.h"
#include "frame/TKOVAINI.h"
#include "platform/ArquivoIni.h"
#include "simulators/SatSimTeste.h"
#include "support/BancoTeste.h"
#include "support/InteracaoRoteiro.h"
#include "support/LeArquivo.h"
#include "support/LogTeste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// A data root with the demo files and a program folder holding its own copy of the
// simulator, the program's data root in VELDAR_DADOS (as the program exports it) and no
// SATSIM_DIR: the library finds the store's device by the data root.
struct Demo {
    LogTeste log;
    QTemporaryDir programa;
    QString raiz = log.pasta();
    QString biblioteca = programa.filePath(QStringLiteral("libsatsim.so"));
    satsimteste::VariavelTemporaria semSatsimDir{"SATSIM_DIR", QByteArray()};
    satsimteste::VariavelTemporaria dados{"VELDAR_DADOS", raiz.toLocal8Bit()};

    Demo() {
        QVERIFY(QFile::copy(QStringLiteral(SATSIM_BIBLIOTECA), biblioteca));
        escreveArquivosDemoTeste(raiz, Motor::Sqlite);
    }
    QString pastaEstado() const { return QDir(raiz).filePath(demo::kPastaSatDemo); }
    QString arquivoConfig() const {
        return QDir(raiz).filePath(QStringLiteral("VIz.uvu/CFe.Config.ini"));
    }
    // Only the library itself beside it: no satsim.conf, no state folder.
    QStringList aoLadoDaBiblioteca() const {
        return QDir(programa.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
};

// A sale of the demo emitter through the simulator as the program reaches it: without
// SATSIM_DIR, by the data root in VELDAR_DADOS. Accepted only on an activated and linked device.
ResultadoSAT vendeNoDemo(const QString& biblioteca, const QString& raiz) {
    const satsimteste::VariavelTemporaria dados("VELDAR_DADOS", raiz.toLocal8Bit());
    ConfiguracaoSAT c;
    c.biblioteca = biblioteca;
    c.arquivoLog = QDir(raiz).filePath(QStringLiteral("VIz.uvu/SAT.log"));
    c.codigoDeAtivacao = [] { return demo::kCodigoAtivacaoDemo.toLatin1(); };
    c.signAC = [] { return kSignACTeste.toLatin1(); };
    ClienteSAT sat(c);
    const Resultado<void> inicio = sat.Inicializar();
    if (!inicio) {
        ResultadoSAT r;
        r.erro = inicio.erro();
        return r;
    }
    const QByteArray venda =
        leArquivo(QFINDTESTDATA("../simulators/dados/venda-simples.xml"))
            .replace("<CNPJ>08723218000186", "<CNPJ>" + demo::CnpjEmitenteDemo().toLatin1());
    return sat.EnviarDadosVenda(venda);
}

}  // namespace

class TesteSatDemo : public QObject {
    Q_OBJECT
private slots:
    void configuraEAtiva();
    void refazSobreEstadoAtivado();
    void lojasNaoColidem();
    void bibliotecaAusente();
    void emissaoConfigurada();
};

// The SAT keys in the owner-only file, the device's state in the data root (nothing written
// beside the library), and a device that sells with the demo code.
void TesteSatDemo::configuraEAtiva() {
    Demo d;
    QVERIFY_THROWS_NO_EXCEPTION(demo::ConfiguraSimuladorSAT(d.raiz, d.biblioteca));

    const ArquivoIni ini(d.arquivoConfig());
    const QString sat = QStringLiteral("SAT");
    QCOMPARE(ini.ReadInteger(sat, QStringLiteral("Fabricante"), 0), kFabricanteSimulador);
    QCOMPARE(ini.ReadString(sat, QStringLiteral("DLL"), {}), d.biblioteca);
    QCOMPARE(ini.ReadString(sat, QStringLiteral("CodAtivacao"), {}), demo::kCodigoAtivacaoDemo);
    QCOMPARE(ini.ReadString(sat, QStringLiteral("CodVinc"), {}), kSignACTeste);
    QCOMPARE(ini.ReadInteger(sat, QStringLiteral("PagCod"), 0), 65001);
    QCOMPARE(ini.ReadString(sat, QStringLiteral("VersaoDadosEnt"), {}), QStringLiteral("0,07"));
    QCOMPARE(QFile::permissions(d.arquivoConfig()),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    const ResultadoSAT venda = vendeNoDemo(d.biblioteca, d.raiz);
    QVERIFY2(venda.aceito, qPrintable(venda.erro));
    QVERIFY(QFile::exists(
        QDir(d.pastaEstado()).filePath(QStringLiteral("cfe/CFe%1.xml").arg(venda.cfe.chave))));
    QVERIFY(QFile::exists(QDir(d.pastaEstado()).filePath(QStringLiteral("satsim.ini"))));
    QCOMPARE(d.aoLadoDaBiblioteca(), QStringList{QStringLiteral("libsatsim.so")});

    const QByteArray log = leArquivo(QDir(d.raiz).filePath(QStringLiteral("VIz.uvu/SAT.log")));
    QVERIFY(log.contains("AtivarSAT"));
    QVERIFY(log.contains("AssociarAssinatura"));
    QVERIFY(!log.contains(demo::kCodigoAtivacaoDemo.toLatin1()));
    QVERIFY(!log.contains(kSignACTeste.toLatin1()));
}

// Running the demo again over an activated device with sales starts a fresh one.
void TesteSatDemo::refazSobreEstadoAtivado() {
    Demo d;
    QVERIFY_THROWS_NO_EXCEPTION(demo::ConfiguraSimuladorSAT(d.raiz, d.biblioteca));
    QCOMPARE(vendeNoDemo(d.biblioteca, d.raiz).cfe.nCFe, 1);
    QVERIFY_THROWS_NO_EXCEPTION(demo::ConfiguraSimuladorSAT(d.raiz, d.biblioteca));
    const ResultadoSAT r = vendeNoDemo(d.biblioteca, d.raiz);
    QVERIFY2(r.aceito, qPrintable(r.erro));
    QCOMPARE(r.cfe.nCFe, 1);
}

// Two demo stores on one library file: each data root has its own device and numbering, and
// making the second store leaves the first one's device alone.
void TesteSatDemo::lojasNaoColidem() {
    Demo a;
    QTemporaryDir outraRaiz;
    const QString b = outraRaiz.path();
    demo::EscreveArquivosDemo(b, Motor::Sqlite);
    QVERIFY_THROWS_NO_EXCEPTION(demo::ConfiguraSimuladorSAT(a.raiz, a.biblioteca));
    QCOMPARE(vendeNoDemo(a.biblioteca, a.raiz).cfe.nCFe, 1);
    QVERIFY_THROWS_NO_EXCEPTION(demo::ConfiguraSimuladorSAT(b, a.biblioteca));
    QCOMPARE(vendeNoDemo(a.biblioteca, b).cfe.nCFe, 1);
    QCOMPARE(vendeNoDemo(a.biblioteca, a.raiz).cfe.nCFe, 2);
    QCOMPARE(vendeNoDemo(a.biblioteca, b).cfe.nCFe, 2);
    QCOMPARE(QDir(QDir(b).filePath(demo::kPastaSatDemo + QStringLiteral("/cfe")))
                 .entryList(QDir::Files)
                 .size(),
             2);
    QCOMPARE(
        QDir(QDir(a.pastaEstado()).filePath(QStringLiteral("cfe"))).entryList(QDir::Files).size(),
        2);
    QCOMPARE(a.aoLadoDaBiblioteca(), QStringList{QStringLiteral("libsatsim.so")});
}

void TesteSatDemo::bibliotecaAusente() {
    Demo d;
    const QString ausente = d.programa.filePath(QStringLiteral("nada/libsatsim.so"));
    try {
        demo::ConfiguraSimuladorSAT(d.raiz, ausente);
        QFAIL("sem exceção");
    } catch (const ErroBanco& e) {
        QCOMPARE(e.texto(), QStringLiteral("Simulador do SAT não encontrado: ") + ausente);
    }
}

// The program, reading the demo store and its files, finds the emission configured.
void TesteSatDemo::emissaoConfigurada() {
    Demo d;
    RoteiroInstalado roteiro;
    reiniciaContexto();
    reiniciaConfiguracoes();
    std::unique_ptr<BancoDados> banco;
    QVERIFY_THROWS_NO_EXCEPTION(banco = novaLoja(Motor::Sqlite, d.raiz, true, true));
    instalaBanco(banco.get());
    TKOVAINI kova(*banco);
    instalaKovaini(&kova);
    QVERIFY_THROWS_NO_EXCEPTION(demo::ConfiguraSimuladorSAT(d.raiz, d.biblioteca));

    ambiente().pastaDados = d.raiz + QLatin1Char('/');
    ambiente().pastaPrograma = d.programa.path() + QLatin1Char('/');
    ambiente().pastaXML = ambiente().pastaDados + QStringLiteral("VIz.uvu/XML/");
    ambiente().iniVeldar =
        std::make_unique<ArquivoIni>(ambiente().pastaDados + QStringLiteral("veldar.ini"));
    ambiente().iniPreferencias = std::make_unique<ArquivoIni>(
        ambiente().pastaDados + QStringLiteral("VIz.uvu/CFe.Preferencias.ini"));
    ambiente().iniConfig = std::make_unique<ArquivoIni>(d.arquivoConfig(), true);
    LerConfiguracoesEmissao();

    QVERIFY(execucao().configuracoesLidas);
    QVERIFY(execucao().emissaoConfigurada);
    QCOMPARE(configuracoes().sat.fabricante, kFabricanteSimulador);
    QCOMPARE(configuracoes().sat.dll, d.biblioteca);
    QCOMPARE(configuracoes().emitente.cnpj, demo::CnpjEmitenteDemo());
    instalaKovaini(nullptr);
    instalaBanco(nullptr);
    reiniciaContexto();
    reiniciaConfiguracoes();
}

QTEST_GUILESS_MAIN(TesteSatDemo)
#include "tst_satdemo.moc"
