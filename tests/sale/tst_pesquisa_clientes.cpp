/*
 * Tests customer search and quick registration on each engine, each test on a fresh demo store.
 * The search test seeds names with accents, "%" and "_" and checks that matching ignores case and
 * accents, takes those characters literally, and finds a customer by formatted or bare CPF or
 * CNPJ. The registration tests drive CadastroRapidoCliente through scripted answers and check the
 * new code and the refusal messages. The concurrency test relaunches this same executable twice
 * with --cadastra, so main has to check that flag before running any test slot. The parent then
 * checks that the codes the two children wrote are all distinct.
 */
#include "fiscal/Documentos.h"
#include "sale/CadastroCliente.h"
#include "sale/PesquisaClientes.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include <QProcess>
#include <QSet>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// How many customers each child process registers; the parent expects twice this many distinct
// codes.
constexpr int kCadastrosPorProcesso = 8;

void insere(BancoDados& b, const QString& codigo, const QString& nome, const QString& cgc) {
    b.executa(
        QStringLiteral("insert into tabcli(codigo, nome, cgc) values(:c, :n, :g)"),
        {{QStringLiteral("c"), codigo}, {QStringLiteral("n"), nome}, {QStringLiteral("g"), cgc}});
}

// Joins the names with "|" so that a whole page, in its returned order, is compared as one string.
QString nomes(const QList<ClientePesquisado>& lista) {
    QStringList n;
    for (const auto& c : lista) n << c.nome;
    return n.join(QLatin1Char('|'));
}

// A CPF with its check digits from a 9-digit base.
QString cpf(int base) {
    // Pads the base to nine digits before the check digits are added, e.g. 42 becomes "000000042".
    return CompletaCPF(QStringLiteral("%1").arg(base, 9, 10, QLatin1Char('0')));
}

// The other checkout: registers customers on the store named on the command line.
int cadastraComoOutroCaixa(const QStringList& args) {
    // Arguments are: --cadastra, the engine name, the database name and the first number; anything
    // other than "postgresql" falls back to SQLite, so this text has to match what nomeMotor gives
    // the parent.
    const Motor motor =
        args.value(2) == QLatin1String("postgresql") ? Motor::PostgreSql : Motor::Sqlite;
    ParametrosBanco p = motor == Motor::Sqlite ? ParametrosBanco{} : parametrosPg(args.value(3));
    p.motor = motor;
    p.banco = args.value(3);
    BancoDados banco(QStringLiteral("outro_caixa"));
    // Exit codes are 3 for a failed connection, 4 for a refused registration and 0 for success,
    // which is the only one the parent accepts.
    if (!banco.conecta(p)) return 3;
    const int base = args.value(4).toInt();
    for (int i = 0; i < kCadastrosPorProcesso; ++i) {
        // Each customer gets a CPF and a name from base + i, and with bases 1000 and 2000 the two
        // children never share either, so only the choice of code can clash.
        NovoCliente n = DocumentoNovoCliente(cpf(base + i)).valor();
        n.nome = QStringLiteral("Cliente %1").arg(base + i);
        if (!CadastroCliente(banco).Cadastra(n, 1)) return 4;
    }
    return 0;
}

}  // namespace

class TestePesquisaClientes : public QObject {
    Q_OBJECT
private slots:
    void pesquisa_data() { adicionaMotores(); }
    void pesquisa();
    void cadastroRapido_data() { adicionaMotores(); }
    void cadastroRapido();
    void recusas_data();
    void recusas();
    void doisCaixasAoMesmoTempo_data() { adicionaMotores(); }
    void doisCaixasAoMesmoTempo();
};

void TestePesquisaClientes::pesquisa() {
    QFETCH(Motor, motor);
    LogTeste log;
    auto b = novaLoja(motor, log.pasta());
    insere(*b, QStringLiteral("000001"), QStringLiteral("José da Conceição"), FormataCPF(cpf(1)));
    insere(*b, QStringLiteral("000002"), QStringLiteral("JOSE 100% ALGODAO"), QString());
    insere(*b, QStringLiteral("000003"), QStringLiteral("Maria_Ltda"),
           FormataCNPJ(QStringLiteral("11222333000181")));
    insere(*b, QStringLiteral("000004"), QStringLiteral("MariaXLtda"), QString());
    PesquisaClientes p(*b);
    QCOMPARE(nomes(p.Pagina(QStringLiteral("jose"), 0)),
             QStringLiteral("JOSE 100% ALGODAO|José da Conceição"));
    QCOMPARE(nomes(p.Pagina(QStringLiteral("CONCEICAO"), 0)), QStringLiteral("José da Conceição"));
    // "%" is matched literally: "0%" finds only the name that holds "0%", not every name with a 0.
    QCOMPARE(nomes(p.Pagina(QStringLiteral("0%"), 0)), QStringLiteral("JOSE 100% ALGODAO"));
    // "_" is matched literally too, so MariaXLtda does not match "a_l".
    QCOMPARE(nomes(p.Pagina(QStringLiteral("a_l"), 0)), QStringLiteral("Maria_Ltda"));
    // A bare CPF finds the customer whose CPF is stored formatted.
    QCOMPARE(nomes(p.Pagina(cpf(1), 0)), QStringLiteral("José da Conceição"));
    QCOMPARE(nomes(p.Pagina(QStringLiteral("11.222.333/0001-81"), 0)),
             QStringLiteral("Maria_Ltda"));
    QCOMPARE(p.Pagina(QString(), 0).size(), 4);
    // Page 1 with page size 2 is the second pair in the search order.
    QCOMPARE(nomes(p.Pagina(QString(), 1, 2)), QStringLiteral("José da Conceição|MariaXLtda"));
    QCOMPARE(p.PorControle(p.Pagina(QStringLiteral("maria_"), 0).first().controle)->codigo,
             QStringLiteral("000003"));
}

