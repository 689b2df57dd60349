/*
 * Exercises connection setup. It builds connection strings from a ConfigConexao, escapes ODBC
 * values, classifies servers as local or cloud, and reads the connection section of an ini file,
 * including enciphered fields and a cloud database picked from a CSV list. Tests that show a
 * dialog install a RoteiroInstalado and queue the answer with espera or esperaOpcao before the
 * code under test runs, since the box appears during that call. They finish with
 * verificaSemPendencias. LogTeste gives each test its own folder for the ini, the CSV and the log,
 * and some tests read that log back.
 */
#include "frame/CifraTexto.h"
#include "frame/ConexaoMotores.h"
#include "frame/ConfigConexao.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"

#include <QFile>
#include <QTest>

using namespace emissor;
// Lets ConfigConexao be a QTest data column, which textoConexao_data needs.
Q_DECLARE_METATYPE(emissor::ConfigConexao)
using emissor::teste::LogTeste;
using emissor::teste::RoteiroInstalado;

class TesteConexao : public QObject {
    Q_OBJECT
private slots:
    void textoConexao_data();
    void textoConexao();
    void odbcNaoAceitaAtributosNosValores_data();
    void odbcNaoAceitaAtributosNosValores();
    void nuvemEDescricao_data();
    void nuvemEDescricao();
    void leDadosCriptografados();
    void criptografiaInvalidaEncerra();
    void escolheBancoDaNuvem_data();
    void escolheBancoDaNuvem();
    void motorPelaChaveAdicional();
    void falhaDeConexaoMostraErro();

private:
    // The rows of nuvemEDescricao expect this host to match even when written in upper case with a
    // port, and this IP to match with a port appended.
    static SegredosConexao segredos() {
        SegredosConexao s;
        s.chaveConexao = SegredosConexao::chaveConexaoPadrao();
        s.hostNuvem = QStringLiteral("nuvem.veldar.com.br");
        s.ipNuvem = QStringLiteral("203.0.113.71");
        return s;
    }
    // os fills OSAuthent, which makes TextoConexao emit OSAuthent=Yes instead of a login and
    // password.
    static ConfigConexao cfg(const QString& srv, const QString& bd, const QString& lg,
                             const QString& pw, bool os = false) {
        ConfigConexao c;
        c.Servidor = srv;
        c.Banco = bd;
        c.Login = lg;
        c.Password = pw;
        c.OSAuthent = os;
        return c;
    }
};

void TesteConexao::textoConexao_data() {
    QTest::addColumn<ConfigConexao>("c");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("textoCompleto");
    // textoCompleto is true when Servidor is passed on by itself as the whole text. This happens
    // when the other fields are empty, and also when a login has no password, in which case the
    // text is just "srv". With every field empty the text is empty and not complete.
    QTest::newRow("completa") << cfg("srv", "loja", "sa", "x")
                              << "Server=srv;Database=loja;User_name=sa;Password=x" << false;
    QTest::newRow("windows sem login")
        << cfg("srv", "loja", "", "", true) << "Server=srv;Database=loja;OSAuthent=Yes" << false;
    QTest::newRow("so o servidor")
        << cfg("Server=a;Database=b", "", "", "") << "Server=a;Database=b" << true;
    QTest::newRow("falta a senha") << cfg("srv", "loja", "sa", "") << "srv" << true;
    QTest::newRow("nada") << cfg("", "", "", "") << "" << false;
}

void TesteConexao::textoConexao() {
    QFETCH(ConfigConexao, c);
    QFETCH(QString, texto);
    QFETCH(bool, textoCompleto);
    QCOMPARE(TextoConexao(c), texto);
    QCOMPARE(ConexaoPorTextoCompleto(c), textoCompleto);
}

// Rows hold passwords that try to add ODBC attributes, and the expected tail of the text. The
// value is wrapped in braces and each closing brace is doubled, so "a};DATABASE={master" becomes
// "PWD={a}};DATABASE={master}" and stays one value.
void TesteConexao::odbcNaoAceitaAtributosNosValores_data() {
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("ponto e virgula") << "x;Trusted_Connection=Yes"
                                     << "PWD={x;Trusted_Connection=Yes}";
    QTest::newRow("fecha chaves") << "a};DATABASE={master"
                                  << "PWD={a}};DATABASE={master}";
    QTest::newRow("simples") << "segredo"
                             << "PWD={segredo}";
}

void TesteConexao::odbcNaoAceitaAtributosNosValores() {
    QFETCH(QString, senha);
    QFETCH(QString, esperado);
    ParametrosBanco p;
    p.servidor = QStringLiteral("srv,1433");
    p.banco = QStringLiteral("loja");
    p.login = QStringLiteral("sa");
    p.senha = senha;
    p.driverOdbc = QStringLiteral("ODBC Driver 18 for SQL Server");
    const QString t = TextoConexaoOdbc(p);
    // PWD must be the last attribute, since the check uses endsWith.
    QVERIFY2(t.endsWith(esperado), qPrintable(t));
    // The injected attribute must never appear as a separate, semicolon-terminated entry. Inside
    // braces it is followed by "}" instead.
    QVERIFY(!t.contains(QLatin1String("Trusted_Connection=Yes;")));
    // MARS_Connection=Yes must be present whatever the password.
    QVERIFY(t.contains(QLatin1String("MARS_Connection=Yes")));
}

