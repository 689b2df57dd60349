// Credit checks and supervisor authorisation on both engines: overdue debt with the weekend
// rule, the credit left, a customer not found refused, and the authorisation dialog's rules
// driven through its controller (boxes answered by the scripted interaction).
#include "backoffice/Credito.h"
#include "backoffice/InteracaoBackoffice.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"
#include "support/backoffice/InteracaoBackofficeRoteiro.h"

#include <QTest>

using namespace emissor;
using namespace emissor::teste;

using Tentativas = QList<std::pair<QString, QString>>;
Q_DECLARE_METATYPE(emissor::TOperacaoAutorizar)

namespace {

// Three customers with limits of 1000,00, 0 and 300,00; din turns cents into the engine's money
// value through the dialect.
void populaClientes(BancoDados& b) {
    const Dialeto& d = b.dialeto();
    const auto din = [&](qint64 c) { return d.valorDinheiro(Dinheiro::deCentavos(c)); };
    b.executa(
        QStringLiteral("insert into tabcli(Controle,nome,LimiteCred) values(1,'COM LIMITE',:l)"),
        {{QStringLiteral("l"), din(100000)}});
    b.executa(
        QStringLiteral("insert into tabcli(Controle,nome,LimiteCred) values(2,'SEM LIMITE',:l)"),
        {{QStringLiteral("l"), din(0)}});
    b.executa(QStringLiteral("insert into tabcli(Controle,nome,LimiteCred) values(3,'POUCO',:l)"),
              {{QStringLiteral("l"), din(30000)}});
    // Customer 1: 600,00 open (200,00 due Saturday 2026-03-07, 150,00 due Sunday 2026-03-08,
    // 250,00 due Friday 2026-03-06) and 500,00 in cheques; customer 3: 250,00 open.
    const QList<std::tuple<int, qint64, QDate>> contas{{1, 20000, QDate(2026, 3, 7)},
                                                       {1, 15000, QDate(2026, 3, 8)},
                                                       {1, 25000, QDate(2026, 3, 6)},
                                                       {2, 99900, QDate(2026, 1, 1)},
                                                       {3, 25000, QDate(2026, 12, 1)}};
    // Customer 2's 999,00 is long overdue, yet creditoDisponivel shows that with a zero limit it
    // does not reduce what he may buy.
    for (const auto& [cliente, valor, vence] : contas)
        b.executa(
            QStringLiteral("insert into tabcr1(lkcliente,divida,vencimento) values(:c,:v,:d)"),
            {{QStringLiteral("c"), cliente},
             {QStringLiteral("v"), din(valor)},
             {QStringLiteral("d"), d.valorData(vence)}});
    // These 500,00 in cheques count against customer 1's limit together with his 600,00 open.
    b.executa(QStringLiteral("insert into tabchq1(lkcliente,Valor) values(1,:v)"),
              {{QStringLiteral("v"), din(50000)}});
}

// SUPERVISOR has level 3 and every permission flag, Caixa has level 1 and none, and INATIVO is
// level 3 but inactive. DUPLO and duplo differ only in case and share a password, and the "nome em
// dobro" row expects that pair to be refused.
void populaUsuarios(BancoDados& b) {
    b.executa(QStringLiteral(
        "insert into tabuser(nome,senha,nivel,inativo,PvLibDev,PVCancItem,PVCancVenda) values "
        "('SUPERVISOR','ABC123',3,0,1,1,1),('Caixa','caixa1',1,0,0,0,0),"
        "('INATIVO','SENHA1',3,1,1,1,1),('DUPLO','DUPLO1',3,0,1,1,1),('duplo','DUPLO1',3,0,1,1,"
        "1)"));
}

// Each test builds a fresh store for the engine, with its own log folder. log is declared first,
// so it is built before banco and destroyed after it.
struct Loja {
    LogTeste log;
    std::unique_ptr<BancoDados> banco;
    explicit Loja(Motor m) {
        banco = novaLoja(m, log.pasta());
        populaClientes(*banco);
        populaUsuarios(*banco);
    }
};

}  // namespace

class TesteCredito : public QObject {
    Q_OBJECT
private slots:
    void dividaVencida_data();
    void dividaVencida();
    void creditoDisponivel_data() { adicionaMotores(); }
    void creditoDisponivel();
    void autorizacao_data();
    void autorizacao();
    void recusadoDepoisAutorizado_data() { adicionaMotores(); }
    void recusadoDepoisAutorizado();
};

