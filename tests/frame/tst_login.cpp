// FazerLogin on each engine, the dialog's OK rule and the attempt counter.
#include "frame/ContextoAplicacao.h"
#include "frame/InteracaoAutomatica.h"
#include "frame/Login.h"
#include "frame/TKOVAINI.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// Six characters, which the dialog's rule requires, and in mixed case so the upper- and
// lower-cased rows test case-insensitivity.
const QString kSenhaCaixa = QStringLiteral("Qz7kLw");

// A store with three users, installed as the process's connection and settings store, and a
// preferences file in the test's folder.
class LojaLogin {
public:
    // The settings store wraps the same database and is installed alongside it, so login reads the
    // store's PV/PercDesconto from that database.
    LojaLogin(Motor motor, const QString& pasta) {
        reiniciaContexto();
        banco = novaLoja(motor, pasta);
        instalaBanco(banco.get());
        kova = std::make_unique<TKOVAINI>(*banco);
        instalaKovaini(kova.get());
        ambiente().iniPreferencias =
            std::make_unique<ArquivoIni>(pasta + QStringLiteral("/CFe.Preferencias.ini"));
        //            Controle nome       senha        nivel inativo alt desc  vend item venda
        insereUsuario(10, "Caixa", kSenhaCaixa, 1, 0, 1, 5.5, 3, 1, 0);
        insereUsuario(20, "Gerente", QStringLiteral("654321"), 2, 0, 0, 0, 0, 0, 1);
        insereUsuario(30, "Antigo", QStringLiteral("111111"), 1, 1, 0, 0, 0, 0, 0);
    }
    // Uninstalling first keeps globals from pointing at freed objects; the members then go in
    // reverse order, kova before the banco it was built over.
    ~LojaLogin() {
        instalaKovaini(nullptr);
        instalaBanco(nullptr);
        reiniciaContexto();
    }
    void insereUsuario(int controle, const char* nome, const QString& senha, int nivel, int inativo,
                       int altPreco, double descMax, int vend, int item, int venda) {
        banco->executa(
            QStringLiteral("insert into tabuser(Controle, nome, senha, nivel, inativo, PVAltPreco, "
                           "DescMax, LkVend, PVCancItem, PVCancVenda) values(:c, :n, :s, :nv, "
                           ":i, :a, :d, :v, :ci, :cv)"),
            {{QStringLiteral("c"), controle},
             {QStringLiteral("n"), QString::fromUtf8(nome)},
             {QStringLiteral("s"), senha},
             {QStringLiteral("nv"), nivel},
             {QStringLiteral("i"), inativo},
             {QStringLiteral("a"), altPreco},
             {QStringLiteral("d"), descMax},
             {QStringLiteral("v"), vend},
             {QStringLiteral("ci"), item},
             {QStringLiteral("cv"), venda}});
    }
    // Returns an empty string when the Login/Usuario key is absent.
    QString usuarioPreferido() const {
        return ambiente().iniPreferencias->ReadString(QStringLiteral("Login"),
                                                      QStringLiteral("Usuario"), {});
    }

    std::unique_ptr<BancoDados> banco;
    std::unique_ptr<TKOVAINI> kova;
};

const QString kIncorretos = QStringLiteral("Usuário ou senha incorretos.");
const QString kInativo =
    QStringLiteral("Este usuário está inativo, portanto não pode acessar este módulo.");

}  // namespace

class TesteLogin : public QObject {
    Q_OBJECT
private slots:
    // The attempt counter is static, so it is reset around each test row to keep counts from
    // carrying over.
    void init() { TentativasLogin::reinicia(); }
    void cleanup() { TentativasLogin::reinicia(); }

    void loginDigitado_data();
    void loginDigitado();
    void direitosDoUsuario_data();
    void direitosDoUsuario();
    void loginAutomatico_data();
    void loginAutomatico();
    void erroDeBancoTermina_data() { adicionaMotores(); }
    void erroDeBancoTermina();
    void podeConfirmar_data();
    void podeConfirmar();
    void sextaFalhaDesiste_data() { adicionaMotores(); }
    void sextaFalhaDesiste();
    void roteiroDeLogin();
    void cancelar();
    void automaticaCancela();
};

