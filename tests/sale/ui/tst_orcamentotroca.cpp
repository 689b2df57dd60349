// Quotes and exchanges on the sale window, offscreen, by a cashier's keys on the demo store.
#include "frame/ContextoAplicacao.h"
#include "sale/TrocaProdutos.h"
#include "sale/ui/TfrmSelProdsTroca.h"
#include "sale/ui/TfrmVenda.h"
#include "support/InteracaoRoteiro.h"
#include "support/KovainiTeste.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"
#include "support/sale/InteracaoVendaRoteiro.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// Builds a fresh demo store for one test row. The constructor resets the context, creates the
// database in the log folder, installs it, binds a KovainiInstalado to it, and logs in user 3,
// "caixa", at the given level. The destructor undoes these steps in reverse.
struct Balcao {
    LogTeste log;
    // Installed by raw pointer, so the destructor uninstalls it before this member is freed after
    // the destructor body.
    std::unique_ptr<BancoDados> banco;
    std::unique_ptr<KovainiInstalado> kovaini;

    // nivel is the cashier's access level: the exchange test uses 1, where a quantity above the
    // amount sold is refused.
    Balcao(Motor motor, int nivel) {
        reiniciaContexto();
        banco = novaLoja(motor, log.pasta(), true, true);
        instalaBanco(banco.get());
        kovaini = std::make_unique<KovainiInstalado>(*banco);
        sessao().usuario =
            UsuarioLogado{3, QStringLiteral("caixa"), nivel, true, 10, 0, true, true};
    }
    ~Balcao() {
        // The object built over the database is dropped first, while the database is still
        // installed.
        kovaini.reset();
        instalaBanco(nullptr);
        reiniciaContexto();
    }
};

// One quote read. digitado is the number typed, respostas are the answers queued in order, and
// linhas is the number of sale lines expected. A textos entry starting with "__" is only counted,
// not compared.
struct Caso {
    QString digitado;
    QList<int> respostas;  // boxes, in order
    int linhas;
    QStringList textos;  // the boxes shown, in order
};

// Collects the text of every box the script answered, in the order they were shown.
QStringList textos(const InteracaoRoteiro& r) {
    QStringList t;
    for (const CaixaMensagem& c : r.caixas()) t << c.texto;
    return t;
}

}  // namespace

// Lets Caso serve as a QTest data column.
Q_DECLARE_METATYPE(Caso)

class TesteOrcamentoTroca : public QObject {
    Q_OBJECT
private slots:
    void lerOrcamento_data();
    void lerOrcamento();
    void trocaPorTeclas_data() { adicionaMotores(); }
    void trocaPorTeclas();
};