void TesteCredito::dividaVencida_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QDate>("hoje");
    QTest::addColumn<QString>("vencida");
    for (Motor m : motoresDeTeste()) {
        const char* n = nomeMotor(m);
        // Saturday's and Sunday's debts count from Tuesday; Friday's from Saturday.
        QTest::addRow("sexta %s", n) << m << QDate(2026, 3, 6) << "0.0000";
        QTest::addRow("sábado %s", n) << m << QDate(2026, 3, 7) << "250.0000";
        QTest::addRow("segunda %s", n) << m << QDate(2026, 3, 9) << "250.0000";
        QTest::addRow("terça %s", n) << m << QDate(2026, 3, 10) << "600.0000";
    }
}

void TesteCredito::dividaVencida() {
    QFETCH(Motor, motor);
    QFETCH(QDate, hoje);
    Loja loja(motor);
    // QTEST compares with the row's "vencida" column; paraTexto writes four decimals.
    QTEST(DividaVencida(*loja.banco, 1, hoje).paraTexto(), "vencida");
}

void TesteCredito::creditoDisponivel() {
    QFETCH(Motor, motor);
    Loja loja(motor);
    BancoDados& b = *loja.banco;
    const Dinheiro procurado = Dinheiro::deCentavos(10000);
    // Customer 1's limit of 1000,00, minus 600,00 open and 500,00 in cheques, leaves -100,00.
    const Resultado<CreditoCliente> comLimite = CreditoDisponivel(b, 1, procurado);
    QVERIFY(comLimite.ok());
    QCOMPARE(comLimite->limite.paraTexto(), QStringLiteral("1000.0000"));
    QCOMPARE(comLimite->disponivel.paraTexto(), QStringLiteral("-100.0000"));
    // When nothing is left, the refusal adds "já foi esgotado" and offers no allowed amount.
    QCOMPARE(RecusaCredito(*comLimite, procurado),
             QStringLiteral("Não é possível vender a prazo para este cliente, pois seu limite de "
                            "crédito é R$ 1.000,00 (já foi esgotado)."));
    const Resultado<CreditoCliente> pouco = CreditoDisponivel(b, 3, procurado);
    // Customer 3: 300,00 minus 250,00 open leaves 50,00. Asking 100,00 is refused and the message
    // states 50,00; asking exactly 50,00 fits and gives an empty refusal.
    QCOMPARE(RecusaCredito(*pouco, procurado),
             QStringLiteral("Não é possível vender a prazo para este cliente, pois seu limite de "
                            "crédito é R$ 300,00.\r\rCrédito permitido: R$ 50,00"));
    QVERIFY(RecusaCredito(*pouco, Dinheiro::deCentavos(5000)).isEmpty());
    // No limit: whatever he owes, the amount sought fits.
    const Resultado<CreditoCliente> semLimite = CreditoDisponivel(b, 2, procurado);
    // With a zero limit, disponivel is set to the amount sought, so the request always fits.
    QCOMPARE(semLimite->disponivel, procurado);
    QVERIFY(RecusaCredito(*semLimite, procurado).isEmpty());
    // Not found: refused, never passed.
    const Resultado<CreditoCliente> sumido = CreditoDisponivel(b, 99, procurado);
    QVERIFY(!sumido.ok());
    QVERIFY(sumido.erro().contains(QStringLiteral("Não foi localizado o cadastro deste cliente")));
}

