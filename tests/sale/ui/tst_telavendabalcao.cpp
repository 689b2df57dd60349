// The sale window's salesperson combo, logotype and column widths, offscreen on the demo store:
// a salesperson chosen by keys reaches the recorded sale, and is locked with the payment while
// the card is asked for; the logotype is shown, refused with an error box or hidden on a click;
// resizing widens the columns.
#include "backoffice/FormasRecebimento.h"
#include "config/AcessoConfiguracoes.h"
#include "sale/ui/BalcaoDemo.h"
#include "support/InteracaoRoteiro.h"
#include "support/MotoresTeste.h"
#include "support/payment/InteracaoPagamentoRoteiro.h"
#include "support/sale/InteracaoVendaRoteiro.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

using C = ChaveConfig;

// Texts of all combo entries in index order, so the whole list can be compared at once.
QStringList itensDoCombo(QComboBox* c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
    return l;
}

// lbTotal's fixed width; 0 when the layout decides it.
int larguraFixa(QLabel* l) { return l->minimumWidth() == l->maximumWidth() ? l->width() : 0; }

// Centre of the widget in its own coordinates, which is what the QTest mouse functions expect.
QPoint centro(QWidget* w) { return w->rect().center(); }

// The card dialog's stand-in: when the card is asked for, it notes whether the payment and
// salesperson combos still take the cashier's input, then gives the card up.
class CartaoObservado : public InteracaoPagamento {
public:
    // Holds the window by reference. The test creates it after the window, and the scope guard
    // uninstalls it before the window is destroyed.
    explicit CartaoObservado(TfrmVenda& janela) : m_janela(janela) {}
    // Runs when the card is asked for. Each combo's enabled state prints as 0 or 1, and returning
    // no card ends the card payment.
    std::optional<CartaoEscolhido> cartaoSel(TTipoPagamentoCartao) override {
        habilitados << QStringLiteral("pagamento %1, vendedor %2")
                           .arg(filho<QComboBox>(m_janela, "ComboPagamento")->isEnabled())
                           .arg(filho<QComboBox>(m_janela, "ComboVendedor")->isEnabled());
        return std::nullopt;
    }
    // One entry per card request.
    QStringList habilitados;

private:
    TfrmVenda& m_janela;
};

}  // namespace

class TesteTelaVendaBalcao : public QObject {
    Q_OBJECT
private slots:
    void vendedorEscolhidoPorTeclas_data() { adicionaMotores(); }
    void vendedorEscolhidoPorTeclas();
    void orcamentoEscolheVendedor();
    void vendedorBloqueadoComOPagamento();
    void disposicaoDosCombos_data();
    void disposicaoDosCombos();
    void logotipoMostradoEOculto_data();
    void logotipoMostradoEOculto();
    void logotipoIlegivel();
    void colunasAcompanhamAJanela_data();
    void colunasAcompanhamAJanela();
};

