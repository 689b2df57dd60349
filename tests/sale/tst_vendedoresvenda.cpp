// The salespeople of the sale screen: who is listed on both engines, who comes chosen, how wide
// the total is left, and whose the recorded sale is (with the salesperson's commission).
#include "frame/ContextoAplicacao.h"
#include "sale/FinalizaVenda.h"
#include "sale/LojaVendaTeste.h"
#include "sale/VendedoresVenda.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"
#include "support/payment/InteracaoPagamentoRoteiro.h"

#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// Ana and Dora sell; Bia and Caio are inactive (in any case); Zeca has no kind at all.
void insereVendedores(BancoDados& b) {
    // The fixture covers several edge cases: salesperson 1 has a trailing space and a null kind,
    // salespeople 3 and 4 are inactive in different letter cases, and salesperson 5 has a null
    // commission.
    b.executa(QStringLiteral(
        "insert into tabvend(Controle,nome,comissao,tipo) values(1,'Zeca ',1.5,null),"
        "(2,'Ana',2.5,'Vendedor'),(3,'Bia',3,'INATIVO'),(4,'Caio',null,'inativo'),"
        "(5,'Dora',null,'Gerente')"));
}

// Only the ids matter to the screen tests. Names are "V<id>" and every commission is 1.
QList<VendedorVenda> lista(std::initializer_list<int> ids) {
    QList<VendedorVenda> l;
    for (int id : ids) l.append({id, QStringLiteral("V%1").arg(id), 1});
    return l;
}

// The window's side of the finish, which these sales never need.
struct AcoesMudas : AcoesFinalizacao {
    void AtribuirCliente() override {}
    void MostraCliente() override {}
    void FocarPagamento() override {}
    void Tela(int) override {}
};

}  // namespace

// The list type must be registered to be a data column.
Q_DECLARE_METATYPE(QList<emissor::VendedorVenda>)

class TesteVendedoresVenda : public QObject {
    Q_OBJECT
private slots:
    void listaSemInativos_data() { adicionaMotores(); }
    void listaSemInativos();
    void telaDosVendedores_data();
    void telaDosVendedores();
    void vendedorDaVenda_data();
    void vendedorDaVenda();
    void gravadoComAVenda_data();
    void gravadoComAVenda();
};

// An empty store lists no one. After the inserts, the expected result is salespeople 2, 5 and 1 in
// that order, with inactive ones dropped whatever their case, the trailing space trimmed and a
// null commission shown as 0.
void TesteVendedoresVenda::listaSemInativos() {
    QFETCH(Motor, motor);
    LogTeste log;
    std::unique_ptr<BancoDados> b;
    // novaLoja may throw. Wrapping it makes a throw a test failure rather than an escaped
    // exception.
    QVERIFY_THROWS_NO_EXCEPTION(b = novaLoja(motor, log.pasta()));
    QVERIFY(VendedoresVenda(*b).isEmpty());
    insereVendedores(*b);
    QStringList vistos;
    for (const VendedorVenda& v : VendedoresVenda(*b))
        vistos << QStringLiteral("%1|%2|%3").arg(v.controle).arg(v.nome).arg(v.comissao);
    QCOMPARE(vistos, (QStringList{QStringLiteral("2|Ana|2.5"), QStringLiteral("5|Dora|0"),
                                  QStringLiteral("1|Zeca|1.5")}));
}

