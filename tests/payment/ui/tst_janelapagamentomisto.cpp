// The mixed-payment form driven by a cashier's keys: cash with change, cash with the balance
// on the customer's account, the single-payment keys, the amount typing rules, Esc going back
// without changes and a close request without a result refused.
#include "frame/ExibeMensagem.h"
#include "frame/ui/DirigeModal.h"
#include "payment/ui/InteracaoPagamentoQt.h"
#include "payment/ui/TfrmPagamentoMisto.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"
#include "support/payment/DinheiroTeste.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// Codes of the credit and PIX forms in the list that pedido() builds. The tests use them to check
// which line took the total and which form was recorded in LkReceb.
constexpr int kCredito = 3, kPix = 7;

// Turns a literal such as "100" or "112,34" into Dinheiro by dereferencing what deTexto returns,
// so the tests only pass literals that parse.
Dinheiro reais(const char* texto) { return *Dinheiro::deTexto(QString::fromLatin1(texto)); }

// Builds the same request for every test. It has five forms with codes 2, 3, 4, 5 and 7, a total
// of 100, and receivables code 5. formasExtras adds more forms at the end, which the function-key
// cases in pagamentoUnico depend on.
PedidoPagamentoMisto pedido(int formasExtras = 0) {
    PedidoPagamentoMisto p;
    p.formas = {{2, QStringLiteral("Dinheiro")},
                {kCredito, QStringLiteral("Cartão de crédito")},
                {4, QStringLiteral("Cartão de débito")},
                {5, QStringLiteral("A prazo")},
                {kPix, QStringLiteral("PIX")}};
    // Extra form i gets code 20 + i. With formasExtras = 4 the list holds nine forms, and the
    // ninth has code 23, which is the code the "F9 é a nona com 9" row expects.
    for (int i = 0; i < formasExtras; ++i)
        p.formas.append({20 + i, QStringLiteral("Outra %1").arg(i)});
    p.ValorTotal = reais("100");
    p.LkRecebPrazo = 5;
    // The lambda returns true on every call, so no test here depends on that check failing.
    p.garanteCliente = [] { return true; };
    return p;
}

// Sends the key to whichever widget holds the focus right now. Each step therefore follows the
// focus the window itself moved, and a focus in the wrong place sends the key elsewhere, which
// makes the later checks fail.
void tecla(int k, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), mod);
}

void digita(const QString& texto) { QTest::keyClicks(QApplication::focusWidget(), texto); }

}  // namespace

// init and cleanup run around each slot, and each slot opens a fresh window through abre, so no
// typed value carries over from one test to the next.
class TesteJanelaPagamentoMisto : public QObject {
    Q_OBJECT
    std::unique_ptr<LogTeste> m_log;
    // Holds the scripted answers for message boxes. espera queues an answer before the key that
    // raises the box, caixas records the boxes shown, and cleanup requires that nothing is left
    // pending.
    std::unique_ptr<RoteiroInstalado> m_roteiro;
    // The test owns the window so its result and resposta can still be read after it has closed;
    // cleanup destroys it.
    std::unique_ptr<TfrmPagamentoMisto> m_janela;

    // Looks a control up by its objectName and returns null when no child has that name.
    template <class T>
    T* controle(const char* nome) {
        return m_janela->findChild<T*>(QLatin1String(nome));
    }
    bool abre(const PedidoPagamentoMisto& p);

private slots:
    void init();
    void cleanup();
    void dinheiroComTroco();
    void dinheiroEContasAReceber();
    void pagamentoUnico_data();
    void pagamentoUnico();
    void digitacaoDoValor();
    void saldoZeradoFocaFinalizar();
    void escVoltaSemMudancas();
    void fecharSemResultadoRecusado();
    void pelaInteracaoQt();
};

void TesteJanelaPagamentoMisto::init() {
    m_log = std::make_unique<LogTeste>();
    QVERIFY(m_log->valido());
    m_roteiro = std::make_unique<RoteiroInstalado>();
}

// The window is destroyed before the script is checked. An answer queued with espera that was
// never consumed fails the test here.
void TesteJanelaPagamentoMisto::cleanup() {
    m_janela.reset();
    QVERIFY((*m_roteiro)->verificaSemPendencias());
    m_roteiro.reset();
    m_log.reset();
}

