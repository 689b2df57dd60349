/*
 * Reads the connection section of the settings file into a ConfigConexao, deciphers its fields
 * when the dcc flag is set, and may let the operator pick a cloud database from a list.
 * ConectaBanco then turns the result into ParametrosBanco through ParametrosConexao and opens the
 * BancoDados. The classification helpers compare the server text with the configured cloud host or
 * IP followed by a fixed port. That match decides how the server is described and whether the
 * server's clock is used.
 */
#include "frame/ConfigConexao.h"

#include "frame/CifraTexto.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "platform/Cp1252.h"

#include <QDir>
#include <QFile>

namespace emissor {

// Built-in defaults, used when the settings file gives no value of its own.
QString SegredosConexao::chaveConexaoPadrao() {
    return QStringLiteral("K0v4#V3ld4r!Cnx@2024$Emissor&SQL");
}
QString SegredosConexao::tokenLancamentoPadrao() {
    return QStringLiteral("7F3A9C2E5B8D4F1A6E0C3B9D2A7F5E8C");
}
QString SegredosConexao::hostNuvemPadrao() { return QStringLiteral("nuvem.veldar.com.br"); }
QString SegredosConexao::ipNuvemPadrao() { return QStringLiteral("203.0.113.71"); }

namespace {
// The server setting must equal the cloud host or IP followed by this port to count as the
// configured cloud server.
const QString kPortaNuvem = QStringLiteral(",7451");
const QString kSecaoSegredos = QStringLiteral("Seguranca");
}  // namespace

// The secrets come from the Seguranca section and the cloud host and IP from the connection
// section; each falls back to its built-in default.
SegredosConexao LerSegredos(const ArquivoIni& veldar) {
    SegredosConexao s;
    s.chaveConexao = veldar.ReadString(kSecaoSegredos, QStringLiteral("ChaveConexao"),
                                       SegredosConexao::chaveConexaoPadrao());
    s.tokenLancamento = veldar.ReadString(kSecaoSegredos, QStringLiteral("TokenLancamento"),
                                          SegredosConexao::tokenLancamentoPadrao());
    s.hostNuvem = veldar.ReadString(kSecaoConexao, QStringLiteral("HostNuvem"),
                                    SegredosConexao::hostNuvemPadrao());
    s.ipNuvem = veldar.ReadString(kSecaoConexao, QStringLiteral("IPNuvem"),
                                  SegredosConexao::ipNuvemPadrao());
    return s;
}

ConfigConexao LerSecaoConexao(const ArquivoIni& ini) {
    ConfigConexao c;
    // Text values are trimmed, and a missing key reads as empty.
    c.Servidor = ini.ReadString(kSecaoConexao, QStringLiteral("Servidor"), {}).trimmed();
    c.Banco = ini.ReadString(kSecaoConexao, QStringLiteral("Banco"), {}).trimmed();
    c.Login = ini.ReadString(kSecaoConexao, QStringLiteral("Login"), {}).trimmed();
    c.Password = ini.ReadString(kSecaoConexao, QStringLiteral("Password"), {}).trimmed();
    c.OSAuthent = ini.ReadBool(kSecaoConexao, QStringLiteral("OSAuthent"), false);
    c.dcc = ini.ReadBool(kSecaoConexao, QStringLiteral("dcc"), false);
    c.VariosBancos = ini.ReadBool(kSecaoConexao, QStringLiteral("VariosBancos"), false);
    c.Nuvem = ini.ReadBool(kSecaoConexao, QStringLiteral("Nuvem"), false);
    const QString motor = ini.ReadString(kSecaoConexao, QStringLiteral("Motor"), {}).trimmed();
    // Engine names match in any case; an empty or unknown Motor keeps the SQL Server default.
    if (motor.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0)
        c.motor = Motor::Sqlite;
    else if (motor.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0)
        c.motor = Motor::PostgreSql;
    c.driverOdbc = ini.ReadString(kSecaoConexao, QStringLiteral("DriverODBC"), {}).trimmed();
    return c;
}

bool ServidorVeldar(const ConfigConexao& c, const SegredosConexao& s) {
    // The host is compared in any case, the IP exactly.
    return c.Servidor.compare(s.hostNuvem + kPortaNuvem, Qt::CaseInsensitive) == 0 ||
           c.Servidor == s.ipNuvem + kPortaNuvem;
}

bool ServidorNaNuvem(const ConfigConexao& c, const SegredosConexao& s) {
    const QString minusculo = c.Servidor.toLower();
    // Any server text holding ".net" or ".com" counts as cloud, as does the Nuvem flag.
    return minusculo.contains(QLatin1String(".net")) || minusculo.contains(QLatin1String(".com")) ||
           ServidorVeldar(c, s) || c.Nuvem;
}

bool UsaRelogioServidor(const ConfigConexao& c, const SegredosConexao& s) {
    // False only for a cloud server other than the configured cloud one.
    return ServidorVeldar(c, s) || !ServidorNaNuvem(c, s);
}

QString DescricaoServidor(const ConfigConexao& c, const SegredosConexao& s) {
    // The ciphered case is described without showing the server text.
    if (c.dcc) return QStringLiteral("Dados criptografados");
    if (ServidorVeldar(c, s)) return QStringLiteral("Nuvem da VELDAR");
    // A SQLite store with no server is described by its file.
    if (c.motor == Motor::Sqlite && c.Servidor.isEmpty()) return c.Banco;
    return c.Servidor;
}

bool ServidorConfigurado(const ConfigConexao& c) {
    // SQLite needs only the file name; the other engines need a server.
    return c.motor == Motor::Sqlite ? !c.Banco.isEmpty() : !c.Servidor.isEmpty();
}

namespace {
bool temCampos(const ConfigConexao& c) {
    // Complete means server, database, login and password all set, or OS authentication with
    // server and database.
    const bool comLogin =
        !c.Servidor.isEmpty() && !c.Banco.isEmpty() && !c.Login.isEmpty() && !c.Password.isEmpty();
    return comLogin || (c.OSAuthent && !c.Servidor.isEmpty() && !c.Banco.isEmpty());
}
}  // namespace

QString TextoConexao(const ConfigConexao& c) {
    if (temCampos(c)) {
        // Gives, for instance, "Server=srv;Database=loja;User_name=u;Password=p".
        QString t = QStringLiteral("Server=") + c.Servidor;
        if (!c.Banco.isEmpty()) t += QStringLiteral(";Database=") + c.Banco;
        if (!c.Login.isEmpty()) t += QStringLiteral(";User_name=") + c.Login;
        if (!c.Password.isEmpty()) t += QStringLiteral(";Password=") + c.Password;
        if (c.OSAuthent) t += QStringLiteral(";OSAuthent=Yes");
        return t;
    }
    // Without complete fields, the server setting is taken to hold the whole definition.
    return c.Servidor;
}

bool ConexaoPorTextoCompleto(const ConfigConexao& c) {
    // Only SQL Server takes a whole definition from the server setting.
    return c.motor == Motor::SqlServer && !temCampos(c) && !c.Servidor.isEmpty();
}

namespace {
// The whole-definition case: the settings file holds "Server=...;Database=...;..." itself.
void leDefinicaoCompleta(const QString& definicao, ParametrosBanco& p) {
    // Pairs split on ';' and then at the first '=', so a value may hold '=' but not ';'. Keys
    // match in any case and unknown keys are skipped: "Server=srv;OSAuthent=yes" sets servidor and
    // autenticacaoSO.
    for (const QString& par : definicao.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int igual = par.indexOf(QLatin1Char('='));
        if (igual < 0) continue;
        const QString chave = par.left(igual).trimmed().toLower();
        const QString valor = par.mid(igual + 1).trimmed();
        if (chave == QLatin1String("server"))
            p.servidor = valor;
        else if (chave == QLatin1String("database"))
            p.banco = valor;
        else if (chave == QLatin1String("user_name"))
            p.login = valor;
        else if (chave == QLatin1String("password"))
            p.senha = valor;
        else if (chave == QLatin1String("osauthent"))
            p.autenticacaoSO = valor.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
    }
}
}  // namespace

ParametrosBanco ParametrosConexao(const ConfigConexao& c, const QString& pastaDados) {
    ParametrosBanco p;
    p.motor = c.motor;
    p.driverOdbc = c.driverOdbc;
    if (c.motor == Motor::Sqlite) {
        // A relative SQLite file name is placed in the data folder.
        p.banco = QDir::isAbsolutePath(c.Banco) ? c.Banco : QDir(pastaDados).filePath(c.Banco);
        return p;
    }
    if (ConexaoPorTextoCompleto(c)) {
        leDefinicaoCompleta(c.Servidor, p);
        return p;
    }
    // Leaves servidor empty, which ConectaBanco reports as empty connection data.
    if (c.motor == Motor::SqlServer && !temCampos(c)) return p;  // nothing to connect with
    p.servidor = c.Servidor;
    p.banco = c.Banco;
    p.login = c.Login;
    p.senha = c.Password;
    p.autenticacaoSO = c.OSAuthent;
    return p;
}

namespace {

bool decifraCampos(ConfigConexao& c, const QString& chave) {
    struct Campo {
        QString* valor;
        bool sempre;
    };
    const Campo campos[] = {
        {&c.Banco, false}, {&c.Servidor, true}, {&c.Password, false}, {&c.Login, false}};
    for (const Campo& campo : campos) {
        if (!campo.sempre && campo.valor->isEmpty()) continue;
        const auto claro = CifraTexto(*campo.valor, DirecaoCifra::Decifrar, chave);
        if (!claro) {
            // The first field that fails stops the read, and LerConfigConexao then answers
            // nothing.
            ExibeMensagem(QStringLiteral("ERRO na leitura dos dados criptografados de acesso ao "
                                         "banco de dados:\r\r") +
                              kErroSeguranca,
                          QStringLiteral("ERRO"));
            return false;
        }
        *campo.valor = claro->trimmed();
    }
    return true;
}

// One line per database: "login;password"; the label is characters 8 to 13 of the line.
bool escolheBancoNuvem(ConfigConexao& c, const QString& caminho) {
    QFile f(caminho);
    // A list that cannot be opened leaves the settings unchanged, and the connection goes ahead.
    if (!f.open(QIODevice::ReadOnly)) return true;
    QStringList linhas;
    for (const QByteArray& l : f.readAll().split('\n')) {
        const QString linha = deCp1252(l).trimmed();
        if (!linha.isEmpty()) linhas << linha;
    }
    PedidoTelaOpcoes pedido;
    pedido.tituloJanela = QStringLiteral("Conexão");
    pedido.tituloGrupo = QStringLiteral(" Selecione o banco de dados ");
    // Each option shows six characters starting at index 7 of its line.
    for (const QString& l : linhas) pedido.opcoes << l.mid(7, 6);
    const int escolha = interacao().escolheTelaOpcoes(pedido);
    // A negative choice or one out of range stops the connection.
    if (escolha < 0 || escolha >= linhas.size()) return false;
    const QString& linha = linhas.at(escolha);
    const int ponto = linha.indexOf(QLatin1Char(';'));
    // The login is the text before the first ';', or the whole line when there is none; the
    // database name is its first 13 characters.
    c.Login = ponto < 0 ? linha : linha.left(ponto);
    c.Banco = c.Login.left(13);
    c.Password = ponto < 0 ? QString() : linha.mid(ponto + 1).trimmed();
    return true;
}

}  // namespace

std::optional<ConfigConexao> LerConfigConexao(const ArquivoIni& veldar, const QString& pastaDados,
                                              const SegredosConexao& segredos) {
    GravaLog(QStringLiteral("Lendo configurações de conexão"));
    ConfigConexao c = LerSecaoConexao(veldar);
    // Deciphering comes before the cloud check, because ServidorVeldar needs the clear server
    // text.
    if (c.dcc && !decifraCampos(c, segredos.chaveConexao)) return std::nullopt;
    const QString lista = QDir(pastaDados).filePath(QStringLiteral("BancosNuvemVELDAR.csv"));
    // The list is offered only when VariosBancos is set, the server is the configured cloud one
    // and the list file exists.
    if (c.VariosBancos && ServidorVeldar(c, segredos) && QFile::exists(lista) &&
        !escolheBancoNuvem(c, lista))
        return std::nullopt;
    return c;
}

bool ConectaBanco(BancoDados& banco, const ConfigConexao& c, const SegredosConexao& s,
                  const QString& pastaDados) {
    // A whole-definition server text is not logged; it can hold a Password= pair.
    if (!ConexaoPorTextoCompleto(c))
        GravaLog(QStringLiteral("Conectando no servidor \"%1\"").arg(DescricaoServidor(c, s)));
    const ParametrosBanco p = ParametrosConexao(c, pastaDados);
    // SQL Server with no server text fails here without a connection attempt: with server srv and
    // an empty password, srv is read as a definition, holds no Server= pair, and servidor stays
    // empty.
    const bool semDados = p.motor == Motor::SqlServer && p.servidor.isEmpty();
    const Resultado<void> conexao =
        semDados ? Falha{QStringLiteral("Os dados de conexão estão vazios")} : banco.conecta(p);
    if (!conexao) {
        ExibeMensagem(
            QStringLiteral("ERRO ao tentar se conectar no servidor: ") + conexao.erro().trimmed(),
            QStringLiteral("ERRO"), 0, true);
        return false;
    }
    return true;
}

}  // namespace emissor
