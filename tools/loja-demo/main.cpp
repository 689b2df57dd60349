// loja-demo [--motor sqlite|postgresql] [--produtos N] [--proximo-pedido] [--cancelar-ultimo]
// Creates the demo store for the data root (VELDAR_DADOS, else the user's data folder + /VELDAR)
// and the settings files that point the program at it, with the SAT simulator (libsatsim.so
// beside this program) configured and activated for the demo emitter. SQLite: the file is made
// anew. PostgreSQL: the database named by PGDATABASE must exist; the demo's tables in it are
// dropped and created again, other tables are left alone. --cancelar-ultimo presses the main
// window's cancellation button as the demo's admin, unattended, and confirms its question.
#include "ArquivosDemo.h"
#include "CancelamentoDemo.h"
#include "DadosDemo.h"
#include "EsquemaLoja.h"
#include "SatDemo.h"
#include "TefDemo.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTextStream>

using namespace emissor;

namespace {

// One stream on stdout shared by every function. Callers flush it explicitly once their output is
// complete.
QTextStream& saida() {
    static QTextStream s(stdout);
    return s;
}

// An empty VELDAR_DADOS counts as unset. A relative value is made absolute against the current
// directory.
QString raizDados() {
    const QString env = qEnvironmentVariable("VELDAR_DADOS");
    if (!env.isEmpty()) return QDir(env).absolutePath();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/VELDAR");
}

// Removes the database file together with its WAL, shared-memory and journal files, so nothing
// from an earlier store sits beside the new file. Files that do not exist are skipped.
void apagaSqlite(const QString& arquivo) {
    for (const char* sufixo : {"", "-wal", "-shm", "-journal"}) {
        const QString f = arquivo + QLatin1String(sufixo);
        if (QFile::exists(f) && !QFile::remove(f))
            throw ErroBanco(QStringLiteral("Não foi possível apagar o arquivo ") + f);
    }
}

void listaUsuarios() {
    saida() << "\nUsuários (nome / senha / nível):\n";
    // A negative field width pads the value on the right, so names and passwords line up in
    // columns.
    for (const auto& u : demo::UsuariosDemo())
        saida() << QStringLiteral("  %1 %2 %3%4\n")
                       .arg(u.nome, -10)
                       .arg(u.senha, -8)
                       .arg(u.nivel)
                       .arg(u.inativo ? QStringLiteral("  (inativo)") : QString());
}

void listaPedidos(BancoDados& banco) {
    saida() << "\nPedidos aguardando emissão (Controle / cliente / total):\n";
    // An order is pending when Venda=1 and nota is null or 0. The left join keeps orders without a
    // client, which print as "(sem cliente)". The total is summed from the order's tabest3b items.
    QSqlQuery q = banco.executa(QStringLiteral(
        "select a.Controle, c.nome, (select sum(b.totvenda) from tabest3b b where "
        "b.lkest3a=a.Controle) as total "
        "from tabest3a a left join tabcli c on c.Controle=a.LkCliente "
        "where (a.Venda=1) and ((a.nota is null) or (a.nota=0)) order by a.Controle"));
    while (q.next()) {
        const QString cliente = q.value(1).toString().isEmpty() ? QStringLiteral("(sem cliente)")
                                                                : q.value(1).toString();
        saida() << QStringLiteral("  %1  %2 %3\n")
                       .arg(q.value(0).toLongLong(), 4)
                       .arg(cliente, -30)
                       .arg(banco.dialeto().leDinheiro(q.value(2)).paraTextoBR(), 10);
    }
}

// Each step throws ErroBanco to main, so a failure stops the later steps. Settings files, SAT and
// TEF are written only after the tables and data exist.
void criaLoja(Motor motor, int produtos) {
    const QString raiz = raizDados();
    if (!QDir().mkpath(raiz))
        throw ErroBanco(QStringLiteral("Não foi possível criar a pasta ") + raiz);
    const ParametrosBanco p = demo::ParametrosDemo(motor, raiz);
    // Done before connecting, so the connection opens a new file.
    if (motor == Motor::Sqlite) apagaSqlite(p.banco);

    BancoDados banco(QStringLiteral("loja-demo"));
    const Resultado<void> conexao = banco.conecta(p);
    if (!conexao)
        throw ErroBanco(QStringLiteral("Não foi possível conectar ao banco \"%1\": %2")
                            .arg(p.banco, conexao.erro()));
    QElapsedTimer relogio;
    relogio.start();
    // A PostgreSQL database keeps other tables, so only the demo's own tables are dropped before
    // they are created again.
    if (motor == Motor::PostgreSql) demo::RemoveEsquema(banco);
    demo::CriaEsquema(banco);
    demo::PopulaLojaDemo(banco, demo::OpcoesDemo{produtos});
    demo::EscreveArquivosDemo(raiz, motor);
    // The simulator is built beside this program.
    const QString simulador =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libsatsim.so"));
    demo::ConfiguraSimuladorSAT(raiz, simulador);
    const QString tef =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libtefsim.so"));
    demo::ConfiguraSimuladorTEF(raiz, tef);

    // The count shown is raised to demo::ProdutosMinimos() when N is smaller. The time covers the
    // work from the schema through TEF.
    saida() << QStringLiteral("Loja de demonstração criada em %1 (%2: %3), %4 produtos, %5 s\n")
                   .arg(raiz,
                        motor == Motor::Sqlite ? QStringLiteral("SQLite")
                                               : QStringLiteral("PostgreSQL"),
                        motor == Motor::Sqlite ? p.banco : p.banco + QLatin1Char('@') + p.servidor)
                   .arg(std::max(produtos, demo::ProdutosMinimos()))
                   .arg(double(relogio.elapsed()) / 1000.0, 0, 'f', 1);
    saida() << QStringLiteral("SAT: simulador ativado (%1, estado em %2)\n")
                   .arg(simulador, QDir(raiz).filePath(demo::kPastaSatDemo));
    saida() << QStringLiteral("TEF: simulador de cartão e PIX (%1, cenários em %2)\n")
                   .arg(tef, QDir(raiz).filePath(QStringLiteral("TEFSIM/cenario.ini")));
    listaUsuarios();
    listaPedidos(banco);
    saida().flush();
}

// Takes the first row named admin. A store without that user throws.
int controleAdmin(BancoDados& banco) {
    QSqlQuery admin =
        banco.executa(QStringLiteral("select Controle from tabuser where nome='admin'"));
    if (!admin.next())
        throw ErroBanco(QStringLiteral("A loja de demonstração não tem o usuário admin"));
    return admin.value(0).toInt();
}

void conectaDemo(BancoDados& banco, Motor motor) {
    const ParametrosBanco p = demo::ParametrosDemo(motor, raizDados());
    const Resultado<void> conexao = banco.conecta(p);
    if (!conexao)
        throw ErroBanco(QStringLiteral("Não foi possível conectar ao banco \"%1\": %2")
                            .arg(p.banco, conexao.erro()));
}

// The last CF-e of the demo store cancelled through the program's own rules; exit code 0 when
// it was, 1 otherwise (the reason was printed).
int cancelaUltimo(Motor motor) {
    // The block ends the connection's lifetime before the cancellation runs. Only the admin's
    // Controle is carried out of it.
    int admin = 0;
    {
        BancoDados banco(QStringLiteral("loja-demo"));
        conectaDemo(banco, motor);
        admin = controleAdmin(banco);
    }
    // Each message is flushed at once, so it shows up as the cancellation proceeds.
    const bool cancelado = demo::CancelaUltimoCFeDemo(admin, [](const QString& t) {
        saida() << t << '\n';
        saida().flush();
    });
    return cancelado ? 0 : 1;
}

// "<order> <admin>" of an existing demo store: the first sale awaiting emission and the
// level-3 user, for an external call (scripts/demo without a display).
void imprimeProximoPedido(Motor motor) {
    BancoDados banco(QStringLiteral("loja-demo"));
    conectaDemo(banco, motor);
    // min() returns one row holding NULL when no order matches, which is why the value is checked
    // for null as well as the row.
    QSqlQuery pedido = banco.executa(QStringLiteral(
        "select min(Controle) from tabest3a where (Venda=1) and ((nota is null) or (nota=0))"));
    if (!pedido.next() || pedido.value(0).isNull())
        throw ErroBanco(
            QStringLiteral("Não há pedidos aguardando emissão na loja de demonstração"));
    saida() << pedido.value(0).toLongLong() << ' ' << controleAdmin(banco) << '\n';
    saida().flush();
}

}  // namespace