void TesteConexao::nuvemEDescricao_data() {
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<bool>("dcc");
    QTest::addColumn<bool>("nuvem");
    QTest::addColumn<bool>("veldar");
    QTest::addColumn<bool>("relogioServidor");
    QTest::addColumn<QString>("descricao");
    // Only the row with a cloud host other than the configured one expects relogioServidor false.
    // With dcc set, the description hides the server behind "Dados criptografados"; otherwise a
    // local or foreign server is described by its own name.
    QTest::newRow("local") << "SRV\\SQL" << false << false << false << true << "SRV\\SQL";
    QTest::newRow("veldar por nome")
        << "NUVEM.veldar.com.br,7451" << false << true << true << true << "Nuvem da VELDAR";
    QTest::newRow("veldar por ip")
        << "203.0.113.71,7451" << false << true << true << true << "Nuvem da VELDAR";
    QTest::newRow("outra nuvem") << "x.database.windows.net" << false << true << false << false
                                 << "x.database.windows.net";
    QTest::newRow("cifrado") << "srv" << true << false << false << true << "Dados criptografados";
}

void TesteConexao::nuvemEDescricao() {
    QFETCH(QString, servidor);
    QFETCH(bool, dcc);
    ConfigConexao c = cfg(servidor, "b", "l", "s");
    c.dcc = dcc;
    // QTEST compares each result with the row's column of the same name.
    QTEST(ServidorNaNuvem(c, segredos()), "nuvem");
    QTEST(ServidorVeldar(c, segredos()), "veldar");
    QTEST(UsaRelogioServidor(c, segredos()), "relogioServidor");
    QTEST(DescricaoServidor(c, segredos()), "descricao");
}

void TesteConexao::leDadosCriptografados() {
    LogTeste log;
    QVERIFY(log.valido());
    RoteiroInstalado roteiro;
    ArquivoIni ini(log.pasta() + QStringLiteral("/veldar.ini"));
    const QString k = SegredosConexao::chaveConexaoPadrao();
    // Each field is enciphered with the default key, as the ini would hold it.
    auto cifra = [&](const char* t) {
        return CifraTexto(QString::fromUtf8(t), DirecaoCifra::Cifrar, k).value();
    };
    ini.WriteString(kSecaoConexao, QStringLiteral("Servidor"), cifra("srv-loja,1433"));
    ini.WriteString(kSecaoConexao, QStringLiteral("Banco"), cifra("LOJA"));
    ini.WriteString(kSecaoConexao, QStringLiteral("Login"), cifra("sa"));
    // Semicolon and brace in the password must survive deciphering unchanged.
    ini.WriteString(kSecaoConexao, QStringLiteral("Password"), cifra("s;e}nha"));
    // dcc marks the fields as enciphered, so LerConfigConexao must decipher them with the key in
    // segredos.
    ini.WriteBool(kSecaoConexao, QStringLiteral("dcc"), true);
    const auto c = LerConfigConexao(ini, log.pasta(), segredos());
    QVERIFY(c.has_value());
    QCOMPARE(c->Servidor, QStringLiteral("srv-loja,1433"));
    QCOMPARE(c->Banco, QStringLiteral("LOJA"));
    QCOMPARE(c->Login, QStringLiteral("sa"));
    QCOMPARE(c->Password, QStringLiteral("s;e}nha"));
    QCOMPARE(DescricaoServidor(*c, segredos()), QStringLiteral("Dados criptografados"));
    // The deciphered password must never reach the log file.
    QVERIFY(!log.bytes().contains("s;e}nha"));
    QVERIFY(roteiro->verificaSemPendencias());
}

