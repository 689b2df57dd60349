#include "ArquivosDemo.h"
#include "EsquemaLoja.h"
#include "frame/ContextoAplicacao.h"
#include "frame/Inicializa.h"
#include "platform/ServicosPlataforma.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

Q_DECLARE_METATYPE(emissor::ModoExecucao)

namespace {
const QString kToken = SegredosConexao::tokenLancamentoPadrao();

// The lock lives in the test's data root: release it before that folder goes away.
struct LiberaAoSair {
    ~LiberaAoSair() { LiberaInstancia(); }
};

// A data root holding a SQLite store and the veldar.ini that points at it, its time servers on
// loopback.
void preparaLoja(const QString& pasta, bool comServidor = true) {
    qputenv("VELDAR_DADOS", pasta.toLocal8Bit());
    demo::IsolaNoLoopback(pasta);
    ArquivoIni veldar(pasta + QStringLiteral("/veldar.ini"));
    veldar.WriteString(kSecaoConexao, QStringLiteral("Motor"), QStringLiteral("SQLite"));
    if (!comServidor) return;
    veldar.WriteString(kSecaoConexao, QStringLiteral("Banco"), QStringLiteral("loja.sqlite"));
    BancoDados b(QStringLiteral("tst_inicializa_prep"));
    ParametrosBanco p;
    p.motor = Motor::Sqlite;
    p.banco = pasta + QStringLiteral("/loja.sqlite");
    p.criarArquivo = true;
    const Resultado<void> conexao = b.conecta(p);
    QVERIFY2(conexao, qPrintable(conexao.erro()));
    demo::CriaEsquema(b);
}
}  // namespace

class TesteInicializa : public QObject {
    Q_OBJECT
private slots:
    void init() { reiniciaContexto(); }
    void cleanup() {
        LiberaInstancia();
        reiniciaContexto();
    }
    void argumentos_data();
    void argumentos();
    void interativo();
    void chamadaExterna_data();
    void chamadaExterna();
    void semServidor();
    void raizDadosExportada_data();
    void raizDadosExportada();
    void segundaCopia_data();
    void segundaCopia();
};

void TesteInicializa::argumentos_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<ModoExecucao>("modo");
    QTest::addColumn<int>("usuario");
    QTest::addColumn<bool>("erro");
    QTest::newRow("nenhum") << QStringList{} << ModoExecucao::Login << 0 << false;
    QTest::newRow("um") << QStringList{"5"} << ModoExecucao::Login << 0 << false;
    QTest::newRow("token e usuario")
        << QStringList{kToken, "5"} << ModoExecucao::LoginAutomatico << 5 << false;
    QTest::newRow("token e texto")
        << QStringList{kToken, "abc"} << ModoExecucao::LoginAutomatico << 0 << false;
    QTest::newRow("outro par") << QStringList{"1234", "5"} << ModoExecucao::Login << 0 << false;
    QTest::newRow("token minusculo")
        << QStringList{kToken.toLower(), "5"} << ModoExecucao::Login << 0 << false;
    QTest::newRow("chamada externa")
        << QStringList{"10", "3", "2"} << ModoExecucao::ChamadaExterna << 3 << false;
    QTest::newRow("quatro") << QStringList{"10", "3", "2", "x"} << ModoExecucao::ChamadaExterna << 3
                            << false;
    QTest::newRow("nivel texto") << QStringList{"10", "3", "a"} << ModoExecucao::ChamadaExterna << 0
                                 << true;
    QTest::newRow("pedido texto") << QStringList{"x", "3", "2"} << ModoExecucao::ChamadaExterna << 0
                                  << true;
}

void TesteInicializa::argumentos() {
    QFETCH(QStringList, args);
    QFETCH(ModoExecucao, modo);
    QFETCH(int, usuario);
    QFETCH(bool, erro);
    const ArgumentosLinha a = AnalisaArgumentos(args, kToken);
    QCOMPARE(a.modo, modo);
    QCOMPARE(a.modo == ModoExecucao::ChamadaExterna ? a.usuario : a.usuarioAutoLogin, usuario);
    QCOMPARE(!a.erro.isEmpty(), erro);
}

