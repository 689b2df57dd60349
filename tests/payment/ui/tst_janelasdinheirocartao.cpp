// The cash, card-type and exchange-confirmation dialogs driven by a cashier's keys: change,
// the question above R$ 100,00, "Falta pagar" and the rest by card, the card's type and
// installments, and the Qt interaction that shows them modally.
#include "frame/ExibeMensagem.h"
#include "frame/ui/DirigeModal.h"
#include "payment/ui/InteracaoPagamentoQt.h"
#include "payment/ui/TfrmCartaoSel.h"
#include "payment/ui/TfrmPagamento.h"
#include "payment/ui/TfrmValorPago.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"
#include "support/payment/DinheiroTeste.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

Dinheiro reais(const char* texto) { return *Dinheiro::deTexto(QString::fromLatin1(texto)); }

void tecla(int k, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), mod);
}

void digita(const QString& texto) { QTest::keyClicks(QApplication::focusWidget(), texto); }

// Returns true only once the dialog is active, so the focus checks that follow see the focus the
// dialog set itself.
bool mostra(QWidget* janela) {
    janela->show();
    janela->activateWindow();
    return QTest::qWaitForWindowActive(janela);
}

// Looks a child up by its objectName; returns null when there is none.
template <class T>
T* filho(QWidget* janela, const char* nome) {
    return janela->findChild<T*>(QLatin1String(nome));
}

}  // namespace

// Each slot builds its dialog on the stack, so cleanup only has to check that the script of
// message-box answers was used up.
class TesteJanelasDinheiroCartao : public QObject {
    Q_OBJECT
    std::unique_ptr<LogTeste> m_log;
    std::unique_ptr<RoteiroInstalado> m_roteiro;

private slots:
    void init();
    void cleanup();
    void dinheiroComTroco();
    void trocoAltoRecusado();
    void faltaPagarERestoNoCartao();
    void dinheiroVoltar();
    void cartaoRestoDoDinheiro();
    void cartaoCreditoParcelado();
    void confirmacaoDaTroca();
    void pelaInteracaoQt();
};

void TesteJanelasDinheiroCartao::init() {
    m_log = std::make_unique<LogTeste>();
    QVERIFY(m_log->valido());
    m_roteiro = std::make_unique<RoteiroInstalado>();
}

// Fails the slot when an answer queued with espera was never consumed by a box.
void TesteJanelasDinheiroCartao::cleanup() {
    QVERIFY((*m_roteiro)->verificaSemPendencias());
    m_roteiro.reset();
    m_log.reset();
}

// The sale is 57,30 with no exchange credit. The field starts with 57,30 selected, so typing "100"
// replaces it, and the change is 100 − 57,30 = 42,70.
void TesteJanelasDinheiroCartao::dinheiroComTroco() {
    TfrmValorPago janela({reais("57,30"), Dinheiro(), reais("57,30")});
    // The log line is already there right after construction, before the dialog is shown.
    QVERIFY(m_log->mensagens().contains(QStringLiteral("Criando tela de forma de pagamento")));
    QVERIFY(mostra(&janela));
    auto* edit = filho<QLineEdit>(&janela, "edtValorPago");
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(edit->selectedText(), QStringLiteral("57,30"));
    QCOMPARE(filho<QLabel>(&janela, "lblValorVenda")->text(), QStringLiteral("R$ 57,30"));
    QVERIFY(!filho<QLabel>(&janela, "lblTroca")->isVisible());
    digita(QStringLiteral("100"));
    QCOMPARE(filho<QLabel>(&janela, "lblTroco")->text(), QStringLiteral("Troco"));
    QCOMPARE(filho<QLabel>(&janela, "lblValorTroco")->text(), QStringLiteral("R$ 42,70"));
    QVERIFY(!filho<QCheckBox>(&janela, "chkPagouRestoCartao")->isVisible());
    // The first Return only moves the focus to btnConcluir; the second Return accepts the dialog.
    tecla(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), filho<QPushButton>(&janela, "btnConcluir"));
    tecla(Qt::Key_Return);
    QVERIFY(!janela.isVisible());
    QCOMPARE(janela.result(), int(QDialog::Accepted));
    QVERIFY(janela.resultado().DinheiroConfirmado);
    QCOMPARE(janela.resultado().TrocoDinheiro, reais("42,70"));
}