void TesteLogin::loginDigitado_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("entra");
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("linhaLog");
    // The welcome box's two lines are joined with "\n\r" in that order.
    const QString boasVindas = QStringLiteral("Usuário: Caixa\n\rNível de acesso: 1");
    for (Motor m : motoresDeTeste()) {
        const char* n = nomeMotor(m);
        QTest::addRow("%s capitais", n)
            << m << "CAIXA" << kSenhaCaixa.toUpper() << true << boasVindas << "Login OK, nível 1";
        QTest::addRow("%s minusculas", n)
            << m << "caixa" << kSenhaCaixa.toLower() << true << boasVindas << "Login OK, nível 1";
        QTest::addRow("%s senha errada", n) << m << "Caixa"
                                            << "Qz7kLx" << false << kIncorretos << kIncorretos;
        QTest::addRow("%s usuario inexistente", n)
            << m << "Ninguem" << kSenhaCaixa << false << kIncorretos << kIncorretos;
        // The inactive user sees the long box text, while the log gets a shorter line of its own.
        QTest::addRow("%s inativo", n) << m << "antigo"
                                       << "111111" << false << kInativo << "Usuário está inativo.";
    }
}

// The user's name and password in any case; the typed password is kept, never logged.
void TesteLogin::loginDigitado() {
    QFETCH(Motor, motor);
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    QFETCH(bool, entra);
    LogTeste log;
    RoteiroInstalado roteiro;
    LojaLogin loja(motor, log.pasta());
    // Pre-set so the last assertion shows that success replaces it with the typed name and failure
    // leaves it.
    ambiente().iniPreferencias->WriteString(QStringLiteral("Login"), QStringLiteral("Usuario"),
                                            QStringLiteral("anterior"));
    // Every row shows exactly one "Login" box, either welcome or refusal, so one OK answers it.
    roteiro->espera(mrOk);

    QCOMPARE(FazerLogin(usuario, senha), entra);

    QCOMPARE(roteiro->caixas().size(), 1);
    QTEST(roteiro->caixas().at(0).texto, "caixa");
    QCOMPARE(roteiro->caixas().at(0).titulo, QStringLiteral("Login"));
    const QStringList linhas = log.mensagens();
    QCOMPARE(linhas.value(0),
             QStringLiteral("Usuário \"%1\" está solicitando acesso ao sistema.").arg(usuario));
    QTEST(linhas.value(1), "linhaLog");
    QCOMPARE(sessao().usuario.controle, entra ? 10 : 0);
    QCOMPARE(sessao().usuario.nivel, entra ? 1 : 0);
    QCOMPARE(sessao().senhaDigitada, entra ? senha : QString());
    QCOMPARE(loja.usuarioPreferido(), entra ? usuario : QStringLiteral("anterior"));
    // Searches the whole log without regard to case for the password's bytes.
    QVERIFY2(!log.bytes().toUpper().contains(senha.toUpper().toLatin1()), "a senha foi ao log");
    QVERIFY(!execucao().terminar);
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteLogin::direitosDoUsuario_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("descontoLoja");  // "" = no TABKOVAINI row
    QTest::addColumn<double>("descMax");
    QTest::addColumn<bool>("altPreco");
    QTest::addColumn<int>("vend");
    QTest::addColumn<bool>("cancItem");
    QTest::addColumn<bool>("cancVenda");
    for (Motor m : motoresDeTeste()) {
        const char* n = nomeMotor(m);
        QTest::addRow("%s desconto proprio", n)
            << m << "caixa" << kSenhaCaixa << "12,5" << 5.5 << true << 3 << true << false;
        QTest::addRow("%s desconto da loja", n) << m << "gerente"
                                                << "654321"
                                                << "12,5" << 12.5 << false << 0 << false << true;
        QTest::addRow("%s loja sem desconto", n) << m << "gerente"
                                                 << "654321"
                                                 << "" << 0.0 << false << 0 << false << true;
    }
}

// Every right comes from the user's row; a DescMax of 0 takes the store's PV/PercDesconto.
void TesteLogin::direitosDoUsuario() {
    QFETCH(Motor, motor);
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    QFETCH(QString, descontoLoja);
    LogTeste log;
    RoteiroInstalado roteiro;
    LojaLogin loja(motor, log.pasta());
    if (!descontoLoja.isEmpty())
        QVERIFY(loja.kova->WriteString(QStringLiteral("PV"), QStringLiteral("PercDesconto"),
                                       descontoLoja));
    // The one OK is for the box the login shows.
    roteiro->espera(mrOk);
    QVERIFY(FazerLogin(usuario, senha));
    const UsuarioLogado& u = sessao().usuario;
    QTEST(u.DescMax, "descMax");
    QTEST(u.PVAltPreco, "altPreco");
    QTEST(u.LkVend, "vend");
    QTEST(u.PVCancItem, "cancItem");
    QTEST(u.PVCancVenda, "cancVenda");
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteLogin::loginAutomatico_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<int>("controle");
    QTest::addColumn<bool>("entra");
    QTest::addColumn<QString>("caixa");  // "" = no box
    QTest::addColumn<int>("nivel");
    for (Motor m : motoresDeTeste()) {
        const char* n = nomeMotor(m);
        QTest::addRow("%s ativo", n) << m << 20 << true << "" << 2;
        QTest::addRow("%s inativo", n) << m << 30 << false << kInativo << 0;
        QTest::addRow("%s inexistente", n) << m << 99 << false << kIncorretos << 0;
    }
}

