/*
 * Writes the settings files that point a data root at the demo store. EscreveArquivosDemo first
 * creates the VIz.uvu workstation folder under the root, then writes veldar.ini in the root, and
 * then CFe.Preferencias.ini and CFe.Config.ini inside that folder. Every key goes through
 * Gravador, which throws ErroBanco at the first failed write, so set-up stops at the file that
 * could not be written. ParametrosPgAmbiente supplies the PostgreSQL connection both for the keys
 * written into veldar.ini and for the parameters that ParametrosDemo returns.
 * EscreveServidoresHora rewrites only the time-server keys and creates the folder itself.
 */
#include "ArquivosDemo.h"

#include "platform/ArquivoIni.h"

#include <QDir>

namespace emissor::demo {
namespace {

// veldar.ini keeps the connection under this section name for both SQLite and PostgreSQL.
const QString kSecaoSql = QStringLiteral("SQL Server");

// Every write checked: a file that cannot be written must stop the set-up.
class Gravador {
public:
    // somenteDono is handed to ArquivoIni. veldar.ini and CFe.Config.ini pass true, and the
    // preferences file keeps the default.
    explicit Gravador(const QString& caminho, bool somenteDono = false)
        : m_ini(caminho, somenteDono) {}
    void texto(const QString& secao, const QString& chave, const QString& valor) {
        confere(m_ini.WriteString(secao, chave, valor));
    }
    void inteiro(const QString& secao, const QString& chave, int valor) {
        confere(m_ini.WriteInteger(secao, chave, valor));
    }
    void logico(const QString& secao, const QString& chave, bool valor) {
        confere(m_ini.WriteBool(secao, chave, valor));
    }
    void apaga(const QString& secao, const QString& chave) {
        // Checking first means that a key which is already absent never reaches confere as a
        // failure.
        if (m_ini.ValueExists(secao, chave)) confere(m_ini.DeleteKey(secao, chave));
    }

private:
    void confere(bool ok) {
        // The message names the file's path, so the error shows which of the files could not be
        // written.
        if (!ok)
            throw ErroBanco(QStringLiteral("Não foi possível gravar o arquivo ") + m_ini.caminho());
    }
    ArquivoIni m_ini;
};

void escreveConexao(const QString& raiz, Motor motor) {
    // This file will hold the database login and password, so it is opened owner-only.
    Gravador ini(QDir(raiz).filePath(QStringLiteral("veldar.ini")), true);
    if (motor == Motor::Sqlite) {
        ini.texto(kSecaoSql, QStringLiteral("Motor"), QStringLiteral("SQLite"));
        // Only the file name relative to the root is stored here. ParametrosDemo builds the full
        // path from the same constant.
        ini.texto(kSecaoSql, QStringLiteral("Banco"), kArquivoSqlite);
        // A previous PostgreSQL set-up must not leave its server behind.
        for (const char* chave : {"Servidor", "Login", "Password"})
            ini.apaga(kSecaoSql, QString::fromLatin1(chave));
    } else {
        // This throws when PGDATABASE is unset, before any key of this file is written.
        const ParametrosBanco p = ParametrosPgAmbiente();
        ini.texto(kSecaoSql, QStringLiteral("Motor"), QStringLiteral("PostgreSQL"));
        ini.texto(kSecaoSql, QStringLiteral("Servidor"), p.servidor);
        ini.texto(kSecaoSql, QStringLiteral("Banco"), p.banco);
        ini.texto(kSecaoSql, QStringLiteral("Login"), p.login);
        ini.texto(kSecaoSql, QStringLiteral("Password"), p.senha);
    }
    // The keys from here on are written for either engine.
    ini.logico(kSecaoSql, QStringLiteral("dcc"), false);
    ini.inteiro(QStringLiteral("VendaBalcao"), QStringLiteral("FonteProdsTamanho"), 14);
    ini.logico(QStringLiteral("VendaBalcao"), QStringLiteral("ExibeLogotipo"), true);
    ini.logico(QStringLiteral("PesquisaProduto"), QStringLiteral("TodoCampo"), true);
    ini.inteiro(QStringLiteral("Balanca"), QStringLiteral("Modelo"), 0);
}

void escrevePreferencias(const QString& pasta) {
    Gravador ini(QDir(pasta).filePath(QStringLiteral("CFe.Preferencias.ini")));
    const QString extrato = QStringLiteral("Extrato");
    ini.inteiro(extrato, QStringLiteral("Metodo"), 0);
    ini.inteiro(extrato, QStringLiteral("ModeloImpressao"), 0);
    ini.logico(extrato, QStringLiteral("SelecionaImpressora"), false);
    ini.inteiro(extrato, QStringLiteral("Largura"), 260);
    const QString venda = QStringLiteral("Venda");
    ini.logico(venda, QStringLiteral("LancarNoCaixa"), true);
    ini.texto(venda, QStringLiteral("Cx2"), QStringLiteral("001"));
    ini.texto(venda, QStringLiteral("Cx3"), QStringLiteral("001"));
    ini.logico(venda, QStringLiteral("AceitaCheque"), true);
    ini.logico(venda, QStringLiteral("PagamentoMisto"), true);
    ini.logico(venda, QStringLiteral("SomenteCartaoDinheiro"), false);
    ini.logico(venda, QStringLiteral("AtribuiVendedor"), false);
    ini.logico(venda, QStringLiteral("PedirNumOrca"), false);
    ini.texto(QStringLiteral("Login"), QStringLiteral("Usuario"), QStringLiteral("caixa"));
}

// It will hold the SAT activation code: readable by its owner only.
Gravador arquivoConfig(const QString& pasta) {
    // escreveConfig and EscreveServidoresHora both open the file through this function, so both
    // get the same path and the same owner-only flag.
    return Gravador(QDir(pasta).filePath(QStringLiteral("CFe.Config.ini")), true);
}

QString pastaEstacao(const QString& raiz) {
    const QString pasta = QDir(raiz).filePath(QStringLiteral("VIz.uvu"));
    // mkpath also succeeds when the folder already exists, so set-up can be repeated on the same
    // root.
    if (!QDir().mkpath(pasta))
        throw ErroBanco(QStringLiteral("Não foi possível criar a pasta ") + pasta);
    return pasta;
}

void escreveConfig(const QString& pasta) {
    Gravador ini = arquivoConfig(pasta);
    ini.texto(QStringLiteral("Emissao"), QStringLiteral("CFOP"), QStringLiteral("5.102"));
    ini.logico(QStringLiteral("Emissao"), QStringLiteral("PedirCPF"), false);
}

}  // namespace

ParametrosBanco ParametrosPgAmbiente() {
    ParametrosBanco p;
    p.motor = Motor::PostgreSql;
    p.banco = qEnvironmentVariable("PGDATABASE");
    if (p.banco.isEmpty())
        throw ErroBanco(
            QStringLiteral("Defina PGDATABASE com o nome de um banco PostgreSQL existente"));
    // PGHOST defaults to localhost. When PGPORT is set it is appended after a comma, so PGHOST=db
    // and PGPORT=5433 give "db,5433".
    p.servidor = qEnvironmentVariable("PGHOST", QStringLiteral("localhost"));
    const QString porta = qEnvironmentVariable("PGPORT");
    if (!porta.isEmpty()) p.servidor += QLatin1Char(',') + porta;
    // PGUSER falls back to the USER variable. An unset PGPASSWORD leaves the password empty.
    p.login = qEnvironmentVariable("PGUSER", qEnvironmentVariable("USER"));
    p.senha = qEnvironmentVariable("PGPASSWORD");
    return p;
}

ParametrosBanco ParametrosDemo(Motor motor, const QString& raiz) {
    // Every engine other than SQLite is served from the PG* variables.
    if (motor != Motor::Sqlite) return ParametrosPgAmbiente();
    ParametrosBanco p;
    p.motor = Motor::Sqlite;
    // The full path of the file in the data root; criarArquivo is set so that the SQLite file is
    // created.
    p.banco = QDir(raiz).filePath(kArquivoSqlite);
    p.criarArquivo = true;
    return p;
}

void EscreveArquivosDemo(const QString& raiz, Motor motor) {
    // The folder is created first, so a failure there leaves every file unwritten.
    const QString pasta = pastaEstacao(raiz);
    escreveConexao(raiz, motor);
    escrevePreferencias(pasta);
    escreveConfig(pasta);
}

void EscreveServidoresHora(const QString& raiz, const QString& servidor1,
                           const QString& servidor2) {
    // This creates the workstation folder if needed, so it does not depend on EscreveArquivosDemo
    // having run.
    Gravador ini = arquivoConfig(pastaEstacao(raiz));
    ini.texto(QStringLiteral("Geral"), QStringLiteral("ServidorDH1"), servidor1);
    ini.texto(QStringLiteral("Geral"), QStringLiteral("ServidorDH2"), servidor2);
}

void IsolaNoLoopback(const QString& raiz) {
    // Both time servers get the same loopback address.
    EscreveServidoresHora(raiz, kServidorHoraLoopback, kServidorHoraLoopback);
}

}  // namespace emissor::demo