// Folders, files, log lines and the shared objects of an ordinary start; the IBPT table comes
// back at every start until it exists.
void TesteInicializa::interativo() {
    LogTeste log;
    LiberaAoSair libera;
    RoteiroInstalado roteiro;
    preparaLoja(log.pasta());
    int passos = 0;
    struct Contador : Progresso {
        int* n;
        explicit Contador(int* p) : n(p) {}
        void Incrementa(const QString&) override { ++*n; }
        void fecha() override {}
    };
    auto ini = Inicializa({kToken, QStringLiteral("7")},
                          [&] { return std::make_unique<Contador>(&passos); });
    QVERIFY(!execucao().terminar);
    QVERIFY(!execucao().chamadaExterna);
    QCOMPARE(execucao().usuarioAutoLogin, 7);
    QCOMPARE(passos, 4);
    QCOMPARE(ambiente().linhaVersao.right(13), QStringLiteral(" - 19/12/2024"));
    QVERIFY(QFile::exists(ambiente().caminhoIBPT));
    QVERIFY(QFileInfo(ambiente().pastaXML).isDir());
    QVERIFY(QFileInfo(ambiente().pastaTemp).isDir());
    QCOMPARE(ambiente().descricaoServidor, QStringLiteral("loja.sqlite"));
    QVERIFY(banco().conectado());
    QCOMPARE(
        kovaini().ReadString(QStringLiteral("Geral"), QStringLiteral("X"), QStringLiteral("p")),
        QStringLiteral("p"));
    const QStringList m = log.mensagens();
    for (const QString& linha :
         {QStringLiteral("Lendo configurações de conexão"),
          QStringLiteral("Conectando no servidor \"loja.sqlite\""),
          QStringLiteral("Abriu arquivo de preferências ") + ambiente().iniPreferencias->caminho(),
          QStringLiteral("Abriu arquivo de configurações ") + ambiente().iniConfig->caminho()})
        QVERIFY2(m.contains(linha), qPrintable(linha));
    QVERIFY(!m.contains(QStringLiteral("Verificando estrutura das tabelas de configuração...")));

    ini.reset();
    LiberaInstancia();
    reiniciaContexto();
    QFile::remove(log.pasta() + QStringLiteral("/IBPT/TabelaIBPTaxSP24.2.F.csv"));
    ini = Inicializa({}, {});
    QVERIFY(!execucao().terminar);
    QCOMPARE(execucao().usuarioAutoLogin, 0);
    QFile ibpt(ambiente().caminhoIBPT);
    QVERIFY(ibpt.open(QIODevice::ReadOnly));
    QVERIFY(ibpt.readLine().startsWith("codigo;ex;tipo;descricao;"));
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteInicializa::chamadaExterna_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("termina");
    QTest::newRow("valida") << QStringList{"15", "3", "2", "KOVA"} << false;
    QTest::newRow("nivel nao numerico") << QStringList{"15", "3", "x"} << true;
}

