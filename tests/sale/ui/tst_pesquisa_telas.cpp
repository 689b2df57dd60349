/*
 * Drives the product and customer search dialogs offscreen by keys, on a store built per engine.
 * Each dialog test queues a callback with quandoModal for the dialog's type and then calls the
 * static Escolhe. Escolhe runs the dialog modally and returns the chosen row's identity as text,
 * or no value. The callback gets the opened dialog, finds its widgets by object name with filho,
 * types into them, and ends the dialog with Enter, Esc or a button. After Escolhe returns, the
 * test checks that the callback ran. Boxes and text prompts raised by a dialog are answered in
 * order by the installed script, whose answers are queued before the dialog opens.
 */
#include "frame/ui/DirigeModal.h"
#include "sale/ui/TfrmPesquisaCliente.h"
#include "sale/ui/TfrmPesquisaProduto.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// Inserts a product priced 100 whose code is the first three letters of its name, so "Arroz" gets
// "Arr". It returns the new row's identity, which is what Escolhe hands back as text.
qint64 insereProduto(BancoDados& b, const QString& produto) {
    return b.insereComIdentidade(
        QStringLiteral("insert into tabest1(codigo, produto, precovenda) values(:c, :p, 100)"),
        {{QStringLiteral("c"), produto.left(3)}, {QStringLiteral("p"), produto}});
}

// Every customer gets the same code '000001', so only the returned identity tells them apart in
// the assertions.
qint64 insereCliente(BancoDados& b, const QString& nome) {
    return b.insereComIdentidade(
        QStringLiteral("insert into tabcli(codigo, nome) values('000001', :n)"),
        {{QStringLiteral("n"), nome}});
}

// Finds a child at any depth by object name. Qt gives null when nothing matches, and callers use
// the result directly, so the names here must match the dialogs' widgets.
template <class T>
T* filho(QWidget* janela, const char* nome) {
    return janela->findChild<T*>(QLatin1String(nome));
}

}  // namespace

class TestePesquisaTelas : public QObject {
    Q_OBJECT
private slots:
    void produtoPeloTeclado_data() { adicionaMotores(); }
    void produtoPeloTeclado();
    void produtoEscCancela();
    void gradeBuscaProximaPagina();
    void clientePeloTeclado_data() { adicionaMotores(); }
    void clientePeloTeclado();
    void clienteNovoEscolhido();
};

// Typing filters, Down enters the grid, Down moves, Enter chooses.
void TestePesquisaTelas::produtoPeloTeclado() {
    QFETCH(Motor, motor);
    LogTeste log;
    RoteiroInstalado roteiro;
    auto b = novaLoja(motor, log.pasta());
    insereProduto(*b, QStringLiteral("Arroz"));
    insereProduto(*b, QStringLiteral("PAO DE QUEIJO"));
    const qint64 frances = insereProduto(*b, QStringLiteral("Pão Francês"));
    // The search field must already hold focus. "pao" keeps both bread products and drops "Arroz",
    // so the filter ignores case and accents. The first Down enters the grid, and the second moves
    // to row two, which the expected result shows is "Pão Francês".
    auto conducao = ::teste::quandoModal<TfrmPesquisaProduto>([](TfrmPesquisaProduto* tela) {
        auto* edt = filho<QLineEdit>(tela, "edtPesquisa");
        QCOMPARE(tela->focusWidget(), edt);
        QTest::keyClicks(edt, QStringLiteral("pao"));
        QTest::keyClick(edt, Qt::Key_Down);
        auto* grade = filho<QTableView>(tela, "Grid");
        QCOMPARE(grade->model()->rowCount(), 2);
        QTest::keyClick(grade, Qt::Key_Down);
        QTest::keyClick(grade, Qt::Key_Return);
    });
    // An empty starting text opens the dialog unfiltered; the callback has already run when
    // Escolhe returns.
    const auto escolhido = TfrmPesquisaProduto::Escolhe(nullptr, *b, QString());
    QVERIFY(conducao->executada);
    QVERIFY(!conducao->forcada);
    QCOMPARE(escolhido, std::optional<QString>(QString::number(frances)));
    QVERIFY(roteiro->verificaSemPendencias());
}

void TestePesquisaTelas::produtoEscCancela() {
    LogTeste log;
    RoteiroInstalado roteiro;
    auto b = novaLoja(Motor::Sqlite, log.pasta());
    insereProduto(*b, QStringLiteral("Arroz"));
    auto conducao = ::teste::quandoModal<TfrmPesquisaProduto>([](TfrmPesquisaProduto* tela) {
        QCOMPARE(filho<QTableView>(tela, "Grid")->model()->rowCount(), 1);
        // Esc goes to whichever widget holds the keyboard, so this part does not depend on where
        // the focus is.
        QTest::keyClick(::teste::alvoTeclado(tela), Qt::Key_Escape);
    });
    // The starting text "arroz" pre-filters the grid to its one row, and Esc makes Escolhe return
    // no value.
    QVERIFY(!TfrmPesquisaProduto::Escolhe(nullptr, *b, QStringLiteral("arroz")).has_value());
    QVERIFY(conducao->executada);
    QVERIFY(!conducao->forcada);
}