// Paying 200 against 57,30 gives 142,70 of change, which raises the question in the box. Answering
// mrNao keeps the dialog open with "200" selected for retyping, and nothing is confirmed.
void TesteJanelasDinheiroCartao::trocoAltoRecusado() {
    TfrmValorPago janela({reais("57,30"), Dinheiro(), reais("57,30")});
    QVERIFY(mostra(&janela));
    digita(QStringLiteral("200"));
    tecla(Qt::Key_Return);
    (*m_roteiro)->espera(mrNao);
    tecla(Qt::Key_Return);
    QCOMPARE((*m_roteiro)->caixas().last().texto,
             QStringLiteral("O valor do troco está muito alto! Deseja continuar?"));
    QVERIFY(janela.isVisible());
    auto* edit = filho<QLineEdit>(&janela, "edtValorPago");
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(edit->selectedText(), QStringLiteral("200"));
    QVERIFY(!janela.resultado().DinheiroConfirmado);
}

// 50 against 57,30 leaves 7,30 to pay, and the checkbox label shows that amount. The dialog
// refuses to conclude until the box is ticked, and the 7,30 is then recorded as paid by card.
void TesteJanelasDinheiroCartao::faltaPagarERestoNoCartao() {
    TfrmValorPago janela({reais("57,30"), Dinheiro(), reais("57,30")});
    QVERIFY(mostra(&janela));
    digita(QStringLiteral("50"));
    QCOMPARE(filho<QLabel>(&janela, "lblTroco")->text(), QStringLiteral("Falta pagar"));
    QCOMPARE(filho<QLabel>(&janela, "lblValorTroco")->text(), QStringLiteral("R$ 7,30"));
    auto* chk = filho<QCheckBox>(&janela, "chkPagouRestoCartao");
    QVERIFY(chk->isVisible());
    QCOMPARE(chk->text(), QStringLiteral("Pagou R$ 7,30 com car&tão de crédito/débito"));
    tecla(Qt::Key_Return);
    (*m_roteiro)->espera(mrOk);
    tecla(Qt::Key_Return);  // refused until the box is ticked
    QCOMPARE((*m_roteiro)->caixas().last().texto,
             QStringLiteral("O valor pago não pode ser menor que valor da venda."));
    QVERIFY(janela.isVisible());
    // After the refusal, the next tab stop is the checkbox.
    tecla(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), chk);
    tecla(Qt::Key_Space);
    QVERIFY(chk->isChecked());
    // Once the rest is covered by card, the "Falta pagar" label is hidden.
    QVERIFY(!filho<QLabel>(&janela, "lblTroco")->isVisible());
    tecla(Qt::Key_Return);  // "&Concluir" is the default button
    QVERIFY(!janela.isVisible());
    const DinheiroEscolhido r = janela.resultado();
    QVERIFY(r.DinheiroConfirmado);
    QVERIFY(r.PagouRestoCartao);
    QCOMPARE(r.valorRestoCartao, reais("7,30"));
}

// Here the second value, 42,70, is shown as lblValorTroca; 100 − 42,70 gives the 57,30 of the
// third value. Esc rejects even after typing, and nothing is confirmed.
void TesteJanelasDinheiroCartao::dinheiroVoltar() {
    TfrmValorPago janela({reais("100"), reais("42,70"), reais("57,30")});
    QVERIFY(mostra(&janela));
    QVERIFY(filho<QLabel>(&janela, "lblTroca")->isVisible());
    QCOMPARE(filho<QLabel>(&janela, "lblValorTroca")->text(), QStringLiteral("R$ 42,70"));
    digita(QStringLiteral("60"));
    tecla(Qt::Key_Escape);
    QVERIFY(!janela.isVisible());
    QCOMPARE(janela.result(), int(QDialog::Rejected));
    QVERIFY(!janela.resultado().DinheiroConfirmado);
}

// With no card type given, neither option is checked, the installments box is disabled, and the
// focus starts on btFinalizar. F1 picks credit and moves the focus into the installments box.
void TesteJanelasDinheiroCartao::cartaoRestoDoDinheiro() {
    TfrmCartaoSel janela(TTipoPagamentoCartao::pagCartNaoDefinido);
    QVERIFY(mostra(&janela));
    auto* parcelas = filho<QSpinBox>(&janela, "edtParcelas");
    QVERIFY(!filho<QRadioButton>(&janela, "credito")->isChecked());
    QVERIFY(!filho<QRadioButton>(&janela, "debito")->isChecked());
    QVERIFY(!parcelas->isEnabled());
    QCOMPARE(QApplication::focusWidget(), filho<QPushButton>(&janela, "btFinalizar"));
    tecla(Qt::Key_F1);
    QVERIFY(filho<QRadioButton>(&janela, "credito")->isChecked());
    QVERIFY(parcelas->isEnabled());
    QVERIFY(parcelas->hasFocus());
    // Ctrl+A selects the box's text, so the digits typed next replace it instead of adding to it.
    tecla(Qt::Key_A, Qt::ControlModifier);
    digita(QStringLiteral("13"));
    tecla(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), filho<QPushButton>(&janela, "btFinalizar"));
    (*m_roteiro)->espera(mrOk);
    // Thirteen installments are refused by a box. The count goes back to 1, the focus returns to
    // the installments field, and F2 (debit) disables the field again.
    tecla(Qt::Key_Return);
    QCOMPARE((*m_roteiro)->caixas().last().texto,
             QStringLiteral("Quantidade de parcelas inválida!"));
    QVERIFY(janela.isVisible());
    QCOMPARE(parcelas->value(), 1);
    QVERIFY(parcelas->hasFocus());
    tecla(Qt::Key_F2);
    QVERIFY(!parcelas->isEnabled());
    tecla(Qt::Key_Escape);
    QVERIFY(!janela.isVisible());
    QCOMPARE(janela.result(), int(QDialog::Rejected));
}