// From the payment combo Tab reaches the salesperson, "c" picks Carla,
// "p" picks cash, Enter goes to "&Finalizar" and F12 records the sale as hers.
void TesteTelaVendaBalcao::vendedorEscolhidoPorTeclas() {
    QFETCH(Motor, motor);
    RoteiroInstalado roteiro;
    RoteiroVendaInstalado dialogos;
    RoteiroPagamentoInstalado pagamento;
    std::unique_ptr<BalcaoDemo> balcao;
    QVERIFY_THROWS_NO_EXCEPTION(balcao = std::make_unique<BalcaoDemo>(motor));
    TfrmVenda janela(*balcao->banco);
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    QTRY_VERIFY(editor(janela));
    auto* vendedor = filho<QComboBox>(janela, "ComboVendedor");
    auto* pagamentoCombo = filho<QComboBox>(janela, "ComboPagamento");
    QVERIFY(vendedor->isVisible());
    QVERIFY(filho<QLabel>(janela, "LabelVendedor")->isVisible());
    QCOMPARE(filho<QLabel>(janela, "LabelVendedor")->text(), QStringLiteral("&Vendedor"));
    QCOMPARE(itensDoCombo(vendedor),
             (QStringList{QStringLiteral("Ana Souza"), QStringLiteral("Bruno Lima"),
                          QStringLiteral("Carla Dias")}));
    // No salesperson is chosen when the window opens in this setup.
    QCOMPARE(vendedor->currentIndex(), -1);

    QVERIFY(digita(janela, balcao->codigo(1)));
    QCOMPARE(janela.controlador().itens().quantidade(), 1);
    pagamentoCombo->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), pagamentoCombo);
    // Tab goes from the payment combo to the salesperson combo.
    QTest::keyClick(pagamentoCombo, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), vendedor);
    QTest::keyClick(vendedor, Qt::Key_C);
    QCOMPARE(vendedor->currentText(), QStringLiteral("Carla Dias"));
    // "p" typed on the salesperson combo still selects cash (data 2) on the payment combo and
    // leaves Carla chosen.
    QTest::keyClick(vendedor, Qt::Key_P);
    QCOMPARE(pagamentoCombo->currentData().toInt(), 2);
    QCOMPARE(vendedor->currentText(), QStringLiteral("Carla Dias"));
    // Enter on the salesperson combo moves focus to the finish button.
    QTest::keyClick(vendedor, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), filho<QWidget>(janela, "btnFinalizar"));

    const Dinheiro total = janela.controlador().itens().totalVenda();
    // The customer pays exactly the total, so there is no change.
    pagamento->esperaValorPago({true, total, Dinheiro{}, false, {}});
    roteiro->espera(mrNao);  // the CF-e
    roteiro->espera(mrNao);  // the sale receipt
    QTest::keyClick(filho<QWidget>(janela, "btnFinalizar"), Qt::Key_F12);
    QCOMPARE(janela.controlador().itens().quantidade(), 0);
    // Carla's key is read from the demo data; the recorded sale must carry it with commission 5.
    const QString carla =
        balcao->texto(QStringLiteral("select controle from tabvend where nome='Carla Dias'"));
    QCOMPARE(linhas(*balcao->banco,
                    QStringLiteral("select LkVendedor, ComissaoVend from tabest3a where "
                                   "controle=(select max(controle) from tabest3a)"),
                    QStringLiteral("ir")),
             QStringList{carla + QStringLiteral("|5")});
    janela.close();
    QVERIFY(roteiro->verificaSemPendencias());
    QVERIFY(pagamento->verificaSemPendencias());
    QVERIFY(dialogos->verificaSemPendencias());
}