// In these rows, the list is consulted unless the user's salesperson is assigned and positive. The
// combo shows only when the list is consulted and not empty. The preselected entry is the user's
// salesperson when it is in the list, otherwise 0. The width is 0 when both combos show, 452 with
// one combo and 640 with none.
void TesteVendedoresVenda::telaDosVendedores_data() {
    QTest::addColumn<bool>("atribui");
    QTest::addColumn<int>("lkVend");
    QTest::addColumn<QList<VendedorVenda>>("vendedores");
    QTest::addColumn<bool>("comboPagamento");
    QTest::addColumn<bool>("consulta");
    QTest::addColumn<bool>("mostra");
    QTest::addColumn<int>("preselecionado");
    QTest::addColumn<int>("larguraTotal");
    // With the user's own salesperson nothing is asked and the list is never read.
    QTest::newRow("atribui ao do usuário")
        << true << 2 << lista({1, 2}) << true << false << false << 0 << 452;
    QTest::newRow("atribui, pagamento misto")
        << true << 2 << lista({1, 2}) << false << false << false << 0 << 640;
    QTest::newRow("atribui, usuário sem vendedor")
        << true << 0 << lista({1, 2}) << true << true << true << 0 << 0;
    QTest::newRow("usuário com vendedor vem escolhido")
        << false << 2 << lista({1, 2, 3}) << true << true << true << 2 << 0;
    QTest::newRow("vendedor do usuário inativo")
        << false << 7 << lista({1, 2}) << true << true << true << 0 << 0;
    QTest::newRow("vendedor negativo não escolhe")
        << false << -1 << lista({1}) << true << true << true << 0 << 0;
    QTest::newRow("nenhum vendedor")
        << false << 2 << lista({}) << true << true << false << 0 << 452;
    QTest::newRow("nenhum vendedor nem combo de pagamento")
        << false << 0 << lista({}) << false << true << false << 0 << 640;
    QTest::newRow("vendedor no lugar do pagamento")
        << false << 1 << lista({1, 2}) << false << true << true << 1 << 452;
}

void TesteVendedoresVenda::telaDosVendedores() {
    QFETCH(bool, atribui);
    QFETCH(int, lkVend);
    QFETCH(QList<VendedorVenda>, vendedores);
    QFETCH(bool, comboPagamento);
    QFETCH(bool, consulta);
    QFETCH(bool, mostra);
    QFETCH(int, preselecionado);
    QFETCH(int, larguraTotal);
    QCOMPARE(ConsultaVendedores(atribui, lkVend), consulta);
    // The list is passed only when it is consulted, as the screen does, so a shown combo must hold
    // exactly the given entries.
    const TelaVendedores t = MontaTelaVendedores(consulta ? vendedores : QList<VendedorVenda>{},
                                                 consulta, lkVend, comboPagamento);
    QCOMPARE(t.mostraCombo, mostra);
    QCOMPARE(t.vendedores.size(), mostra ? vendedores.size() : 0);
    QCOMPARE(t.preselecionado, preselecionado);
    QCOMPARE(t.larguraTotal, larguraTotal);
}

// The priority is: a positive combo choice, then the quote's salesperson, then the user's own one
// when assigning and positive. Otherwise the result is 0, as with a combo of −1 or a user of −3.
void TesteVendedoresVenda::vendedorDaVenda_data() {
    QTest::addColumn<int>("combo");
    QTest::addColumn<int>("orcamento");
    QTest::addColumn<bool>("atribui");
    QTest::addColumn<int>("lkVend");
    QTest::addColumn<int>("vendedor");
    QTest::newRow("o combo antes de tudo") << 5 << 2 << true << 1 << 5;
    QTest::newRow("o do orçamento") << 0 << 2 << true << 1 << 2;
    QTest::newRow("o do usuário") << 0 << 0 << true << 1 << 1;
    QTest::newRow("usuário sem atribuir") << 0 << 0 << false << 1 << 0;
    QTest::newRow("combo sem escolha") << -1 << 0 << false << 0 << 0;
    QTest::newRow("usuário negativo") << 0 << 0 << true << -3 << 0;
}

void TesteVendedoresVenda::vendedorDaVenda() {
    QFETCH(int, combo);
    QFETCH(int, orcamento);
    QFETCH(bool, atribui);
    QFETCH(int, lkVend);
    QFETCH(int, vendedor);
    QCOMPARE(VendedorDaVenda(combo, orcamento, atribui, lkVend), vendedor);
}