void TesteInicializa::chamadaExterna() {
    QFETCH(QStringList, args);
    QFETCH(bool, termina);
    LogTeste log;
    LiberaAoSair libera;
    RoteiroInstalado roteiro;
    preparaLoja(log.pasta());
    if (termina) roteiro->espera(mrOk);
    auto ini = Inicializa(args, {});
    QCOMPARE(execucao().terminar, termina);
    QVERIFY(execucao().chamadaExterna);
    const QStringList m = log.mensagens();
    QVERIFY(m.contains(QStringLiteral("O programa foi executado com os parâmetros: ") +
                       args.join(QStringLiteral(" - "))));
    if (termina) {
        QCOMPARE(roteiro->caixas().value(0).texto, QStringLiteral("Parâmetro inválido!"));
        QVERIFY(!m.filter(QStringLiteral("Parâmetro inválido! Mensagem de erro: ")).isEmpty());
        QVERIFY(!ini->banco);
    } else {
        QCOMPARE(execucao().pedidoAtual, 15);
        QCOMPARE(execucao().usuarioChamada, 3);
        QCOMPARE(execucao().nivelChamada, 2);
        QVERIFY(m.contains(QStringLiteral("Verificando estrutura das tabelas de configuração...")));
        QSqlQuery q = banco().executa(QStringLiteral("select count(*) from TabConfig2"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 3);
    }
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteInicializa::semServidor() {
    LogTeste log;
    LiberaAoSair libera;
    RoteiroInstalado roteiro;
    preparaLoja(log.pasta(), false);
    roteiro->espera(mrOk);
    auto ini = Inicializa({}, {});
    QVERIFY(execucao().terminar);
    QCOMPARE(roteiro->caixas().value(0).titulo, QStringLiteral("ERRO"));
    QVERIFY(roteiro->caixas().value(0).texto.startsWith(
        QStringLiteral("Não será possível executar este módulo")));
    QVERIFY(log.mensagens().contains(
        QStringLiteral("Não foi configurado o servidor onde está o banco de dados")));
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteInicializa::raizDadosExportada_data() {
    QTest::addColumn<bool>("definida");  // VELDAR_DADOS given before the start
    QTest::newRow("definida") << true;
    QTest::newRow("ausente") << false;
}

// The data root the program resolved is in its environment after the start, for the libraries
// it loads; one that was given stays as it was.
void TesteInicializa::raizDadosExportada() {
    QFETCH(bool, definida);
    LogTeste log;
    LiberaAoSair libera;
    RoteiroInstalado roteiro;
    QTemporaryDir usuario;
    const QString raiz = definida ? log.pasta() : usuario.path() + QStringLiteral("/VELDAR");
    if (definida)
        qputenv("VELDAR_DADOS", raiz.toLocal8Bit());
    else
        qunsetenv("VELDAR_DADOS");
    qputenv("XDG_DATA_HOME", usuario.path().toLocal8Bit());
    QVERIFY(QDir().mkpath(raiz));
    ArquivoIni(raiz + QStringLiteral("/veldar.ini"))
        .WriteString(kSecaoConexao, QStringLiteral("Motor"), QStringLiteral("SQLite"));
    roteiro->espera(mrOk);
    auto ini = Inicializa({}, {});
    qunsetenv("XDG_DATA_HOME");
    QCOMPARE(ambiente().pastaDados, raiz + QLatin1Char('/'));
    QCOMPARE(qEnvironmentVariable("VELDAR_DADOS"), raiz);
    QVERIFY(roteiro->verificaSemPendencias());
    qunsetenv("VELDAR_DADOS");
}

void TesteInicializa::segundaCopia_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("caixa");
    QTest::newRow("interativa") << QStringList{} << true;
    QTest::newRow("chamada externa") << QStringList{"1", "1", "1"} << false;
}

// A copy already holds the lock: the second one ends, with the box only when interactive,
// and the first keeps its lock.
void TesteInicializa::segundaCopia() {
    QFETCH(QStringList, args);
    QFETCH(bool, caixa);
    LogTeste log;
    LiberaAoSair libera;
    RoteiroInstalado roteiro;
    preparaLoja(log.pasta());
    QVERIFY(!InstanciaEmExecucao(kTituloAplicacao));
    if (caixa) roteiro->espera(mrOk);
    auto ini = Inicializa(args, {});
    QVERIFY(execucao().terminar);
    QCOMPARE(roteiro->caixas().size(), caixa ? 1 : 0);
    if (caixa)
        QCOMPARE(
            roteiro->caixas().at(0).texto,
            QStringLiteral("Este módulo já está sendo executado. Tecle ALT + TAB para acessá-lo."));
    QVERIFY(!ini->banco);
    QVERIFY(InstanciaEmExecucao(kTituloAplicacao));
    QVERIFY(roteiro->verificaSemPendencias());
}

QTEST_GUILESS_MAIN(TesteInicializa)
#include "tst_inicializa.moc"
