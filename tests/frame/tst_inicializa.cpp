/*
 * Tests the program start: argument parsing into run modes, a full interactive start against a
 * temporary SQLite store, the external-call path, a missing server, the data root exported to the
 * environment, refusal of a second copy, cutting of huge arguments, and a read-only data root.
 * Most tests make a data root with LogTeste, point VELDAR_DADOS at it through preparaLoja, and
 * queue the answers to expected message boxes in the script first. Because LiberaAoSair is
 * declared after LogTeste, it is destroyed first, so the lock is released before the folder goes.
 * cleanup releases the lock again and resets the shared context, so every test starts cold.
 */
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

#include <sys/wait.h>
#include <unistd.h>

using namespace emissor;
using namespace emissor::teste;

Q_DECLARE_METATYPE(emissor::ModoExecucao)

namespace {
// The launch token AnalisaArgumentos expects by default; rows pass it explicitly so that one row
// can also try an empty token.
const QString kToken = SegredosConexao::tokenLancamentoPadrao();

// The lock lives in the test's data root: release it before that folder goes away.
struct LiberaAoSair {
    // Runs even when a failed QVERIFY returns early from the test.
    ~LiberaAoSair() { LiberaInstancia(); }
};

// A data root holding a SQLite store and the veldar.ini that points at it, its time servers on
// loopback.
void preparaLoja(const QString& pasta, bool comServidor = true) {
    // Sets the data root for everything started later in this process.
    qputenv("VELDAR_DADOS", pasta.toLocal8Bit());
    demo::IsolaNoLoopback(pasta);
    ArquivoIni veldar(pasta + QStringLiteral("/veldar.ini"));
    veldar.WriteString(kSecaoConexao, QStringLiteral("Motor"), QStringLiteral("SQLite"));
    // Without a server the ini names only the engine; semServidor relies on this to reach the "no
    // server configured" error.
    if (!comServidor) return;
    veldar.WriteString(kSecaoConexao, QStringLiteral("Banco"), QStringLiteral("loja.sqlite"));
    // A connection under its own name only creates the store file and schema, before the code
    // under test opens its own connection.
    BancoDados b(QStringLiteral("tst_inicializa_prep"));
    ParametrosBanco p;
    p.motor = Motor::Sqlite;
    p.banco = pasta + QStringLiteral("/loja.sqlite");
    p.criarArquivo = true;
    const Resultado<void> conexao = b.conecta(p);
    // QVERIFY in a void helper returns only from the helper, so the calling test goes on after a
    // failed connect.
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
    void argumentoLongo();
    void raizSomenteLeitura();
};

void TesteInicializa::argumentos_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<ModoExecucao>("modo");
    QTest::addColumn<int>("usuario");
    QTest::addColumn<bool>("erro");
    QTest::addColumn<QString>("token");
    QTest::newRow("nenhum") << QStringList{} << ModoExecucao::Login << 0 << false << kToken;
    QTest::newRow("um") << QStringList{"5"} << ModoExecucao::Login << 0 << false << kToken;
    QTest::newRow("token e usuario")
        << QStringList{kToken, "5"} << ModoExecucao::LoginAutomatico << 5 << false << kToken;
    QTest::newRow("token e texto")
        << QStringList{kToken, "abc"} << ModoExecucao::LoginAutomatico << 0 << false << kToken;
    QTest::newRow("outro par") << QStringList{"1234", "5"} << ModoExecucao::Login << 0 << false
                               << kToken;
    // Token matching is case-sensitive: the lowercased token falls back to plain login.
    QTest::newRow("token minusculo")
        << QStringList{kToken.toLower(), "5"} << ModoExecucao::Login << 0 << false << kToken;
    // Three arguments are taken as order, user and level; the user column expects the second one,
    // 3.
    QTest::newRow("chamada externa")
        << QStringList{"10", "3", "2"} << ModoExecucao::ChamadaExterna << 3 << false << kToken;
    // A fourth argument does not change the mode or the user.
    QTest::newRow("quatro") << QStringList{"10", "3", "2", "x"} << ModoExecucao::ChamadaExterna << 3
                            << false << kToken;
    // A non-numeric level or order sets erro and leaves the user at 0.
    QTest::newRow("nivel texto") << QStringList{"10", "3", "a"} << ModoExecucao::ChamadaExterna << 0
                                 << true << kToken;
    QTest::newRow("pedido texto") << QStringList{"x", "3", "2"} << ModoExecucao::ChamadaExterna << 0
                                  << true << kToken;
    QTest::newRow("token vazio") << QStringList{"", "5"} << ModoExecucao::Login << 0 << false
                                 << QString();
    QTest::newRow("token vazio e outro")
        << QStringList{"abc", "5"} << ModoExecucao::Login << 0 << false << QString();
    QTest::newRow("argumento vazio")
        << QStringList{"", "5"} << ModoExecucao::Login << 0 << false << kToken;
}