// Returns true only when the window became active with the focus on the first amount field,
// valor0. Every test starts typing straight into that field.
bool TesteJanelaPagamentoMisto::abre(const PedidoPagamentoMisto& p) {
    m_janela = std::make_unique<TfrmPagamentoMisto>(p);
    m_janela->show();
    m_janela->activateWindow();
    return QTest::qWaitForWindowActive(m_janela.get()) &&
           QApplication::focusWidget() == controle<QLineEdit>("valor0");
}

// Typing 150 against a total of 100 gives 50 of change. The form then shows the change label in
// place of the amount still to pay.
void TesteJanelaPagamentoMisto::dinheiroComTroco() {
    QVERIFY(abre(pedido()));
    QVERIFY(m_log->mensagens().contains(QStringLiteral("Tela de pagamento ativada")));
    QCOMPARE(controle<QLabel>("LabelFaltaPagar")->text(), QStringLiteral("R$ 100,00"));
    digita(QStringLiteral("150"));
    tecla(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), controle<QLineEdit>("valor1"));
    QCOMPARE(controle<QLineEdit>("valor0")->text(), QStringLiteral("R$ 150,00"));
    QVERIFY(controle<QLabel>("LabelTroco")->isVisible());
    QVERIFY(!controle<QLabel>("LabelFaltaPagar")->isVisible());
    QCOMPARE(controle<QLabel>("LabelTroco")->text(), QStringLiteral("R$ 50,00"));
    QCOMPARE(controle<QLabel>("LabelTituloFaltaPagar_Troco")->text(),
             QStringLiteral("Troco em dinheiro"));
    QCOMPARE(controle<QLabel>("SB_Total1")->text(), QStringLiteral(" Total pago: R$ 150,00"));

    (*m_roteiro)->espera(mrSim);
    tecla(Qt::Key_F12);
    QCOMPARE((*m_roteiro)->caixas().last().texto, QStringLiteral("Deseja finalizar?"));
    QVERIFY(!m_janela->isVisible());
    QCOMPARE(m_janela->result(), int(QDialog::Accepted));
    const RespostaPagamentoMisto r = m_janela->resposta();
    QCOMPARE(r.resultado, ResultadoMisto::Finalizar);
    // A single cash line holding the whole 150 is recorded. Change is 150 − 100 = 50, and cash
    // (code 2) goes into LkReceb.
    QCOMPARE(r.pagamento.linhas, (QList<LinhaEscolhida>{{2, reais("150")}}));
    QCOMPARE(r.pagamento.ValorTroco, reais("50"));
    QCOMPARE(r.pagamento.LkReceb, 2);
}

// Pays 30 of the 100 in cash and puts the rest on the customer's account. Ticking ChkLancaCr moves
// the focus to btnOK, and Return finishes the sale.
void TesteJanelaPagamentoMisto::dinheiroEContasAReceber() {
    QVERIFY(abre(pedido()));
    digita(QStringLiteral("30"));
    tecla(Qt::Key_Up);  // leaving the grid with a balance goes to the receivables box
    auto* chk = controle<QCheckBox>("ChkLancaCr");
    QVERIFY(chk->isVisible());
    QCOMPARE(QApplication::focusWidget(), chk);
    tecla(Qt::Key_Space);
    QVERIFY(chk->isChecked());
    QCOMPARE(QApplication::focusWidget(), controle<QPushButton>("btnOK"));
    tecla(Qt::Key_Return);
    QVERIFY(!m_janela->isVisible());
    const RespostaPagamentoMisto r = m_janela->resposta();
    QCOMPARE(r.resultado, ResultadoMisto::Finalizar);
    QCOMPARE(r.pagamento.linhas, (QList<LinhaEscolhida>{{2, reais("30")}}));
    QVERIFY(r.pagamento.ChkLancaCr);
    // SaldoAPagar is 100 − 30 = 70, and ValorTroco stays at its default because nothing was
    // overpaid.
    QCOMPARE(r.pagamento.SaldoAPagar, reais("70"));
    QCOMPARE(r.pagamento.ValorTroco, Dinheiro());
    QCOMPARE(r.pagamento.LkReceb, 2);
}