// By Controle, without password: no box on success, and the preferences file is left alone.
void TesteLogin::loginAutomatico() {
    QFETCH(Motor, motor);
    QFETCH(int, controle);
    QFETCH(bool, entra);
    QFETCH(QString, caixa);
    LogTeste log;
    RoteiroInstalado roteiro;
    LojaLogin loja(motor, log.pasta());
    // A box appears only on failure, so an answer is queued only then.
    if (!caixa.isEmpty()) roteiro->espera(mrOk);

    QCOMPARE(FazerLogin(controle), entra);

    QCOMPARE(roteiro->caixas().size(), caixa.isEmpty() ? 0 : 1);
    if (!caixa.isEmpty()) QCOMPARE(roteiro->caixas().at(0).texto, caixa);
    QTEST(sessao().usuario.nivel, "nivel");
    QCOMPARE(sessao().usuario.controle, entra ? controle : 0);
    QVERIFY(sessao().senhaDigitada.isEmpty());
    QCOMPARE(loja.usuarioPreferido(), QString());
    // The request line carries the Controle number in place of a name, e.g. "Usuário \"20\"".
    QCOMPARE(log.mensagens().value(0),
             QStringLiteral("Usuário \"%1\" está solicitando acesso ao sistema.").arg(controle));
    if (entra) QCOMPARE(log.mensagens().value(1), QStringLiteral("Login OK, nível 2"));
    QVERIFY(roteiro->verificaSemPendencias());
}