// In the recorded column, salesperson 2 carries 2.5, salesperson 5's null commission is saved as
// 0, and the user's own salesperson is 1 with 1.5. With nobody chosen, both columns are 0.
void TesteVendedoresVenda::gravadoComAVenda_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<int>("combo");
    QTest::addColumn<int>("orcamento");
    QTest::addColumn<bool>("atribui");
    QTest::addColumn<QString>("gravado");  // LkVendedor|ComissaoVend
    for (Motor m : motoresDeTeste()) {
        const char* n = nomeMotor(m);
        QTest::addRow("%s combo", n) << m << 2 << 5 << true << QStringLiteral("2|2.5");
        QTest::addRow("%s orçamento", n) << m << 0 << 5 << true << QStringLiteral("5|0");
        QTest::addRow("%s usuário", n) << m << 0 << 0 << true << QStringLiteral("1|1.5");
        QTest::addRow("%s ninguém", n) << m << 0 << 0 << false << QStringLiteral("0|0");
    }
}

// A cash sale of 10,00 finished with the screen's choice: the header keeps the salesperson
// and the commission read from tabvend.
void TesteVendedoresVenda::gravadoComAVenda() {
    QFETCH(Motor, motor);
    QFETCH(int, combo);
    QFETCH(int, orcamento);
    QFETCH(bool, atribui);
    QFETCH(QString, gravado);
    // The context is reset at the start and at the end so each row begins without the previous
    // row's installed database or session.
    reiniciaContexto();
    LogTeste log;
    std::unique_ptr<BancoDados> b;
    QVERIFY_THROWS_NO_EXCEPTION(b = novaLoja(motor, log.pasta()));
    populaLojaVenda(*b);
    insereVendedores(*b);
    instalaBanco(b.get());
    sessao().usuario = UsuarioLogado{1, QStringLiteral("caixa"), 1, false, 0, 1};
    RoteiroInstalado caixas;
    RoteiroPagamentoInstalado pagamento;
    Venda venda;
    // A line is opened with anexa, filled in its buffer and committed with grava, in that order,
    // before the finish sees the sale.
    venda.itens.anexa();
    ItemVenda& l = venda.itens.buffer();
    l.LkEst1 = 1;
    l.Produto = QStringLiteral("PRODUTO 1");
    l.Quantidade = DecimalExato::inteiro(1);
    l.ValorUnitario = l.ValorOriginal = l.ValorTotal = Dinheiro::deCentavos(1000);
    l.Custo = Dinheiro::deCentavos(600);
    venda.itens.grava();
    venda.LkVendedorOrcamento = orcamento;
    ConfigFinalizacao config;
    config.atribuiVendedor = atribui;
    AcoesMudas acoes;
    TelaFinalizacao tela;
    tela.formaSelecionada = LkRecebDinheiro;
    tela.vendedor = combo;
    const Dinheiro dez = Dinheiro::deCentavos(1000);
    // The payment script answers the one prompt for the amount paid with 10,00, exactly the sale
    // total.
    pagamento->esperaValorPago({true, dez, Dinheiro{}, false, {}});
    caixas->espera(mrNao);  // CF-e now?
    caixas->espera(mrNao);  // sale receipt?
    const TFormasRecebimento formas = formasTeste();
    FinalizacaoVenda f(*b, venda, config, acoes, formas);
    QCOMPARE(f.executa(tela), DesfechoFinalizacao::Gravada);
    // Exactly one header row is expected, holding the salesperson and the commission read from
    // tabvend.
    QCOMPARE(linhas(*b, QStringLiteral("select LkVendedor, ComissaoVend from tabest3a"), "ir"),
             QStringList{gravado});
    QVERIFY(caixas->verificaSemPendencias());
    QVERIFY(pagamento->verificaSemPendencias());
    // The installed raw pointer is removed before b is destroyed at the end of the scope.
    instalaBanco(nullptr);
    reiniciaContexto();
}

QTEST_GUILESS_MAIN(TesteVendedoresVenda)
#include "tst_vendedoresvenda.moc"
