// The sale window offscreen, driven by a cashier's keys on the demo store.
#include "frame/TKOVAINI.h"
#include "sale/Desconto.h"
#include "sale/FormatoVenda.h"
#include "sale/ui/AbreVenda.h"
#include "sale/ui/BalcaoDemo.h"
#include "sale/ui/TfrmVenda.h"
#include "support/InteracaoRoteiro.h"
#include "support/MotoresTeste.h"
#include "support/payment/InteracaoPagamentoRoteiro.h"
#include "support/sale/InteracaoVendaRoteiro.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// Parses a decimal written with a dot and dereferences the result, so the text must always parse.
Dinheiro D(const char* t) { return *Dinheiro::deTexto(QString::fromLatin1(t)); }

// Text of the label named PainelN. In these tests panel 0 holds the item count, panel 1 the
// discount and panel 2 the customer.
QString painel(TfrmVenda& janela, int i) {
    return janela.findChild<QLabel*>(QStringLiteral("Painel%1").arg(i))->text();
}

}  // namespace

class TesteTelaVenda : public QObject {
    Q_OBJECT
private slots:
    void vendaInteira_data() { adicionaMotores(); }
    void vendaInteira();
    void teclasDeAjudaESaida_data() { adicionaMotores(); }
    void teclasDeAjudaESaida();
    void escNaLinhaNova_data();
    void escNaLinhaNova();
    void vendaPorValor_data() { adicionaMotores(); }
    void vendaPorValor();
    void semProdutosAtivos_data() { adicionaMotores(); }
    void semProdutosAtivos();
    void atribuiCliente_data();
    void atribuiCliente();
};