void TesteOrcamentoTroca::lerOrcamento_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<Caso>("caso");
    const QString aspas = QStringLiteral("\"");
    const Caso bom{QStringLiteral("1"), {}, 2, {}};
    // A dotted number still reads a quote: "0.002" loads quote 2, as the check on NumOrcamentoLido
    // below expects.
    const Caso pontuado{QStringLiteral("0.002"), {}, 2, {}};
    const Caso inexistente{
        QStringLiteral("999"), {mrOk}, 0, {QStringLiteral("Orçamento não localizado.")}};
    const Caso invalido{
        QStringLiteral("abc"), {mrOk}, 0, {QStringLiteral("Número de orçamento inválido.")}};
    // Quote 4 holds only an unregistered product, so two boxes come up and no line is loaded.
    const Caso vazio{QStringLiteral("4"),
                     {mrOk, mrOk},
                     0,
                     {QStringLiteral("O produto \"Produto avulso\" não está cadastrado."),
                      QStringLiteral("Este orçamento não contém produtos cadastrados.")}};
    // Not registered, missing, no quantity: boxes; stock: Yes; below cost: No; discount: adjusted.
    const Caso problemas{
        QStringLiteral("3"),
        {mrOk, mrOk, mrOk, mrSim, mrNao, mrOk},
        3,
        {QStringLiteral("O produto \"Produto avulso\" não está cadastrado."),
         QStringLiteral("ERRO: O produto \"Produto apagado\" não foi localizado no cadastro de "
                        "produtos."),
         QStringLiteral("__QUANT__"), QStringLiteral("__ESTOQUE__"), QStringLiteral("__CUSTO__"),
         QStringLiteral("__DESCONTO__")}};
    // Every case is added for each engine, with rows named like "sqlite bom".
    for (Motor m : motoresDeTeste()) {
        const char* e = m == Motor::Sqlite ? "sqlite" : "postgresql";
        QTest::newRow(qPrintable(QStringLiteral("%1 bom").arg(e))) << m << bom;
        QTest::newRow(qPrintable(QStringLiteral("%1 pontuado").arg(e))) << m << pontuado;
        QTest::newRow(qPrintable(QStringLiteral("%1 inexistente").arg(e))) << m << inexistente;
        QTest::newRow(qPrintable(QStringLiteral("%1 invalido").arg(e))) << m << invalido;
        QTest::newRow(qPrintable(QStringLiteral("%1 vazio").arg(e))) << m << vazio;
        QTest::newRow(qPrintable(QStringLiteral("%1 problemas").arg(e))) << m << problemas;
    }
    Q_UNUSED(aspas);
}

// Ctrl+L, the number, the boxes answered: the lines loaded and every box shown.
void TesteOrcamentoTroca::lerOrcamento() {
    QFETCH(Motor, motor);
    QFETCH(Caso, caso);
    RoteiroInstalado roteiro;
    RoteiroVendaInstalado dialogos;
    std::unique_ptr<Balcao> balcao;
    // A throw while building the store fails the row instead of aborting the run.
    QVERIFY_THROWS_NO_EXCEPTION(balcao = std::make_unique<Balcao>(motor, 2));
    TfrmVenda janela(*balcao->banco);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    // The answers are queued before Ctrl+L because the boxes are modal and run inside that key
    // press.
    roteiro->esperaTexto(caso.digitado);
    for (int r : caso.respostas) roteiro->espera(r);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier);
    const ItensVenda& itens = janela.controlador().itens();
    QCOMPARE(itens.quantidade(), caso.linhas);
    const QStringList vistos = textos(*roteiro);
    QCOMPARE(vistos.size(), caso.textos.size());
    for (int i = 0; i < caso.textos.size(); ++i)
        if (!caso.textos[i].startsWith(QStringLiteral("__"))) QCOMPARE(vistos[i], caso.textos[i]);
    // Every queued answer must have been used.
    QVERIFY(roteiro->verificaSemPendencias());
    const Venda& v = janela.controlador().venda();
    QCOMPARE(v.CarregandoOrcamento, false);
    if (caso.digitado == QStringLiteral("1") || caso.digitado == QStringLiteral("0.002")) {
        const int numero = caso.digitado == QStringLiteral("1") ? 1 : 2;
        QCOMPARE(v.NumOrcamentoLido, numero);
        if (numero == 1) {
            QCOMPARE(v.LkCliVenda, 1);
            QCOMPARE(v.txtOBS, QStringLiteral("Retira amanhã"));
            QCOMPARE(v.LkVendedorOrcamento, 2);
        }
    }
    if (caso.digitado == QStringLiteral("3")) {
        QVERIFY(vistos[2].contains(QStringLiteral("\"Quantidade\"")));
        QVERIFY(vistos[3].startsWith(QStringLiteral("O estoque do produto")));
        QVERIFY(vistos[4].startsWith(QStringLiteral("ATENÇÃO! O produto")));
        QVERIFY(vistos[5].startsWith(
            QStringLiteral("O desconto máximo permitido foi ultrapassado na venda do produto")));
        // Stock line kept (150), cost line dropped, discount line back at the list price.
        QCOMPARE(itens.linha(1).Quantidade, DecimalExato::inteiro(150));
        QCOMPARE(itens.linha(2).ValorUnitario, itens.linha(2).ValorOriginal);
        QCOMPARE(itens.linha(0).ValorTotal, Dinheiro::deCentavos(3780));
    }
    if (caso.digitado == QStringLiteral("4")) QVERIFY(v.txtOBS.isEmpty());
}