// An empty Servidor is not a valid enciphered text.
void TesteConexao::criptografiaInvalidaEncerra() {
    LogTeste log;
    RoteiroInstalado roteiro;
    // The error box needs an OK answer queued before the read.
    roteiro->espera(mrOk);
    ArquivoIni ini(log.pasta() + QStringLiteral("/veldar.ini"));
    ini.WriteBool(kSecaoConexao, QStringLiteral("dcc"), true);
    QVERIFY(!LerConfigConexao(ini, log.pasta(), segredos()).has_value());
    // Exactly one box, titled ERRO, whose text starts with the message and two carriage returns.
    QCOMPARE(roteiro->caixas().size(), 1);
    QCOMPARE(roteiro->caixas().at(0).titulo, QStringLiteral("ERRO"));
    QVERIFY(roteiro->caixas().at(0).texto.startsWith(QStringLiteral(
        "ERRO na leitura dos dados criptografados de acesso ao banco de dados:\r\r")));
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteConexao::escolheBancoDaNuvem_data() {
    QTest::addColumn<int>("escolha");
    QTest::addColumn<bool>("continua");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("banco");
    QTest::addColumn<QString>("senha");
    // Choice 1 picks the CSV's second line. The login is its first field and the database is the
    // login without "_app". The password is the rest of the line trimmed of spaces, so " p2;x "
    // becomes "p2;x": only the first semicolon separates fields.
    QTest::newRow("segunda linha") << 1 << true << "VELDAR_LOJA02_app"
                                   << "VELDAR_LOJA02"
                                   << "p2;x";
    // Answering -1 means no choice was made, so the read gives no config.
    QTest::newRow("nenhuma") << -1 << false << ""
                             << ""
                             << "";
}

void TesteConexao::escolheBancoDaNuvem() {
    QFETCH(int, escolha);
    LogTeste log;
    RoteiroInstalado roteiro;
    roteiro->esperaOpcao(escolha);
    QFile csv(log.pasta() + QStringLiteral("/BancosNuvemVELDAR.csv"));
    QVERIFY(csv.open(QIODevice::WriteOnly));
    // Two CRLF-terminated lines, each holding a login and a password separated by a semicolon.
    csv.write("VELDAR_LOJA01_app;p1\r\nVELDAR_LOJA02_app; p2;x \r\n");
    csv.close();
    ArquivoIni ini(log.pasta() + QStringLiteral("/veldar.ini"));
    ini.WriteString(kSecaoConexao, QStringLiteral("Servidor"),
                    QStringLiteral("nuvem.veldar.com.br,7451"));
    // With a cloud server and VariosBancos set, reading is expected to ask which database to use.
    ini.WriteBool(kSecaoConexao, QStringLiteral("VariosBancos"), true);
    const auto c = LerConfigConexao(ini, log.pasta(), segredos());
    QTEST(c.has_value(), "continua");
    // value(0) yields an empty request when none was made, so the comparisons below fail without
    // indexing past the end.
    const PedidoTelaOpcoes pedido = roteiro->pedidosTelaOpcoes().value(0);
    QCOMPARE(pedido.tituloJanela, QStringLiteral("Conexão"));
    QCOMPARE(pedido.tituloGrupo, QStringLiteral(" Selecione o banco de dados "));
    // The options shown are the middle part of each login, not the full login.
    QCOMPARE(pedido.opcoes, QStringList({QStringLiteral("LOJA01"), QStringLiteral("LOJA02")}));
    if (c) {
        QTEST(c->Login, "login");
        QTEST(c->Banco, "banco");
        QTEST(c->Password, "senha");
    }
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteConexao::motorPelaChaveAdicional() {
    LogTeste log;
    ArquivoIni ini(log.pasta() + QStringLiteral("/veldar.ini"));
    // With no Motor key the engine is SqlServer.
    QCOMPARE(LerSecaoConexao(ini).motor, Motor::SqlServer);
    ini.WriteString(kSecaoConexao, QStringLiteral("Motor"), QStringLiteral("sqlite"));
    ini.WriteString(kSecaoConexao, QStringLiteral("Banco"), QStringLiteral("loja.sqlite"));
    const ConfigConexao c = LerSecaoConexao(ini);
    QCOMPARE(c.motor, Motor::Sqlite);
    // For SQLite the database file alone counts as a configured server. ParametrosConexao joins a
    // bare file name to the folder, so "loja.sqlite" with "/dados" gives "/dados/loja.sqlite".
    QVERIFY(ServidorConfigurado(c));
    QCOMPARE(ParametrosConexao(c, QStringLiteral("/dados")).banco,
             QStringLiteral("/dados/loja.sqlite"));
    ini.WriteString(kSecaoConexao, QStringLiteral("Motor"), QStringLiteral("PostgreSQL"));
    QCOMPARE(LerSecaoConexao(ini).motor, Motor::PostgreSql);
}

void TesteConexao::falhaDeConexaoMostraErro() {
    LogTeste log;
    RoteiroInstalado roteiro;
    roteiro->espera(mrOk);
    ConfigConexao c;
    c.motor = Motor::Sqlite;
    c.Banco = QStringLiteral("nao-existe.sqlite");
    BancoDados banco(QStringLiteral("tst_conexao"));
    // The SQLite file is absent. Connecting must fail, show one error box, log the attempt with
    // the file name quoted and exactly one error line, and leave no new file in the folder.
    QVERIFY(!ConectaBanco(banco, c, segredos(), log.pasta()));
    QVERIFY(roteiro->caixas().value(0).texto.startsWith(
        QStringLiteral("ERRO ao tentar se conectar no servidor: ")));
    QVERIFY(
        log.mensagens().contains(QStringLiteral("Conectando no servidor \"nao-existe.sqlite\"")));
    QVERIFY(log.mensagens().filter(QStringLiteral("ERRO - ERRO ao tentar se conectar")).size() ==
            1);
    QVERIFY(!QFile::exists(log.pasta() + QStringLiteral("/nao-existe.sqlite")));
    QVERIFY(roteiro->verificaSemPendencias());
}

QTEST_GUILESS_MAIN(TesteConexao)
#include "tst_conexao.moc"