void TesteCredito::autorizacao_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<TOperacaoAutorizar>("operacao");
    QTest::addColumn<Tentativas>("tentativas");
    QTest::addColumn<bool>("autorizado");
    QTest::addColumn<QStringList>("caixas");
    using O = TOperacaoAutorizar;
    // An unknown user, a wrong password and a duplicate name all share this text, so the rows
    // check that they cannot be told apart.
    const QString incorretos = QStringLiteral("Usuário ou senha incorretos.");
    for (Motor m : motoresDeTeste()) {
        const char* n = nomeMotor(m);
        // A padded, lowercase name with a lowercase password still matches SUPERVISOR / ABC123,
        // and success shows an "Autorizado!" box.
        QTest::addRow("senha em minúsculas %s", n)
            << m << O::opCancelarVenda << Tentativas{{" supervisor ", "abc123"}} << true
            << QStringList{"Autorizado!"};
        QTest::addRow("nível 1 recusado %s", n)
            << m << O::opEstoqueNegativo << Tentativas{{"caixa", "CAIXA1"}} << false
            << QStringList{"Este usuário não pode autorizar saída com estoque negativo."};
        QTest::addRow("inativo %s", n)
            << m << O::opEstoqueNegativo << Tentativas{{"inativo", "senha1"}} << false
            << QStringList{
                   "O usuário INATIVO não pode autorizar esta operação, pois está inativo."};
        QTest::addRow("nome em dobro %s", n)
            << m << O::opCancelarItemVenda << Tentativas{{"duplo", "duplo1"}} << false
            << QStringList{incorretos};
        QTest::addRow("usuário e senha errados, a mesma mensagem %s", n)
            << m << O::opCancelarVenda
            << Tentativas{{"ninguem", "abc123"}, {"supervisor", "xxx999"}} << false
            << QStringList{incorretos, incorretos};
        // An empty name and a five-character password are turned back with prompts; the second
        // quotes the name as typed.
        QTest::addRow("vazios antes do banco %s", n)
            << m << O::opCancelarVenda << Tentativas{{"", "abc123"}, {"supervisor", "abc12"}}
            << false
            << QStringList{"Digite o nome de usuário para autorizar a operação.",
                           "Digite a senha do usuário \"supervisor\", com 6 dígitos."};
        // The third failure shows the cancellation message in place of the usual one. The result
        // is false even though a correct pair is scripted fourth.
        QTest::addRow("limite de tentativas %s", n)
            << m << O::opCancelarVenda
            << Tentativas{{"a", "111111"},
                          {"b", "222222"},
                          {"c", "333333"},
                          {"supervisor", "abc123"}}
            << false
            << QStringList{incorretos, incorretos,
                           "Foram feitas 3 tentativas sem sucesso. A autorização foi cancelada."};
        // With no attempts the dialog is cancelled, and no box appears.
        QTest::addRow("cancelado %s", n)
            << m << O::opCancelarVenda << Tentativas{} << false << QStringList{};
    }
}

void TesteCredito::autorizacao() {
    QFETCH(Motor, motor);
    QFETCH(TOperacaoAutorizar, operacao);
    QFETCH(Tentativas, tentativas);
    QFETCH(QStringList, caixas);
    Loja loja(motor);
    RoteiroInstalado roteiro;
    RoteiroBackofficeInstalado dialogo;
    // One OK answer is queued for each box the row expects.
    for (int i = 0; i < caixas.size(); ++i) roteiro->espera(mrOk);
    dialogo->esperaAutorizacao(tentativas);
    QTEST(Autorizar(*loja.banco, operacao), "autorizado");
    QStringList vistas;
    for (const CaixaMensagem& c : roteiro->caixas()) vistas << c.texto;
    QCOMPARE(vistas, caixas);
    // The dialog opens exactly once, titled for the operation.
    QCOMPARE(dialogo->titulos(), QStringList{TituloAutorizar(operacao)});
    // Both scripts must have used every queued answer.
    QVERIFY(roteiro->verificaSemPendencias());
    QVERIFY(dialogo->verificaSemPendencias());
}

// The sale's road: the limit refuses the credit, a supervisor lets it through.
void TesteCredito::recusadoDepoisAutorizado() {
    QFETCH(Motor, motor);
    Loja loja(motor);
    RoteiroInstalado roteiro;
    RoteiroBackofficeInstalado dialogo;
    const Dinheiro procurado = Dinheiro::deCentavos(10000);
    const Resultado<CreditoCliente> credito = CreditoDisponivel(*loja.banco, 3, procurado);
    QVERIFY(credito.ok());
    // Customer 3 asking 100,00 is refused, as in creditoDisponivel.
    QVERIFY(!RecusaCredito(*credito, procurado).isEmpty());
    // The two OKs answer the level-1 refusal box and the later success box.
    roteiro->espera(mrOk);
    roteiro->espera(mrOk);
    // The cashier fails for lack of level, then the supervisor passes.
    dialogo->esperaAutorizacao({{"caixa", "caixa1"}, {"SUPERVISOR", "ABC123"}});
    QVERIFY(Autorizar(*loja.banco, TOperacaoAutorizar::opVendaLimite));
    QCOMPARE(dialogo->titulos(),
             QStringList{QStringLiteral("Autorizar venda com limite de crédito esgotado")});
    QCOMPARE(
        roteiro->caixas().first().texto,
        QStringLiteral("Este usuário não pode autorizar venda com limite de crédito esgotado."));
    // The authorising user's name must end up in the log.
    QVERIFY(loja.log.mensagens()
                .join(QLatin1Char('\n'))
                .contains(QStringLiteral("autorizado por SUPERVISOR")));
    QVERIFY(dialogo->verificaSemPendencias());
}

QTEST_GUILESS_MAIN(TesteCredito)
#include "tst_credito.moc"