// Code, scale label, "3*code", a weighed item, a discount, a deleted line, then the finish key
// paid in cash: the sale is recorded and a new one starts.
void TesteTelaVenda::vendaInteira() {
    QFETCH(Motor, motor);
    RoteiroInstalado roteiro;
    RoteiroVendaInstalado dialogos;
    RoteiroPagamentoInstalado pagamento;
    std::unique_ptr<BalcaoDemo> balcao;
    // The demo store is built inside the check, so a throw fails this test row instead of ending
    // the run.
    QVERIFY_THROWS_NO_EXCEPTION(balcao = std::make_unique<BalcaoDemo>(motor));
    TfrmVenda janela(*balcao->banco);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    ItensVenda& itens = janela.controlador().itens();
    // The new line's cell editor may appear only after the event loop runs, hence the retrying
    // check before any typing.
    QTRY_VERIFY(editor(janela));

    QVERIFY(digita(janela, balcao->codigo(1)));                         // 1 x 27,90
    QVERIFY(digita(janela, QStringLiteral("2000101012347")));           // 12,34 kg x 44,90
    QVERIFY(digita(janela, QStringLiteral("3*") + balcao->codigo(2)));  // 3 x 4,79
    // The scale weight is queued before Ctrl+B, so the weighed item reads 0,755 kg when its code
    // is typed.
    dialogos->esperaPeso(DecimalExato::de(755, 3));
    QTest::keyClick(editor(janela), Qt::Key_B, Qt::ControlModifier);
    QVERIFY(digita(janela, balcao->codigo(18)));  // 0,755 kg x 6,98
    QCOMPARE(itens.quantidade(), 4);
    QCOMPARE(itens.linha(1).Quantidade, DecimalExato::de(12340, 3));
    QCOMPARE(itens.linha(2).Quantidade, DecimalExato::inteiro(3));
    QCOMPARE(itens.linha(3).Quantidade, DecimalExato::de(755, 3));
    // Line values: 27,90; 12,34 × 44,90 = 554,066; 3 × 4,79 = 14,37; 0,755 × 6,98 = 5,2699. The
    // total must equal the sum of these unrounded values, 601,6059.
    const Dinheiro bruto = D("27.90") + D("554.066") + D("14.37") + D("5.2699");
    QCOMPARE(itens.totalVenda(), bruto);
    QCOMPARE(janela.findChild<QLabel*>(QStringLiteral("lbTotal"))->text(), FormataMoeda(bruto));
    QCOMPARE(painel(janela, 0), QStringLiteral("Nº de ítens: 4"));

    // The discount prompt answers with 10 percent computed by CalculaPercentualDesconto. The sale
    // total must then equal TotalComDesconto of the gross with 10.
    dialogos->esperaDesconto([](const PedidoDesconto& p) -> std::optional<RespostaDesconto> {
        const auto r = CalculaPercentualDesconto(TipoDesconto::Percentual, QStringLiteral("10"), p);
        return RespostaDesconto{*r, TipoDesconto::Percentual, DecimalExato::inteiro(10)};
    });
    QTest::keyClick(editor(janela), Qt::Key_D, Qt::ControlModifier);
    const Dinheiro comDesconto = TotalComDesconto(bruto, DecimalExato::inteiro(10));
    QCOMPARE(itens.totalVenda(), comDesconto);
    QVERIFY(painel(janela, 1).startsWith(QStringLiteral("Desconto total: R$ ")));

    // Back to the grid; Up leaves the empty new line for the last item, Delete removes it.
    janela.findChild<QWidget*>(QStringLiteral("Grid"))->setFocus();
    // Focusing the grid reopens the new line's editor. Up leaves that empty line for the last
    // item, so no line is being edited when Delete arrives.
    QTRY_VERIFY(editor(janela));
    QTest::keyClick(editor(janela), Qt::Key_Up);
    QVERIFY(!itens.editando());
    // Read before the deletion: removing the line must lower the discounted total by exactly this
    // stored value.
    const Dinheiro ultima = itens.linha(3).ValorTotal;
    roteiro->espera(mrSim);  // "Apagar este item da venda?"
    QTest::keyClick(janela.findChild<QWidget*>(QStringLiteral("Grid")), Qt::Key_Delete);
    QCOMPARE(roteiro->caixas().last().texto, QStringLiteral("Apagar este item da venda?"));
    QCOMPARE(itens.quantidade(), 3);
    QCOMPARE(itens.totalVenda(), comDesconto - ultima);
    QCOMPARE(painel(janela, 0), QStringLiteral("Nº de ítens: 3"));

    // F12 with no payment method: the combo opens; "p" picks cash, F12 finishes.
    roteiro->espera(mrOk);
    // F12 with no payment method only shows the box, and every line stays.
    QTest::keyClick(janela.findChild<QWidget*>(QStringLiteral("Grid")), Qt::Key_F12);
    QCOMPARE(roteiro->caixas().last().texto, QStringLiteral("Selecione a forma de pagamento."));
    QCOMPARE(itens.quantidade(), 3);
    auto* combo = janela.findChild<QComboBox*>(QStringLiteral("ComboPagamento"));
    // The popup is closed so that the next key reaches the combo itself, where "p" selects the
    // entry whose data is 2.
    combo->hidePopup();
    QTest::keyClick(combo, Qt::Key_P);
    QCOMPARE(combo->currentData().toInt(), 2);
    const Dinheiro total = itens.totalVenda();
    // The customer pays 1000 in cash and gets 1000 minus the total as change. The two Nos decline
    // the CF-e and receipt questions.
    pagamento->esperaValorPago({true, D("1000"), D("1000") - total, false, {}});
    roteiro->espera(mrNao);  // "Deseja emitir Cupom Fiscal Eletrônico agora?"
    roteiro->espera(mrNao);  // "Deseja imprimir o comprovante de venda?"
    QTest::keyClick(combo, Qt::Key_F12);
    // The completion box is second to last, so one more answered box follows it.
    QVERIFY(roteiro->caixas()
                .at(roteiro->caixas().size() - 2)
                .texto.startsWith(QStringLiteral("Venda concluída. Nº do pedido: ")));
    // Only the three remaining lines are recorded for the newest sale; the deleted line is not.
    QSqlQuery q = balcao->banco->executa(QStringLiteral(
        "select count(*) from tabest3b where lkest3a=(select max(controle) from tabest3a)"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 3);
    QCOMPARE(itens.quantidade(), 0);  // a new, empty sale
    QCOMPARE(janela.findChild<QLabel*>(QStringLiteral("lbTotal"))->text(),
             FormataMoeda(Dinheiro()));

    // An empty sale closes with no question, since nothing is left queued for the script.
    janela.close();
    QVERIFY(!janela.isVisible());
    QVERIFY(roteiro->verificaSemPendencias());
    QVERIFY(dialogos->verificaSemPendencias());
    QVERIFY(pagamento->verificaSemPendencias());
}

// F1 (with or without Ctrl) shows the keys; Esc on an empty sale closes with no question.
void TesteTelaVenda::teclasDeAjudaESaida() {
    QFETCH(Motor, motor);
    RoteiroInstalado roteiro;
    RoteiroVendaInstalado dialogos;
    std::unique_ptr<BalcaoDemo> balcao;
    QVERIFY_THROWS_NO_EXCEPTION(balcao = std::make_unique<BalcaoDemo>(motor));
    TfrmVenda janela(*balcao->banco);
    janela.show();
    QTRY_VERIFY(editor(janela));
    roteiro->espera(mrOk);
    // Ctrl+F1 shows the shortcut box. Ctrl+Shift+L must show nothing, which leaves exactly one
    // box.
    QTest::keyClick(editor(janela), Qt::Key_F1, Qt::ControlModifier);
    QCOMPARE(roteiro->caixas().last().titulo, QStringLiteral("Teclas de atalho"));
    QTest::keyClick(editor(janela), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(roteiro->caixas().size(), 1);
    // A product unknown by code and description goes to the search, which finds nothing.
    dialogos->esperaProduto(std::nullopt);
    // The search dialog's empty answer adds no item. The call is recorded as "produto:" followed
    // by the typed text.
    QVERIFY(digita(janela, QStringLiteral("xyz")));
    QCOMPARE(dialogos->chamadas().last(), QStringLiteral("produto:xyz"));
    QCOMPARE(janela.controlador().itens().quantidade(), 0);
    // Esc on a sale with no items closes the window at once.
    QTest::keyClick(editor(janela), Qt::Key_Escape);
    QVERIFY(!janela.isVisible());
    QVERIFY(roteiro->verificaSemPendencias());
    QVERIFY(dialogos->verificaSemPendencias());
}

void TesteTelaVenda::escNaLinhaNova_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<bool>("clique");
    // Two rows per engine from motoresDeTeste: one returns to the grid by keyboard and one by
    // mouse. Any engine other than SQLite is labelled postgresql.
    for (Motor m : motoresDeTeste()) {
        const char* nome = m == Motor::Sqlite ? "sqlite" : "postgresql";
        QTest::addRow("%s, Shift+Tab", nome) << m << false;
        QTest::addRow("%s, clique na grade", nome) << m << true;
    }
}

// Esc on the empty new line of a sale with items goes to the payment combo; back in the grid
// (Shift+Tab or a click), the new line's cell takes the next code at once.
void TesteTelaVenda::escNaLinhaNova() {
    QFETCH(Motor, motor);
    QFETCH(bool, clique);
    RoteiroInstalado roteiro;
    RoteiroVendaInstalado dialogos;
    std::unique_ptr<BalcaoDemo> balcao;
    QVERIFY_THROWS_NO_EXCEPTION(balcao = std::make_unique<BalcaoDemo>(motor));
    TfrmVenda janela(*balcao->banco);
    janela.show();
    // Waits for an active window, not just an exposed one, because the test compares the
    // application's focus widget.
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    QTRY_VERIFY(editor(janela));
    QVERIFY(digita(janela, balcao->codigo(1)));
    QTRY_VERIFY(editor(janela));
    QTRY_COMPARE(QApplication::focusWidget(), editor(janela));
    const ItensVenda& itens = janela.controlador().itens();
    QCOMPARE(itens.quantidade(), 1);

    // With one item in the sale, Esc on the empty new line moves focus to the payment combo. The
    // window neither closes nor asks anything.
    QTest::keyClick(editor(janela), Qt::Key_Escape);
    auto* combo = filho<QComboBox>(janela, "ComboPagamento");
    QTRY_COMPARE(QApplication::focusWidget(), combo);
    QVERIFY(janela.isVisible());
    QVERIFY(roteiro->caixas().isEmpty());

    auto* grade = filho<QWidget>(janela, "Grid");
    if (clique) {
        // In a scroll area the viewport receives mouse events, so the click is sent to it rather
        // than to the grid widget.
        auto* vista = qobject_cast<QAbstractScrollArea*>(grade)->viewport();
        QTest::mouseClick(vista, Qt::LeftButton, {}, QPoint(20, vista->height() - 5));
    } else {
        QTest::keyClick(combo, Qt::Key_Tab, Qt::ShiftModifier);
    }
    QTRY_VERIFY(editor(janela));
    QTRY_COMPARE(QApplication::focusWidget(), editor(janela));
    QTest::keyClicks(QApplication::focusWidget(), balcao->codigo(2));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(itens.quantidade(), 2);
    QCOMPARE(itens.linha(1).LkEst1, 2);
    // Closing a sale that has items asks whether to cancel it, and Yes lets the window close.
    roteiro->espera(mrSim);  // "Deseja cancelar a venda?"
    janela.close();
    QVERIFY(roteiro->verificaSemPendencias());
    QVERIFY(dialogos->verificaSemPendencias());
}

// Ctrl+A: 10,00 of a product priced 2,99 sells 3,34 units for exactly 10,00.
void TesteTelaVenda::vendaPorValor() {
    QFETCH(Motor, motor);
    RoteiroInstalado roteiro;
    std::unique_ptr<BalcaoDemo> balcao;
    QVERIFY_THROWS_NO_EXCEPTION(balcao = std::make_unique<BalcaoDemo>(motor));
    TfrmVenda janela(*balcao->banco);
    janela.show();
    QTRY_VERIFY(editor(janela));
    // Answers for Ctrl+A, taken in order: the value, the product code, then the confirmation.
    roteiro->esperaTexto(QStringLiteral("10,00"));
    roteiro->esperaTexto(balcao->codigo(21));
    roteiro->espera(mrSim);  // "Produto: ...\r\rConfirma?"
    QTest::keyClick(editor(janela), Qt::Key_A, Qt::ControlModifier);
    const ItensVenda& itens = janela.controlador().itens();
    QCOMPARE(itens.quantidade(), 1);
    // 10,00 / 2,99 = 3,344…, which is sold as 3,34. Although 3,34 × 2,99 is 9,9866, the line total
    // stays exactly 10,00 and the unit price stays 2,99.
    QCOMPARE(itens.linha(0).Quantidade, DecimalExato::de(334, 2));
    QCOMPARE(itens.linha(0).ValorTotal, D("10"));
    QCOMPARE(itens.linha(0).ValorUnitario, D("2.99"));
    QCOMPARE(roteiro->pedidosTexto().at(0).titulo, QStringLiteral("Venda por valor"));
    QTRY_VERIFY(editor(janela));
    QTest::keyClick(editor(janela), Qt::Key_Escape);  // to the payment: the sale has a line
    QVERIFY(janela.isVisible());
    // No to cancelling keeps the window open after close().
    roteiro->espera(mrNao);  // "Deseja cancelar a venda?"
    janela.close();
    QVERIFY(janela.isVisible());
    QVERIFY(roteiro->verificaSemPendencias());
}

// No active product: the offer to register them; on this computer the back-office program is
// not there, which is said, and the main window stays.
void TesteTelaVenda::semProdutosAtivos() {
    QFETCH(Motor, motor);
    RoteiroInstalado roteiro;
    std::unique_ptr<BalcaoDemo> balcao;
    QVERIFY_THROWS_NO_EXCEPTION(balcao = std::make_unique<BalcaoDemo>(motor));
    // With every product inactive, AbreTelaVenda refuses to open the window and returns false.
    balcao->banco->executa(QStringLiteral("update tabest1 set inativo=1"));
    // Yes accepts the offer to register products; Ok dismisses the box saying the program was not
    // found.
    roteiro->espera(mrSim);
    roteiro->espera(mrOk);
    QVERIFY(!AbreTelaVenda(*balcao->banco, nullptr));
    QCOMPARE(roteiro->caixas().at(0).texto,
             QStringLiteral("Não existem produtos ativos cadastrados. Execute o software KOVA "
                            "para cadastrar os produtos. Deseja fazer isso agora?"));
    QCOMPARE(roteiro->caixas().at(1).titulo, QStringLiteral("ERRO"));
    QVERIFY(roteiro->caixas().at(1).texto.startsWith(
        QStringLiteral("O programa de cadastro não foi encontrado: ")));
    QVERIFY(roteiro->verificaSemPendencias());
}

// Ctrl+I: a single customer found by name is confirmed; a debtor is warned about; a name found
// nowhere goes to the search dialog.
void TesteTelaVenda::atribuiCliente_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QList<int>>("respostas");
    QTest::addColumn<QString>("ultimaCaixa");
    QTest::addColumn<QString>("cliente");
    // Lowercase text still finds the single customer, and Yes confirms it.
    QTest::newRow("um só, confirmado") << "maria aparecida" << QList<int>{mrSim}
                                       << "Cliente: Maria Aparecida Santos\rCódigo: 000001\rCPF: "
                                       << "Maria Aparecida Santos";
    // Yes, then No. The No answers the debt warning, so the sale keeps no customer.
    QTest::newRow("devedor, não continua")
        << "José Carlos" << QList<int>{mrSim, mrNao}
        << "Este cliente está devedor!\r\rValor da dívida: R$ 150,00\r\rDeseja continuar?"
        << "";
    // Ok dismisses the not-found box, after which the search dialog opens and finds nothing.
    QTest::newRow("não localizado") << "xyzq" << QList<int>{mrOk} << "Cliente não localizado."
                                    << "";
}