// The largest six-digit numeric code + 1; other codes do not count.
void TestePesquisaClientes::cadastroRapido() {
    QFETCH(Motor, motor);
    LogTeste log;
    auto b = novaLoja(motor, log.pasta());
    // "99" has two digits, "1234567" has seven, and "1e5" and "ABCDEF" are not all digits, so
    // 000123 is the largest code that counts and the next one is 000124.
    for (const char* c : {"000123", "1e5", "99", "ABCDEF", "1234567"})
        insere(*b, QString::fromLatin1(c), QStringLiteral("Antigo ") + QString::fromLatin1(c), {});
    RoteiroInstalado roteiro;
    // The answers go, in order, to the CPF prompt, the name prompt and the confirmation; the
    // padded name is stored trimmed.
    roteiro->esperaTexto(cpf(42));
    roteiro->esperaTexto(QStringLiteral("  Ana Clara  "));
    roteiro->espera(mrOk);
    const auto controle = CadastroRapidoCliente(*b, 7);
    QVERIFY(controle.has_value());
    QCOMPARE(CadastroCliente(*b).CodigoDe(*controle), QStringLiteral("000124"));
    QCOMPARE(roteiro->caixas().last().texto, QStringLiteral("O cliente foi cadastrado."));
    QCOMPARE(roteiro->pedidosTexto().last().titulo,
             QStringLiteral("Cadastrar cliente com CPF ") + FormataCPF(cpf(42)));
    const auto achado = PesquisaClientes(*b).PorControle(*controle);
    QCOMPARE(achado->nome, QStringLiteral("Ana Clara"));
    QCOMPARE(achado->cgc, FormataCPF(cpf(42)));
    QVERIFY(roteiro->verificaSemPendencias());
    // With no existing code, numbering starts at 000001.
    QCOMPARE(ProximoCodigoCliente(QString()), QStringLiteral("000001"));
}

void TestePesquisaClientes::recusas_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QString>("documento");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("erro");
    for (Motor m : motoresDeTeste()) {
        const char* n = nomeMotor(m);
        QTest::addRow("%s curto", n) << m << "123"
                                     << ""
                                     << QStringLiteral(
                                            "Para fazer o cadastro do cliente, é obrigatório "
                                            "informar o CNPJ ou CPF válidos.");
        QTest::addRow("%s dígito errado", n)
            << m << "11222333000182"
            << "" << QStringLiteral("CNPJ inválido: 11.222.333/0001-82");
        QTest::addRow("%s documento repetido", n) << m << cpf(1) << ""
                                                  << QStringLiteral("O CPF ") + FormataCPF(cpf(1)) +
                                                         QStringLiteral(" já está cadastrado.");
        // The name differs from the seeded one in case and accents yet is still refused as a
        // repeat.
        QTest::addRow("%s nome repetido", n)
            << m << cpf(2) << "JOSÉ DA CONCEICAO"
            << QStringLiteral("Já existe um cliente cadastrado com este nome.");
    }
}

void TestePesquisaClientes::recusas() {
    QFETCH(Motor, motor);
    QFETCH(QString, documento);
    QFETCH(QString, nome);
    LogTeste log;
    auto b = novaLoja(motor, log.pasta());
    insere(*b, QStringLiteral("000001"), QStringLiteral("José da Conceição"), FormataCPF(cpf(1)));
    RoteiroInstalado roteiro;
    roteiro->esperaTexto(documento);
    // Rows with an empty name queue no answer for the name prompt.
    if (!nome.isEmpty()) roteiro->esperaTexto(nome);
    roteiro->espera(mrOk);
    QVERIFY(!CadastroRapidoCliente(*b, 1).has_value());
    QTEST(roteiro->caixas().last().texto, "erro");
    // After a refusal, only the seeded customer remains.
    QCOMPARE(PesquisaClientes(*b).Pagina(QString(), 0).size(), 1);
}

// Two checkouts (two processes) register customers at the same moment: every code is new.
void TestePesquisaClientes::doisCaixasAoMesmoTempo() {
    QFETCH(Motor, motor);
    LogTeste log;
    auto b = novaLoja(motor, log.pasta());
    // The children receive this database name so that they open the same store as the parent.
    const QString banco = b->db().databaseName();
    QList<QProcess*> caixas;
    for (int base : {1000, 2000}) {
        auto* p = new QProcess(this);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--cadastra"), QString::fromLatin1(nomeMotor(motor)), banco,
                  QString::number(base)});
        caixas << p;
    }
    for (QProcess* p : caixas) {
        // Waits up to 120000 ms, two minutes, for each child before failing.
        QVERIFY(p->waitForFinished(120000));
        QCOMPARE(p->exitCode(), 0);
        delete p;
    }
    QSet<QString> codigos;
    QSqlQuery q = b->executa(QStringLiteral("select codigo from tabcli"));
    while (q.next()) codigos.insert(q.value(0).toString());
    QCOMPARE(codigos.size(), 2 * kCadastrosPorProcesso);
    // Sixteen distinct codes, including 000016, the highest code that numbering from 000001 with
    // no gaps would reach.
    QVERIFY(codigos.contains(QStringLiteral("000016")));
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A child started with --cadastra only registers customers and returns its exit code, without
    // running any test slot.
    if (app.arguments().value(1) == QLatin1String("--cadastra"))
        return cadastraComoOutroCaixa(app.arguments());
    TestePesquisaClientes teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "tst_pesquisa_clientes.moc"