// A failed query ends the program: terminate set, no attempt counted, the dialog gives up.
void TesteLogin::erroDeBancoTermina() {
    QFETCH(Motor, motor);
    LogTeste log;
    RoteiroInstalado roteiro;
    LojaLogin loja(motor, log.pasta());
    // Without tabuser the user lookup fails with a database error.
    loja.banco->executa(QStringLiteral("drop table tabuser"));
    roteiro->espera(mrOk);

    // One failed query gives up at once, without the five retries ordinary failures get.
    QCOMPARE(TentativasLogin::tenta(QStringLiteral("caixa"), kSenhaCaixa),
             DesfechoTentativa::Desistir);

    QVERIFY(execucao().terminar);
    QCOMPARE(TentativasLogin::quantidade(), 0);
    QCOMPARE(roteiro->caixas().size(), 1);
    QVERIFY(roteiro->caixas().at(0).texto.startsWith(
        QStringLiteral("Erro ao consultar a tabela de usuários, mensagem de erro: ")));
    QVERIFY(roteiro->caixas().at(0).texto.size() > 60);  // the database's message follows
    QVERIFY(log.mensagens().value(1).startsWith(
        QStringLiteral("Ocorreu um erro do tipo ErroBanco na procedure FazerLogin: ")));
    QVERIFY(!log.bytes().toUpper().contains(kSenhaCaixa.toUpper().toLatin1()));
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteLogin::podeConfirmar_data() {
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("habilitado");
    // Confirming needs a six-character password and a name that is neither empty nor exactly
    // "Usuário"; the check is case-sensitive, so "usuário" and even " " pass.
    QTest::newRow("seis caracteres") << "caixa"
                                     << "123456" << true;
    QTest::newRow("senha de cinco") << "caixa"
                                    << "12345" << false;
    QTest::newRow("senha de sete") << "caixa"
                                   << "1234567" << false;
    QTest::newRow("senha vazia") << "caixa"
                                 << "" << false;
    QTest::newRow("nome vazio") << ""
                                << "123456" << false;
    QTest::newRow("nome Usuário") << "Usuário"
                                  << "123456" << false;
    QTest::newRow("nome usuário minúsculo") << "usuário"
                                            << "123456" << true;
    QTest::newRow("nome em branco") << " "
                                    << "123456" << true;
}

void TesteLogin::podeConfirmar() {
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    QTEST(PodeConfirmarLogin(usuario, senha), "habilitado");
}

// Five failures each log their count; the sixth gives up without the line, saying why.
void TesteLogin::sextaFalhaDesiste() {
    QFETCH(Motor, motor);
    LogTeste log;
    RoteiroInstalado roteiro;
    LojaLogin loja(motor, log.pasta());
    // Together with the OK queued in each pass, seven boxes are answered: six refusals plus the
    // closing one.
    roteiro->espera(mrOk);  // the sixth's reason for ending
    for (int i = 1; i <= 6; ++i) {
        roteiro->espera(mrOk);
        const DesfechoTentativa d =
            TentativasLogin::tenta(QStringLiteral("caixa"), QStringLiteral("errada"));
        QCOMPARE(d, i <= 5 ? DesfechoTentativa::TentarDeNovo : DesfechoTentativa::Desistir);
        QCOMPARE(TentativasLogin::quantidade(), i);
    }
    const QStringList linhas = log.mensagens();
    for (int i = 1; i <= 5; ++i)
        QCOMPARE(linhas.count(QStringLiteral("Tentativa de login %1").arg(i)), 1);
    QVERIFY(!linhas.contains(QStringLiteral("Tentativa de login 6")));
    // The sixth attempt still shows its own refusal before the closing box.
    QCOMPARE(roteiro->caixas().value(5).texto, kIncorretos);
    QCOMPARE(roteiro->caixas().last().texto,
             QStringLiteral("Foram feitas 6 tentativas de acesso sem sucesso. "
                            "Por segurança, o programa será encerrado."));
    // The closing text is also the last log line.
    QCOMPARE(linhas.last(), roteiro->caixas().last().texto);
    // Giving up after six failures does not set terminar, unlike the database error in
    // erroDeBancoTermina.
    QVERIFY(!execucao().terminar);
    QVERIFY(roteiro->verificaSemPendencias());
}

// The scripted dialog runs the same rule: failures go on to the next pair.
void TesteLogin::roteiroDeLogin() {
    LogTeste log;
    RoteiroInstalado roteiro;
    LojaLogin loja(Motor::Sqlite, log.pasta());
    // Two pairs in one showing: the first fails and the dialog goes on to the second.
    roteiro->esperaLogin(QStringLiteral("caixa"), QStringLiteral("errada"));
    roteiro->esperaLogin(QStringLiteral("gerente"), QStringLiteral("654321"));
    roteiro->espera(mrOk);  // "Usuário ou senha incorretos."
    roteiro->espera(mrOk);  // the level box
    QCOMPARE(interacao().mostraLogin(), ResultadoLogin::Confirmado);
    QCOMPARE(sessao().usuario.nivel, 2);
    // After one failed and one successful pair the counter is 1.
    QCOMPARE(TentativasLogin::quantidade(), 1);

    roteiro->esperaLogin(ResultadoLogin::CanceladoPeloUsuario);
    QCOMPARE(interacao().mostraLogin(), ResultadoLogin::CanceladoPeloUsuario);
    // Two showings of the dialog, although three scripted answers were used.
    QCOMPARE(roteiro->loginsMostrados(), 2);
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteLogin::cancelar() {
    LogTeste log;
    RoteiroInstalado roteiro;
    // No LojaLogin manages the context here, so the test resets it before and after itself.
    reiniciaContexto();
    // A non-zero level, so the assertion below shows that CancelaLogin clears it.
    sessao().usuario.nivel = 3;
    roteiro->espera(mrOk);
    CancelaLogin();
    QCOMPARE(roteiro->caixas().size(), 1);
    QCOMPARE(roteiro->caixas().at(0).texto, QStringLiteral("Acesso ao sistema cancelado."));
    QCOMPARE(roteiro->caixas().at(0).icone, IconeCaixa::Informacao);
    QCOMPARE(sessao().usuario.nivel, 0);
    QVERIFY(roteiro->verificaSemPendencias());
    reiniciaContexto();
}

// Nobody to type: unattended runs cancel the login and say so in the log.
void TesteLogin::automaticaCancela() {
    LogTeste log;
    // The automatic interaction is used directly, with no store or script installed.
    InteracaoAutomatica automatica;
    QCOMPARE(automatica.mostraLogin(), ResultadoLogin::CanceladoPeloUsuario);
    QCOMPARE(log.mensagens().filter(QStringLiteral("Acesso ao sistema cancelado")).size(), 1);
    // Cancelling counts as no attempt.
    QCOMPARE(TentativasLogin::quantidade(), 0);
}

QTEST_GUILESS_MAIN(TesteLogin)
#include "tst_login.moc"