// F1, F2 and F5 pick the first, second and fifth forms (codes 2, 3 and 7). With five forms, F9 is
// Cancel; with four extras, F9 picks the ninth form (code 23). The tooltip check in pagamentoUnico
// ties " (F9)" on btnCancel to extras == 0.
void TesteJanelaPagamentoMisto::pagamentoUnico_data() {
    QTest::addColumn<int>("extras");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<int>("controle");  // the line that took the total, 0 none
    QTest::newRow("F1 dinheiro") << 0 << int(Qt::Key_F1) << int(ResultadoMisto::Finalizar) << 2;
    QTest::newRow("F2 crédito") << 0 << int(Qt::Key_F2) << int(ResultadoMisto::Finalizar)
                                << kCredito;
    QTest::newRow("F5 PIX") << 0 << int(Qt::Key_F5) << int(ResultadoMisto::Finalizar) << kPix;
    QTest::newRow("F9 cancela com até 8")
        << 0 << int(Qt::Key_F9) << int(ResultadoMisto::Cancelar) << 0;
    QTest::newRow("F9 é a nona com 9")
        << 4 << int(Qt::Key_F9) << int(ResultadoMisto::Finalizar) << 23;
}

// The local names tecla and controle hide the helper function and the member template. That is why
// the calls below are written ::tecla and this->controle.
void TesteJanelaPagamentoMisto::pagamentoUnico() {
    QFETCH(int, extras);
    QFETCH(int, tecla);
    QFETCH(int, resultado);
    QFETCH(int, controle);
    QVERIFY(abre(pedido(extras)));
    QCOMPARE(this->controle<QPushButton>("btnCancel")->toolTip().endsWith(QStringLiteral(" (F9)")),
             extras == 0);
    ::tecla(tecla);
    // When the key leaves the window open, the whole total must already be on one line: the focus
    // is on btnOK and nothing is left to pay, so Return finishes. Either way, the window must end
    // up closed.
    if (m_janela->isVisible()) {
        QCOMPARE(QApplication::focusWidget(), this->controle<QPushButton>("btnOK"));
        QVERIFY(!this->controle<QLabel>("LabelFaltaPagar")->isVisible());
        ::tecla(Qt::Key_Return);
    }
    QVERIFY(!m_janela->isVisible());
    const RespostaPagamentoMisto r = m_janela->resposta();
    QCOMPARE(int(r.resultado), resultado);
    // A value of 0 in the controle column means no line is expected, as with the cancel row, whose
    // linhas must be empty.
    if (controle)
        QCOMPARE(r.pagamento.linhas, (QList<LinhaEscolhida>{{controle, reais("100")}}));
    else
        QVERIFY(r.pagamento.linhas.isEmpty());
}

// In "12.345a" the dot is accepted as the decimal separator and shown as a comma. The third
// decimal and the letter are refused, which leaves "12,34".
void TesteJanelaPagamentoMisto::digitacaoDoValor() {
    QVERIFY(abre(pedido()));
    digita(QStringLiteral("12.345a"));
    QCOMPARE(controle<QLineEdit>("valor0")->text(), QStringLiteral("12,34"));
    tecla(Qt::Key_Home);  // the whole text selected: the caret goes to the start
    // The caret is now at position 0, so the "1" goes before "12". The comma is then dropped,
    // which gives "112,34".
    tecla(Qt::Key_Home);
    digita(QStringLiteral("1,"));  // a second separator is refused
    QCOMPARE(controle<QLineEdit>("valor0")->text(), QStringLiteral("112,34"));
    tecla(Qt::Key_Return);
    QCOMPARE(m_janela->regras().GetValor(2), reais("112,34"));
    QVERIFY(!controle<QLabel>("LabelFaltaPagar")->isVisible());
    // 112,34 paid against 100 leaves 12,34 of change, and the amount still to pay is hidden.
    QCOMPARE(controle<QLabel>("LabelTroco")->text(), QStringLiteral("R$ 12,34"));
}