void TesteTelaVenda::atribuiCliente() {
    QFETCH(QString, texto);
    QFETCH(QList<int>, respostas);
    QFETCH(QString, ultimaCaixa);
    QFETCH(QString, cliente);
    RoteiroInstalado roteiro;
    RoteiroVendaInstalado dialogos;
    std::unique_ptr<BalcaoDemo> balcao;
    QVERIFY_THROWS_NO_EXCEPTION(balcao = std::make_unique<BalcaoDemo>(Motor::Sqlite));
    TfrmVenda janela(*balcao->banco);
    janela.show();
    QTRY_VERIFY(editor(janela));
    roteiro->esperaTexto(texto);
    for (int r : respostas) roteiro->espera(r);
    // The search dialog is scripted only for the not-found row; the other rows must never open it.
    if (ultimaCaixa.startsWith(QStringLiteral("Cliente não")))
        dialogos->esperaCliente(std::nullopt);
    QTest::keyClick(editor(janela), Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(roteiro->pedidosTexto().at(0).titulo, QStringLiteral("Localizar cliente"));
    QVERIFY2(roteiro->caixas().last().texto.startsWith(ultimaCaixa),
             qPrintable(roteiro->caixas().last().texto));
    QCOMPARE(janela.controlador().venda().NomeClienteVenda, cliente);
    // A customer key is set exactly when a name is, and panel 2 stays empty when there is no
    // customer.
    QCOMPARE(janela.controlador().venda().LkCliVenda > 0, !cliente.isEmpty());
    QCOMPARE(painel(janela, 2),
             cliente.isEmpty() ? QString() : QStringLiteral("Cliente: ") + cliente);
    QVERIFY(roteiro->verificaSemPendencias());
    QVERIFY(dialogos->verificaSemPendencias());
}

QTEST_MAIN(TesteTelaVenda)
#include "tst_telavenda.moc"