void TesteInicializa::argumentos() {
    QFETCH(QStringList, args);
    QFETCH(ModoExecucao, modo);
    QFETCH(int, usuario);
    QFETCH(bool, erro);
    QFETCH(QString, token);
    const ArgumentosLinha a = AnalisaArgumentos(args, token);
    QCOMPARE(a.modo, modo);
    // The user compared depends on the mode: the external call's user, otherwise the
    // automatic-login user.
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
    // A progress that only counts its Incrementa calls; the factory lambda hands it to Inicializa,
    // and four steps are expected.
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
    // An interactive start does not log the configuration-table check; the external call in
    // chamadaExterna does.
    QVERIFY(!m.contains(QStringLiteral("Verificando estrutura das tabelas de configuração...")));

    // Tears down the first start (its objects, then the lock, then the shared context) so a second
    // one can run in this process. Deleting the IBPT file checks that the start writes it again.
    ini.reset();
    LiberaInstancia();
    reiniciaContexto();
    QFile::remove(log.pasta() + QStringLiteral("/IBPT/TabelaIBPTaxSP24.2.F.csv"));
    // No arguments and no progress factory: plain login as user 0.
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
    // A valid numeric triple plus a fourth argument: the start goes on.
    QTest::newRow("valida") << QStringList{"15", "3", "2", "KOVA"} << false;
    // A non-numeric level gives an error box, and the start ends without connecting.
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
        // An empty banco means no connection was made once the arguments were rejected.
        QVERIFY(!ini->banco);
    } else {
        QCOMPARE(execucao().pedidoAtual, 15);
        QCOMPARE(execucao().usuarioChamada, 3);
        QCOMPARE(execucao().nivelChamada, 2);
        QVERIFY(m.contains(QStringLiteral("Verificando estrutura das tabelas de configuração...")));
        // The external call fills the configuration table; three rows are expected.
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
    // The ini names the engine but no database, so the start must end with an ERRO box and a log
    // line.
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
    // Without VELDAR_DADOS the root is expected as VELDAR under XDG_DATA_HOME, which the test
    // points at a temporary folder.
    const QString raiz = definida ? log.pasta() : usuario.path() + QStringLiteral("/VELDAR");
    if (definida)
        qputenv("VELDAR_DADOS", raiz.toLocal8Bit());
    else
        qunsetenv("VELDAR_DADOS");
    qputenv("XDG_DATA_HOME", usuario.path().toLocal8Bit());
    QVERIFY(QDir().mkpath(raiz));
    ArquivoIni(raiz + QStringLiteral("/veldar.ini"))
        .WriteString(kSecaoConexao, QStringLiteral("Motor"), QStringLiteral("SQLite"));
    // The ini names no database, so the start shows the error box answered here.
    roteiro->espera(mrOk);
    auto ini = Inicializa({}, {});
    // Unset straight after the start, so it does not leak into later tests even if a check below
    // fails.
    qunsetenv("XDG_DATA_HOME");
    // pastaDados carries a trailing slash; the exported variable does not.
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
    // A refused start connects to no database. Its reason names the data root and must also be in
    // the log.
    QVERIFY(!ini->banco);
    QCOMPARE(ini->motivoFim, QStringLiteral("Outra cópia do emissor já está sendo executada com a "
                                            "pasta de dados %1.")
                                 .arg(log.pasta()));
    QVERIFY(log.mensagens().contains(ini->motivoFim));
    QVERIFY(InstanciaEmExecucao(kTituloAplicacao));
    QVERIFY(roteiro->verificaSemPendencias());
}