// 60 + 40 brings the balance to zero and sends the focus to btnOK once. After that, Return and
// Down move row by row until the grid is left.
void TesteJanelaPagamentoMisto::saldoZeradoFocaFinalizar() {
    QVERIFY(abre(pedido()));
    digita(QStringLiteral("60"));
    tecla(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), controle<QLineEdit>("valor1"));
    digita(QStringLiteral("40"));
    tecla(Qt::Key_Return);  // the balance reaches zero: "&Finalizar" once
    QCOMPARE(QApplication::focusWidget(), controle<QPushButton>("btnOK"));
    QTest::mouseClick(controle<QLineEdit>("valor2"), Qt::LeftButton);
    tecla(Qt::Key_Return);  // still zero: the rows go on
    QCOMPARE(QApplication::focusWidget(), controle<QLineEdit>("valor3"));
    tecla(Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), controle<QLineEdit>("valor4"));
    tecla(Qt::Key_Down);  // leaving the grid with nothing left to pay
    QCOMPARE(QApplication::focusWidget(), controle<QPushButton>("btnOK"));
    tecla(Qt::Key_Return);
    // Only the rows that hold an amount are returned, in row order: cash in valor0, then credit in
    // valor1.
    QCOMPARE(m_janela->resposta().pagamento.linhas,
             (QList<LinhaEscolhida>{{2, reais("60")}, {kCredito, reais("40")}}));
}

// The 30 typed in is discarded. Esc sets the exact result code checked below, resultado is Voltar,
// and no line or LkReceb is recorded.
void TesteJanelaPagamentoMisto::escVoltaSemMudancas() {
    QVERIFY(abre(pedido()));
    digita(QStringLiteral("30"));
    tecla(Qt::Key_Escape);
    QVERIFY(!m_janela->isVisible());
    QCOMPARE(m_janela->result(), 4);
    const RespostaPagamentoMisto r = m_janela->resposta();
    QCOMPARE(r.resultado, ResultadoMisto::Voltar);
    QVERIFY(r.pagamento.linhas.isEmpty());
    QCOMPARE(r.pagamento.LkReceb, 0);
}

// close() and reject() both leave the window open. Only Alt+C, through the "&Cancelar" mnemonic,
// closes it.
void TesteJanelaPagamentoMisto::fecharSemResultadoRecusado() {
    QVERIFY(abre(pedido()));
    QVERIFY(!m_janela->close());
    QVERIFY(m_janela->isVisible());
    m_janela->reject();
    QVERIFY(m_janela->isVisible());
    tecla(Qt::Key_C, Qt::AltModifier);  // "&Cancelar"
    // QTRY_VERIFY polls while processing events, so a close that lands after the key's handler
    // returns still passes.
    QTRY_VERIFY(!m_janela->isVisible());
    QCOMPARE(m_janela->resposta().resultado, ResultadoMisto::Cancelar);
}

// quandoModal runs the lambda once a TfrmPagamentoMisto is shown modally. F2 puts the total on
// credit, and Return finishes the sale.
void TesteJanelaPagamentoMisto::pelaInteracaoQt() {
    InteracaoPagamentoQt qt;
    auto conducao = ::teste::quandoModal<TfrmPagamentoMisto>([](TfrmPagamentoMisto* janela) {
        tecla(Qt::Key_F2);
        tecla(Qt::Key_Return);
        // This window refuses a close without a result: a fault must not hang the test.
        if (janela->isVisible()) tecla(Qt::Key_Escape);
    });
    // pagamentoMisto blocks in the modal loop until the lambda's keys close the window. The checks
    // on executada and forcada then require that the lambda ran and that forcada stayed unset.
    const RespostaPagamentoMisto r = qt.pagamentoMisto(pedido());
    QVERIFY(conducao->executada);
    QVERIFY(!conducao->forcada);
    QCOMPARE(r.resultado, ResultadoMisto::Finalizar);
    QCOMPARE(r.pagamento.LkReceb, kCredito);
    QCOMPARE(r.pagamento.valorDe(kCredito), reais("100"));
}

QTEST_MAIN(TesteJanelaPagamentoMisto)
#include "tst_janelapagamentomisto.moc"