// Starting with credit preselected puts the focus on the installments box straight away. Three are
// typed; the first Return moves on, the second accepts. The result is credit in 3 installments,
// not debit.
void TesteJanelasDinheiroCartao::cartaoCreditoParcelado() {
    TfrmCartaoSel janela(TTipoPagamentoCartao::pagCartCredito);
    QVERIFY(mostra(&janela));
    QVERIFY(filho<QSpinBox>(&janela, "edtParcelas")->hasFocus());
    tecla(Qt::Key_A, Qt::ControlModifier);
    digita(QStringLiteral("3"));
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    QVERIFY(!janela.isVisible());
    QCOMPARE(janela.result(), int(QDialog::Accepted));
    QCOMPARE(janela.resultado().parcelas, 3);
    QVERIFY(!janela.resultado().debito);
}

// The exchange dialog shows the credit as money. The form name " PIX " is shown trimmed with a
// colon, "PIX:", next to the amount paid.
void TesteJanelasDinheiroCartao::confirmacaoDaTroca() {
    TfrmPagamento janela(
        {QStringLiteral("R$ 100,00"), reais("30"), QStringLiteral(" PIX "), reais("70")});
    QVERIFY(mostra(&janela));
    QCOMPARE(filho<QLabel>(&janela, "LabelCreditoTroca")->text(), QStringLiteral("R$ 30,00"));
    QCOMPARE(filho<QLabel>(&janela, "LabelFormaPagto")->text(), QStringLiteral("PIX:"));
    QCOMPARE(filho<QLabel>(&janela, "LabelValorPago")->text(), QStringLiteral("R$ 70,00"));
    tecla(Qt::Key_Return);
    QCOMPARE(janela.result(), int(QDialog::Accepted));

    // With no form name and a zero amount, both labels are hidden, and Esc rejects.
    TfrmPagamento semValor({QStringLiteral("R$ 30,00"), reais("30"), QString(), Dinheiro()});
    QVERIFY(mostra(&semValor));
    QVERIFY(!filho<QLabel>(&semValor, "LabelFormaPagto")->isVisible());
    QVERIFY(!filho<QLabel>(&semValor, "LabelValorPago")->isVisible());
    tecla(Qt::Key_Escape);
    QCOMPARE(semValor.result(), int(QDialog::Rejected));
}

// cartaoSel shows TfrmCartaoSel modally and returns its choice. Return on the preselected debit
// gives debit in one installment.
void TesteJanelasDinheiroCartao::pelaInteracaoQt() {
    InteracaoPagamentoQt qt;
    auto conducao = ::teste::quandoModal<TfrmCartaoSel>([](TfrmCartaoSel*) {
        tecla(Qt::Key_Return);  // debit preselected: "&Finalizar" has the focus
    });
    const std::optional<CartaoEscolhido> cartao = qt.cartaoSel(TTipoPagamentoCartao::pagCartDebito);
    QVERIFY(conducao->executada);
    QVERIFY(!conducao->forcada);
    QVERIFY(cartao);
    QVERIFY(cartao->debito);
    QCOMPARE(cartao->parcelas, 1);

    // A new lambda drives the second call. Esc leaves cartaoSel with no value.
    conducao = ::teste::quandoModal<TfrmCartaoSel>([](TfrmCartaoSel*) { tecla(Qt::Key_Escape); });
    QVERIFY(!qt.cartaoSel(TTipoPagamentoCartao::pagCartCredito));
    QVERIFY(conducao->executada);
    QVERIFY(!conducao->forcada);
}

QTEST_MAIN(TesteJanelasDinheiroCartao)
#include "tst_janelasdinheirocartao.moc"