// A huge argument is cut in the log and in the error it causes.
void TesteInicializa::argumentoLongo() {
    LogTeste log;
    LiberaAoSair libera;
    RoteiroInstalado roteiro;
    preparaLoja(log.pasta());
    // 100000 digits are not a valid integer for the order, so the start ends with the error box.
    const QString enorme(100000, QLatin1Char('9'));
    roteiro->espera(mrOk);
    auto ini = Inicializa({enorme, QStringLiteral("3"), QStringLiteral("2")}, {});
    QVERIFY(execucao().terminar);
    // The expected shortened form: the first kMaxArgumentoLog characters, "...", and the original
    // length in parentheses.
    const QString visto = enorme.left(kMaxArgumentoLog) + QStringLiteral("... (100000 caracteres)");
    const QStringList m = log.mensagens();
    QVERIFY(m.contains(QStringLiteral("O programa foi executado com os parâmetros: ") + visto +
                       QStringLiteral(" - 3 - 2")));
    QVERIFY(m.contains(QStringLiteral("Parâmetro inválido! Mensagem de erro: \"%1\" não é um "
                                      "número inteiro válido")
                           .arg(visto)));
    // Every logged message stays under 200 characters, so the cut argument plus its fixed text
    // must fit.
    for (const QString& linha : m) QVERIFY(linha.size() < 200);
    QVERIFY(roteiro->verificaSemPendencias());
}

// A data root nobody may write is not taken for a second copy. Root writes anywhere, so the
// lock is tried in a child process that runs as an ordinary account.
void TesteInicializa::raizSomenteLeitura() {
    QTemporaryDir pasta;
    const QString raiz = pasta.filePath(QStringLiteral("dados"));
    QVERIFY(QDir().mkpath(raiz));
    // Both the temporary folder and the root lose write permission for everyone, so the lock
    // cannot be created in either.
    QVERIFY(QFile::setPermissions(
        pasta.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    QVERIFY(QFile::setPermissions(
        raiz, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    qputenv("VELDAR_DADOS", raiz.toLocal8Bit());
    // The pipe carries the child's state number and reason back as "state|reason".
    int canal[2];
    QCOMPARE(pipe(canal), 0);
    const pid_t filho = fork();
    QVERIFY(filho >= 0);
    if (filho == 0) {
        close(canal[0]);
        // Drops to a fixed unprivileged user and group only when running as root. Exit code 2
        // means that failed, and 3 means the report was written short.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        const TravaInstancia t = TravaInstanciaUnica(kTituloAplicacao);
        const QByteArray saida = QByteArray::number(int(t.estado)) + '|' + t.motivo.toUtf8();
        _exit(write(canal[1], saida.constData(), saida.size()) == saida.size() ? 0 : 3);
    }
    close(canal[1]);
    QByteArray lido;
    char buf[512];
    // Reads until the child closes its end of the pipe.
    for (ssize_t n; (n = read(canal[0], buf, sizeof buf)) > 0;) lido.append(buf, n);
    close(canal[0]);
    int estado = 0;
    QCOMPARE(waitpid(filho, &estado, 0), filho);
    // Write permission comes back before any check, so QTemporaryDir can still delete the folders
    // if a check returns early.
    QFile::setPermissions(raiz, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qunsetenv("VELDAR_DADOS");
    QVERIFY(WIFEXITED(estado));
    QCOMPARE(WEXITSTATUS(estado), 0);
    QCOMPARE(QString::fromUtf8(lido),
             QStringLiteral("%1|A pasta de dados %2 é somente leitura (sem permissão de gravação).")
                 .arg(int(EstadoInstancia::SemGravacao))
                 .arg(raiz));
}
// A full disk cannot be made here without privileges this test does not have (a small mounted
// file system); the extract's check of a failed write is provoked with /dev/full in
// tst_impressaoextrato.

QTEST_GUILESS_MAIN(TesteInicializa)
#include "tst_inicializa.moc"