// The demo's quote 1 is Bruno's: loading it moves the combo from the user's own salesperson to
// him, and the sale is recorded as his.
void TesteTelaVendaBalcao::orcamentoEscolheVendedor() {
    RoteiroInstalado roteiro;
    RoteiroVendaInstalado dialogos;
    RoteiroPagamentoInstalado pagamento;
    std::unique_ptr<BalcaoDemo> balcao;
    QVERIFY_THROWS_NO_EXCEPTION(balcao = std::make_unique<BalcaoDemo>(Motor::Sqlite));
    // The session user's own salesperson is set to Carla, so the combo starts on her.
    sessao().usuario.LkVend =
        balcao->texto(QStringLiteral("select controle from tabvend where nome='Carla Dias'"))
            .toInt();
    TfrmVenda janela(*balcao->banco);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    QTRY_VERIFY(editor(janela));
    auto* vendedor = filho<QComboBox>(janela, "ComboVendedor");
    QCOMPARE(vendedor->currentText(), QStringLiteral("Carla Dias"));
    // The prompt answers 1 for Ctrl+L. That quote's two lines arrive and the combo moves to Bruno.
    roteiro->esperaTexto(QStringLiteral("1"));
    QTest::keyClick(editor(janela), Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(janela.controlador().itens().quantidade(), 2);
    QCOMPARE(vendedor->currentText(), QStringLiteral("Bruno Lima"));

    auto* pagamentoCombo = filho<QComboBox>(janela, "ComboPagamento");
    QTest::keyClick(pagamentoCombo, Qt::Key_P);
    pagamento->esperaValorPago({true, janela.controlador().itens().totalVenda(), {}, false, {}});
    roteiro->espera(mrNao);  // the CF-e
    roteiro->espera(mrNao);  // the sale receipt
    QTest::keyClick(pagamentoCombo, Qt::Key_F12);
    // The recorded sale names Bruno, with commission 2.5.
    QCOMPARE(linhas(*balcao->banco,
                    QStringLiteral("select v.nome, a.ComissaoVend from tabest3a a join tabvend v "
                                   "on v.controle=a.LkVendedor where a.controle=(select "
                                   "max(controle) from tabest3a)"),
                    QStringLiteral("nr")),
             QStringList{QStringLiteral("Bruno Lima|2.5")});
    janela.close();
    QVERIFY(roteiro->verificaSemPendencias());
    QVERIFY(pagamento->verificaSemPendencias());
}

// While the card is asked for, the screen takes no input: the salesperson combo is disabled
// with the payment combo, and both come back when the card is given up.
void TesteTelaVendaBalcao::vendedorBloqueadoComOPagamento() {
    RoteiroInstalado roteiro;
    RoteiroVendaInstalado dialogos;
    std::unique_ptr<BalcaoDemo> balcao;
    QVERIFY_THROWS_NO_EXCEPTION(balcao = std::make_unique<BalcaoDemo>(Motor::Sqlite));
    // The TEF integrator setting, together with the receiving methods loaded by PegaLkReceb, makes
    // the credit method ask for the card. A key above zero shows that the method exists.
    QVERIFY(gravaInteiro(C::Cfg_TEF_Integrador, 1));
    PegaLkReceb(*balcao->banco);
    const int credito = formasRecebimento().LkRecebCartaoCredito;
    QVERIFY(credito > 0);
    TfrmVenda janela(*balcao->banco);
    // The observer replaces the payment interaction. The guard reinstalls the previous one and
    // clears the receiving methods whenever the test leaves, even after a failed check, and it
    // runs before the watched window is destroyed.
    auto cartao = std::make_shared<CartaoObservado>(janela);
    const std::shared_ptr<InteracaoPagamento> anterior = instalaInteracaoPagamento(cartao);
    const auto restaura = qScopeGuard([&] {
        instalaInteracaoPagamento(anterior);
        formasRecebimento() = TFormasRecebimento{};
    });
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    QTRY_VERIFY(editor(janela));
    auto* pagamentoCombo = filho<QComboBox>(janela, "ComboPagamento");
    auto* vendedor = filho<QComboBox>(janela, "ComboVendedor");
    QVERIFY(vendedor->isVisible());
    QVERIFY(digita(janela, balcao->codigo(1)));
    pagamentoCombo->setCurrentIndex(pagamentoCombo->findData(credito));
    QCOMPARE(pagamentoCombo->currentData().toInt(), credito);
    roteiro->espera(mrOk);  // "Pagamento no cartão interrompido."
    QTest::keyClick(pagamentoCombo, Qt::Key_F12);
    // Exactly one card request was made, and both combos were disabled at that moment.
    QCOMPARE(cartao->habilitados, QStringList{QStringLiteral("pagamento 0, vendedor 0")});
    QCOMPARE(roteiro->caixas().last().texto, QStringLiteral("Pagamento no cartão interrompido."));
    // Giving the card up re-enables both combos and keeps the sale's line.
    QVERIFY(pagamentoCombo->isEnabled());
    QVERIFY(vendedor->isEnabled());
    QCOMPARE(janela.controlador().itens().quantidade(), 1);
    roteiro->espera(mrSim);  // "Deseja cancelar a venda?"
    janela.close();
    QVERIFY(roteiro->verificaSemPendencias());
    QVERIFY(dialogos->verificaSemPendencias());
}

void TesteTelaVendaBalcao::disposicaoDosCombos_data() {
    QTest::addColumn<bool>("misto");
    QTest::addColumn<bool>("atribui");
    QTest::addColumn<int>("lkVend");
    QTest::addColumn<bool>("semAtivos");
    QTest::addColumn<bool>("comboVisivel");
    QTest::addColumn<QString>("escolhido");
    QTest::addColumn<int>("larguraTotal");
    // The user's salesperson 2 is preselected as Bruno Lima, and the total's width is left to the
    // layout.
    QTest::newRow("vendedor do usuário já escolhido")
        << false << false << 2 << false << true << QStringLiteral("Bruno Lima") << 0;
    // With sales attributed to the user, the combo is hidden and the total fixed at 452 px.
    QTest::newRow("venda atribuída ao usuário")
        << false << true << 2 << false << false << QString() << 452;
    // Mixed payment hides the payment combo and shows the salesperson combo in its place, with
    // nothing chosen.
    QTest::newRow("no lugar do pagamento")
        << true << false << 0 << false << true << QString() << 452;
    // With no active salesperson the combo is hidden, and the total widens to 640 px.
    QTest::newRow("nenhum vendedor ativo")
        << true << false << 0 << true << false << QString() << 640;
}

void TesteTelaVendaBalcao::disposicaoDosCombos() {
    QFETCH(bool, misto);
    QFETCH(bool, atribui);
    QFETCH(int, lkVend);
    QFETCH(bool, semAtivos);
    QFETCH(bool, comboVisivel);
    QFETCH(QString, escolhido);
    QFETCH(int, larguraTotal);
    RoteiroInstalado roteiro;
    RoteiroVendaInstalado dialogos;
    std::unique_ptr<BalcaoDemo> balcao;
    QVERIFY_THROWS_NO_EXCEPTION(balcao = std::make_unique<BalcaoDemo>(Motor::Sqlite));
    QVERIFY(gravaBooleano(C::Pref_Venda_PagamentoMisto, misto));
    QVERIFY(gravaBooleano(C::Pref_Venda_AtribuiVendedor, atribui));
    sessao().usuario.LkVend = lkVend;
    if (semAtivos) balcao->banco->executa(QStringLiteral("update tabvend set tipo='INATIVO'"));
    TfrmVenda janela(*balcao->banco);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    QTRY_VERIFY(editor(janela));
    auto* vendedor = filho<QComboBox>(janela, "ComboVendedor");
    auto* lbTotal = filho<QLabel>(janela, "lbTotal");
    QCOMPARE(vendedor->isVisible(), comboVisivel);
    QCOMPARE(filho<QLabel>(janela, "LabelVendedor")->isVisible(), comboVisivel);
    QCOMPARE(vendedor->currentText(), escolhido);
    QCOMPARE(larguraFixa(lbTotal), larguraTotal);
    // In mixed mode the label starts less than 20 px right of the total, and the combo ends before
    // the options button.
    if (misto && comboVisivel) {
        // Right after the total, where the payment combo would stand.
        auto* label = filho<QLabel>(janela, "LabelVendedor");
        QVERIFY(!filho<QWidget>(janela, "ComboPagamento")->isVisible());
        QVERIFY(label->x() > lbTotal->geometry().right());
        QVERIFY(label->x() - lbTotal->geometry().right() < 20);
        QVERIFY(vendedor->geometry().right() < filho<QWidget>(janela, "btnOpcoes")->x());
    }
    janela.close();
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteTelaVendaBalcao::logotipoMostradoEOculto_data() {
    QTest::addColumn<bool>("ajusta");
    QTest::newRow("tamanho próprio") << false;
    QTest::newRow("esticado") << true;
}

// The demo's 240 x 80 logotype above the grid; a double-click recentres it without a question;
// a click asks, No keeps it and Yes hides it with its panel.
void TesteTelaVendaBalcao::logotipoMostradoEOculto() {
    QFETCH(bool, ajusta);
    RoteiroInstalado roteiro;
    RoteiroVendaInstalado dialogos;
    std::unique_ptr<BalcaoDemo> balcao;
    QVERIFY_THROWS_NO_EXCEPTION(balcao = std::make_unique<BalcaoDemo>(Motor::Sqlite));
    QVERIFY(gravaBooleano(C::Veldar_VendaBalcao_ExibeLogotipo, true));
    QVERIFY(gravaBooleano(C::Kova_Geral_AjustaLogo, ajusta));
    TfrmVenda janela(*balcao->banco);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    QTRY_VERIFY(editor(janela));
    auto* painel = filho<QWidget>(janela, "PainelSuperior");
    auto* logo = filho<QLabel>(janela, "Logotipo");
    QVERIFY(painel->isVisible());
    // The panel takes the logotype's 80 px height whether or not the image is stretched.
    QCOMPARE(painel->height(), 80);
    QCOMPARE(logo->pixmap().size(), QSize(240, 80));
    QCOMPARE(logo->hasScaledContents(), ajusta);
    QVERIFY(painel->geometry().bottom() < filho<QWidget>(janela, "Grid")->y());

    // A double-click as the mouse gives it: a click, then the double-click and its release.
    const auto duploClique = [logo] {
        QTest::mouseClick(logo, Qt::LeftButton, {}, centro(logo));
        QTest::mouseDClick(logo, Qt::LeftButton, {}, centro(logo));
        QTest::mouseRelease(logo, Qt::LeftButton, {}, centro(logo));
    };
    // Each double-click toggles the alignment between centre and top-left without asking anything.
    QCOMPARE(logo->alignment(), Qt::AlignCenter);
    duploClique();
    QCOMPARE(logo->alignment(), Qt::AlignLeft | Qt::AlignTop);
    duploClique();
    QCOMPARE(logo->alignment(), Qt::AlignCenter);
    // Waiting past the double-click interval lets any pending single-click handling run and keeps
    // the next click from pairing with the last one. Even so, no box may have appeared.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QVERIFY(roteiro->caixas().isEmpty());

    // A single click asks whether to hide the logotype; No keeps the panel and Yes hides both the
    // panel and the logo. The box can come after the click returns, hence the retrying checks.
    roteiro->espera(mrNao);
    QTest::mouseClick(logo, Qt::LeftButton, {}, centro(logo));
    QTRY_COMPARE(roteiro->caixas().size(), 1);
    QCOMPARE(roteiro->caixas().last().texto, QStringLiteral("Deseja ocultar o logotipo?"));
    QVERIFY(painel->isVisible());
    roteiro->espera(mrSim);
    QTest::mouseClick(logo, Qt::LeftButton, {}, centro(logo));
    QTRY_COMPARE(roteiro->caixas().size(), 2);
    QVERIFY(!painel->isVisible());
    QVERIFY(!logo->isVisible());
    janela.close();
    QVERIFY(roteiro->verificaSemPendencias());
}

// A stored logotype that is no image: the error box, then the window opens without it.
void TesteTelaVendaBalcao::logotipoIlegivel() {
    RoteiroInstalado roteiro;
    RoteiroVendaInstalado dialogos;
    std::unique_ptr<BalcaoDemo> balcao;
    QVERIFY_THROWS_NO_EXCEPTION(balcao = std::make_unique<BalcaoDemo>(Motor::Sqlite));
    QVERIFY(gravaBooleano(C::Veldar_VendaBalcao_ExibeLogotipo, true));
    // The stored bytes start like a GIF but are cut short, so no image can be read from them.
    balcao->banco->executa(
        QStringLiteral("update tabarquivos set imagem=:m where upper(ident)='LOGOTIPO'"),
        {{QStringLiteral("m"), QByteArray("GIF89a cortado")}});
    // Ok is queued before construction because the error box appears while the window is being
    // built, before show.
    roteiro->espera(mrOk);
    TfrmVenda janela(*balcao->banco);
    QCOMPARE(roteiro->caixas().size(), 1);
    QCOMPARE(roteiro->caixas().first().titulo, QStringLiteral("ERRO"));
    QCOMPARE(roteiro->caixas().first().texto,
             QStringLiteral("ERRO na leitura do logotipo: a imagem gravada não está num formato "
                            "reconhecido."));
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    QTRY_VERIFY(editor(janela));
    // The window still opens with the logo panel hidden and sells normally.
    QVERIFY(!filho<QWidget>(janela, "PainelSuperior")->isVisible());
    QVERIFY(digita(janela, balcao->codigo(1)));
    QCOMPARE(janela.controlador().itens().quantidade(), 1);
    roteiro->espera(mrSim);  // "Deseja cancelar a venda?"
    janela.close();
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteTelaVendaBalcao::colunasAcompanhamAJanela_data() {
    QTest::addColumn<int>("fonte");
    QTest::newRow("fonte pequena") << 14;
    QTest::newRow("fonte grande") << 24;
}

// Wider than designed, the room left goes to the product column (and, with a large font, to
// the value columns too); back at the designed size the columns return to theirs.
void TesteTelaVendaBalcao::colunasAcompanhamAJanela() {
    QFETCH(int, fonte);
    RoteiroInstalado roteiro;
    RoteiroVendaInstalado dialogos;
    std::unique_ptr<BalcaoDemo> balcao;
    QVERIFY_THROWS_NO_EXCEPTION(balcao = std::make_unique<BalcaoDemo>(Motor::Sqlite));
    QVERIFY(gravaInteiro(C::Veldar_VendaBalcao_FonteProdsTamanho, fonte));
    TfrmVenda janela(*balcao->banco);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    QTRY_VERIFY(editor(janela));
    auto* grade = filho<QTableView>(janela, "Grid");
    // The designed column widths plus 4 add up to 980.
    const int designadas = 135 + 491 + 161 + 189 + 4;
    // The widths go up, down near the designed size, then up again, so the return to the designed
    // widths is checked between two widenings.
    for (int largura : {1400, 1000, 1700}) {
        janela.resize(largura, 684);
        QTRY_COMPARE(janela.width(), largura);
        // Example: a 1300 px grid leaves 1300 − 980 − 20 = 300. With a small font the product
        // column gets all of it (791). With a font of 20 or more, each of columns 1 to 3 gets 100,
        // and any remainder of the division by 3 goes to no column. A grid narrower than 1000 px
        // leaves 0.
        const int sobra = qMax(0, grade->width() - designadas - 20);
        const QList<int> esperadas =
            fonte >= 20 ? QList<int>{135, 491 + sobra / 3, 161 + sobra / 3, 189 + sobra / 3}
                        : QList<int>{135, 491 + sobra, 161, 189};
        for (int i = 0; i < 4; ++i) QCOMPARE(grade->columnWidth(i), esperadas[i]);
    }
    janela.close();
    QVERIFY(roteiro->verificaSemPendencias());
}

QTEST_MAIN(TesteTelaVendaBalcao)
#include "tst_telavendabalcao.moc"