// F6, by order number, the dialog by keys: one T-shirt of two comes back; the credit shows.
void TesteOrcamentoTroca::trocaPorTeclas() {
    QFETCH(Motor, motor);
    RoteiroInstalado roteiro;
    RoteiroVendaInstalado dialogos;
    std::unique_ptr<Balcao> balcao;
    QVERIFY_THROWS_NO_EXCEPTION(balcao = std::make_unique<Balcao>(motor, 1));
    // The control key of the demo's sale with nota 9002, which is then typed with three leading
    // zeros.
    QSqlQuery q =
        balcao->banco->executa(QStringLiteral("select controle from tabest3a where nota=9002"));
    QVERIFY(q.next());
    const int pedido = q.value(0).toInt();
    TfrmVenda janela(*balcao->banco);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    roteiro->esperaOpcao(2);
    roteiro->esperaTexto(QStringLiteral("000") + QString::number(pedido));
    Dinheiro total;
    dialogos->esperaTroca([&](ProdutosTroca& lista) {
        TfrmSelProdsTroca d(lista);
        d.show();
        if (!QTest::qWaitForWindowExposed(&d)) return false;
        auto* grade = d.findChild<QTableView*>(QStringLiteral("Grid"));
        grade->setFocus();
        grade->setCurrentIndex(lista.index(0, 0));
        // More than sold, refused for a level-1 cashier; then one.
        roteiro->espera(mrOk);
        QTest::keyClick(grade, Qt::Key_F2);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Row 0 is selected again after the refused edit, and quantity 1 is then accepted.
        grade->setCurrentIndex(lista.index(0, 0));
        QTest::keyClick(grade, Qt::Key_F2);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The cola line goes.
        grade->setCurrentIndex(lista.index(1, 0));
        roteiro->espera(mrSim);
        QTest::keyClick(grade, Qt::Key_Delete);
        // The total is taken after the deletion. If the panel does not read 39,90, the callback
        // returns false before confirming.
        total = lista.Total();
        const QString painel = d.findChild<QLabel*>(QStringLiteral("PainelTotal"))->text();
        if (painel != QStringLiteral("Total: R$ 39,90")) return false;
        roteiro->espera(mrSim);
        auto* confirmar = d.findChild<QPushButton*>(QStringLiteral("btnConfirmar"));
        confirmar->setFocus();
        QTest::keyClick(confirmar, Qt::Key_Space);
        return d.ConfirmouTroca();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    const Venda& v = janela.controlador().venda();
    QCOMPARE(total, Dinheiro::deCentavos(3990));
    QCOMPARE(v.CreditoTroca, Dinheiro::deCentavos(3990));
    QCOMPARE(v.troca.itens.size(), 1);
    QCOMPARE(v.troca.itens[0].Quantidade, DecimalExato::inteiro(1));
    QCOMPARE(v.LkCliVenda, 2);
    const QStringList vistos = textos(*roteiro);
    // Box 1, the deletion question, is not compared; box 2 is the confirmation.
    QCOMPARE(vistos.value(0), QStringLiteral("Seu nível de acesso não permite que a quantidade "
                                             "para troca seja maior que a quantidade vendida."));
    QCOMPARE(vistos.value(2), QStringLiteral("Confirma a troca deste produto?"));
    QVERIFY(roteiro->verificaSemPendencias());
    // The dialog script must also have used its exchange callback.
    QVERIFY(dialogos->verificaSemPendencias());
}

QTEST_MAIN(TesteOrcamentoTroca)
#include "tst_orcamentotroca.moc"