int main(int argc, char* argv[]) {
    // The cancellation's extract is drawn to PDF, and fonts need a GUI application; no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("loja-demo"));
    QCommandLineParser args;
    args.setApplicationDescription(
        QStringLiteral("Cria a loja de demonstração e os arquivos de configuração."));
    args.addHelpOption();
    args.addOption({QStringLiteral("motor"), QStringLiteral("sqlite (padrão) ou postgresql."),
                    QStringLiteral("motor"), QStringLiteral("sqlite")});
    args.addOption({QStringLiteral("produtos"),
                    QStringLiteral("Quantidade de produtos (padrão 300)."), QStringLiteral("N"),
                    QStringLiteral("300")});
    args.addOption({QStringLiteral("proximo-pedido"),
                    QStringLiteral("Só imprime \"<pedido> <usuário admin>\" da loja existente.")});
    args.addOption(
        {QStringLiteral("cancelar-ultimo"),
         QStringLiteral("Cancela o último CF-e emitido na loja existente, como o botão da janela "
                        "principal, confirmando a pergunta (sem tela).")});
    args.process(app);

    // Lowercased, so "SQLite" or "PostgreSQL" are accepted too.
    const QString nomeMotor = args.value(QStringLiteral("motor")).toLower();
    if (nomeMotor != QLatin1String("sqlite") && nomeMotor != QLatin1String("postgresql")) {
        QTextStream(stderr) << "loja-demo: motor inválido \"" << nomeMotor
                            << "\" (use sqlite ou postgresql)\n";
        // Exit codes are 2 for bad arguments, 1 for an ErroBanco or any other std::exception, and
        // 0 for success.
        return 2;
    }
    bool ok = false;
    const int produtos = args.value(QStringLiteral("produtos")).toInt(&ok);
    // --produtos is checked even when it is not used, so an invalid value stops any mode. The
    // accepted range is 1 to 800000.
    if (!ok || produtos < 1 || produtos > 800000) {
        QTextStream(stderr) << "loja-demo: --produtos deve ser um número de 1 a 800000\n";
        return 2;
    }
    try {
        const Motor motor =
            nomeMotor == QLatin1String("sqlite") ? Motor::Sqlite : Motor::PostgreSql;
        // --cancelar-ultimo wins when both flags are given. Either flag skips creating the store.
        if (args.isSet(QStringLiteral("cancelar-ultimo"))) return cancelaUltimo(motor);
        if (args.isSet(QStringLiteral("proximo-pedido"))) {
            imprimeProximoPedido(motor);
            return 0;
        }
        criaLoja(motor, produtos);
    } catch (const ErroBanco& e) {
        QTextStream(stderr) << "loja-demo: " << e.texto() << "\n";
        return 1;
    } catch (const std::exception& e) {
        QTextStream(stderr) << "loja-demo: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