void TestePesquisaTelas::gradeBuscaProximaPagina() {
    LogTeste log;
    auto b = novaLoja(Motor::Sqlite, log.pasta());
    // Names padded to three digits keep alphabetical and numeric order the same, so row 149 holds
    // "Produto 149".
    for (int i = 0; i < 150; ++i)
        insereProduto(*b, QStringLiteral("Produto %1").arg(i, 3, 10, QLatin1Char('0')));
    ModeloPesquisaProdutos modelo(*b);
    // Pesquisa loads a first page of 100 rows and returns that count. fetchMore brings the
    // remaining 50, after which nothing is left to fetch.
    QCOMPARE(modelo.Pesquisa({}), 100);
    QVERIFY(modelo.canFetchMore({}));
    modelo.fetchMore({});
    QCOMPARE(modelo.rowCount(), 150);
    QVERIFY(!modelo.canFetchMore({}));
    QCOMPARE(modelo.produto(149)->produto, QStringLiteral("Produto 149"));
}

void TestePesquisaTelas::clientePeloTeclado() {
    QFETCH(Motor, motor);
    LogTeste log;
    RoteiroInstalado roteiro;
    auto b = novaLoja(motor, log.pasta());
    insereCliente(*b, QStringLiteral("Ana"));
    const qint64 jose = insereCliente(*b, QStringLiteral("José Souza"));
    insereCliente(*b, QStringLiteral("JOSEFA"));
    auto conducao = ::teste::quandoModal<TfrmPesquisaCliente>([](TfrmPesquisaCliente* tela) {
        auto* edt = filho<QLineEdit>(tela, "edtPesq");
        // "JOSE S" matches only "José Souza": "JOSEFA" has no " S" and "Ana" has no "JOSE". Enter
        // in the field runs the search and moves focus to the grid, where a second Enter chooses.
        QTest::keyClicks(edt, QStringLiteral("JOSE S"));
        QTest::keyClick(edt, Qt::Key_Return);
        auto* grade = filho<QTableView>(tela, "DBGridCli");
        QCOMPARE(grade->model()->rowCount(), 1);
        QCOMPARE(tela->focusWidget(), grade);
        QTest::keyClick(grade, Qt::Key_Return);
    });
    QCOMPARE(TfrmPesquisaCliente::Escolhe(nullptr, *b, QString()),
             std::optional<QString>(QString::number(jose)));
    QVERIFY(conducao->executada);
    QVERIFY(!conducao->forcada);
    // Opened with "jose", the grid holds both José rows before any key is typed; Esc returns no
    // value.
    auto esc = ::teste::quandoModal<TfrmPesquisaCliente>([](TfrmPesquisaCliente* tela) {
        QCOMPARE(filho<QTableView>(tela, "DBGridCli")->model()->rowCount(), 2);
        QTest::keyClick(::teste::alvoTeclado(tela), Qt::Key_Escape);
    });
    QVERIFY(!TfrmPesquisaCliente::Escolhe(nullptr, *b, QStringLiteral("jose")).has_value());
    QVERIFY(!esc->forcada);
    QVERIFY(roteiro->verificaSemPendencias());
}

// "&Novo cliente" registers and chooses the new customer.
void TestePesquisaTelas::clienteNovoEscolhido() {
    LogTeste log;
    RoteiroInstalado roteiro;
    auto b = novaLoja(Motor::Sqlite, log.pasta());
    // Answers for the new-customer form, taken in order: the digits, the name, then Ok.
    roteiro->esperaTexto(QStringLiteral("11222333000181"));
    roteiro->esperaTexto(QStringLiteral("Mercado Bom Preço"));
    roteiro->espera(mrOk);
    auto conducao = ::teste::quandoModal<TfrmPesquisaCliente>([](TfrmPesquisaCliente* tela) {
        // Space presses the button. No key closes the search dialog afterwards, so the customer
        // just registered is what Escolhe returns.
        QTest::keyClick(filho<QPushButton>(tela, "btNovoCliente"), Qt::Key_Space);
    });
    const auto escolhido = TfrmPesquisaCliente::Escolhe(nullptr, *b, QString());
    QVERIFY(!conducao->forcada);
    QVERIFY(escolhido.has_value());
    // The typed digits come back stored with dots, slash and dash, and the name is stored as
    // typed.
    QSqlQuery q = b->executa(QStringLiteral("select nome, cgc from tabcli where controle=:c"),
                             {{QStringLiteral("c"), escolhido->toLongLong()}});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Mercado Bom Preço"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("11.222.333/0001-81"));
    QVERIFY(roteiro->verificaSemPendencias());
}

QTEST_MAIN(TestePesquisaTelas)
#include "tst_pesquisa_telas.moc"
