/*
 * Builds the databases the tests run against: a new SQLite file in a given folder, or a new
 * database on the PostgreSQL fixture server whose host, port, user and password are read from the
 * file named by EMISSOR_PG_ENV. Store names come from nomeUnico, so stores made in one process, or
 * in parallel processes sharing the server, do not collide. novaLoja connects through conecta,
 * which turns a refused connection into ErroBanco, then lays down the schema and, when asked, the
 * demo data. The demo helpers also write the settings files with every peer moved to loopback.
 */
#include "support/BancoTeste.h"
#include "ArquivosDemo.h"

#include "DadosDemo.h"
#include "EsquemaLoja.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>

namespace emissor::teste {
namespace {

int g_lojas = 0;

// The process id plus a per-process counter keep names distinct: the third store made by process
// 4812 is loja_4812_3.
QString nomeUnico(const QString& prefixo) {
    return QStringLiteral("%1_%2_%3")
        .arg(prefixo)
        .arg(QCoreApplication::applicationPid())
        .arg(++g_lojas);
}

QMap<QString, QString> leConexaoPg() {
    const QString arquivo = qEnvironmentVariable("EMISSOR_PG_ENV");
    if (arquivo.isEmpty())
        throw ErroBanco(
            QStringLiteral("EMISSOR_PG_ENV não definido: rode o teste pelo ctest "
                           "(fixture \"pg\", scripts/pg-teste inicia)"));
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw ErroBanco(
            QStringLiteral(
                "Servidor PostgreSQL de teste não iniciado: falta %1 (scripts/pg-teste inicia)")
                .arg(arquivo));
    QMap<QString, QString> v;
    // Lines are KEY=VALUE with both sides trimmed; lines without '=' or starting with it are
    // skipped, and a repeated key keeps its last value.
    for (const QByteArray& linha : f.readAll().split('\n')) {
        const int igual = linha.indexOf('=');
        if (igual > 0)
            v.insert(QString::fromUtf8(linha.left(igual)).trimmed(),
                     QString::fromUtf8(linha.mid(igual + 1)).trimmed());
    }
    if (v.value(QStringLiteral("PGHOST")).isEmpty() || v.value(QStringLiteral("PGPORT")).isEmpty())
        throw ErroBanco(QStringLiteral("Arquivo %1 sem PGHOST ou PGPORT").arg(arquivo));
    return v;
}

std::unique_ptr<BancoDados> conecta(const ParametrosBanco& p, const QString& nomeConexao) {
    auto banco = std::make_unique<BancoDados>(nomeConexao);
    const Resultado<void> conexao = banco->conecta(p);
    if (!conexao)
        throw ErroBanco(QStringLiteral("Não foi possível conectar ao banco de teste %1 em %2: %3")
                            .arg(p.banco, p.servidor, conexao.erro()));
    return banco;
}

// The admin connection to the postgres database lives in its own block, so it is closed before the
// new database is opened; the name needs no quoting, since nomeUnico builds it from letters,
// digits and underscores.
std::unique_ptr<BancoDados> novoBancoPg(const QString& nome) {
    {
        auto admin =
            conecta(parametrosPg(QStringLiteral("postgres")), nome + QStringLiteral("_admin"));
        admin->executa(QStringLiteral("create database %1").arg(nome));
    }
    return conecta(parametrosPg(nome), nome);
}

}  // namespace

QList<Motor> motoresDeTeste() { return {Motor::Sqlite, Motor::PostgreSql}; }

// SqlServer, and any value outside the listed cases, falls through to sqlserver.
const char* nomeMotor(Motor motor) {
    switch (motor) {
        case Motor::Sqlite:
            return "sqlite";
        case Motor::PostgreSql:
            return "postgresql";
        case Motor::SqlServer:
            break;
    }
    return "sqlserver";
}

ParametrosBanco parametrosPg(const QString& banco) {
    const auto v = leConexaoPg();
    ParametrosBanco p;
    p.motor = Motor::PostgreSql;
    // The server is host and port joined by a comma, so h and 5433 give h,5433; the user defaults
    // to postgres and a missing password reads as empty.
    p.servidor =
        v.value(QStringLiteral("PGHOST")) + QLatin1Char(',') + v.value(QStringLiteral("PGPORT"));
    p.banco = banco;
    p.login = v.value(QStringLiteral("PGUSER"), QStringLiteral("postgres"));
    p.senha = v.value(QStringLiteral("PGPASSWORD"));
    return p;
}

void escreveArquivosDemoTeste(const QString& raiz, Motor motor) {
    demo::EscreveArquivosDemo(raiz, motor);
    demo::IsolaNoLoopback(raiz);
}

void criaLojaDemoSqlite(const QString& raiz) {
    {
        BancoDados b(QStringLiteral("loja_demo_raiz"));
        ParametrosBanco p = demo::ParametrosDemo(Motor::Sqlite, raiz);
        p.criarArquivo = true;
        const Resultado<void> conexao = b.conecta(p);
        if (!conexao) qFatal("%s", qPrintable(conexao.erro()));
        demo::CriaEsquema(b);
        demo::PopulaLojaDemo(b, demo::OpcoesDemo{});
    }
    escreveArquivosDemoTeste(raiz, Motor::Sqlite);
}

std::unique_ptr<BancoDados> novaLoja(Motor motor, const QString& pastaTemp, bool comColunaIP,
                                     bool comDemo) {
    const QString nome = nomeUnico(QStringLiteral("loja"));
    std::unique_ptr<BancoDados> banco;
    if (motor == Motor::Sqlite) {
        ParametrosBanco p;
        p.motor = Motor::Sqlite;
        p.banco = QDir(pastaTemp).filePath(nome + QStringLiteral(".sqlite"));
        p.criarArquivo = true;
        banco = conecta(p, nome);
    } else if (motor == Motor::PostgreSql) {
        banco = novoBancoPg(nome);
    } else {
        // Only the two motors of motoresDeTeste have a test server.
        throw ErroBanco(QStringLiteral("Motor sem servidor de teste: SQL Server"));
    }
    demo::CriaEsquema(*banco, comColunaIP);
    if (comDemo) demo::PopulaLojaDemo(*banco, demo::OpcoesDemo{});
    return banco;
}

}  // namespace emissor::teste
