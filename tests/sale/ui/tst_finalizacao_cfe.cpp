// The finish of a sale from the sale screen with the real windows, on the demo store: an
// exchange credit confirmed in its window with the rest by cheque, and a sale whose CF-e is
// issued at once through the SAT simulator.
#include "frame/ui/DirigeModal.h"
#include "payment/ui/TfrmPagamento.h"
#include "payment/ui/TfrmValorPago.h"
#include "sale/TrocaProdutos.h"
#include "sale/ui/TelaBalcao.h"
#include "sale/ui/TfrmSelProdsTroca.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace emissor;
using namespace emissor::teste;

// Each test has a _data slot that fills the motor column read by QFETCH, so each test body runs
// once per row that slot adds.
class TesteFinalizacaoCFe : public QObject {
    Q_OBJECT
private slots:
    void trocaEChequeConfirmados_data() { adicionaMotores(); }
    void trocaEChequeConfirmados();
    void emiteCFeDaVenda_data() { adicionaMotores(); }
    void emiteCFeDaVenda();
};

// An exchange credit of 39,90 (one T-shirt of the demo's sale 9002) and the rest, 2,37, by
// cheque: the confirmation window shows both and "OK" records the two payment lines.
void TesteFinalizacaoCFe::trocaEChequeConfirmados() {
    QFETCH(Motor, motor);
    // The false picks the combo path; the mixed-payment form is not used in this file.
    TelaBalcao tela(motor, false);
    if (!tela.abre()) return;
    // The control key of the demo's sale with nota 9002, whose T-shirt is exchanged below. Empty
    // means the demo store lacks that sale.
    const QString pedido =
        tela.balcao.texto(QStringLiteral("select controle from tabest3a where nota=9002"));
    QVERIFY(!pedido.isEmpty());
    tela.roteiro->esperaOpcao(2);  // by order number
    // The order number is typed with three leading zeros, so the test depends on the lookup
    // accepting a padded number.
    tela.roteiro->esperaTexto(QStringLiteral("000") + pedido);
    // The real exchange dialog runs inside the scripted callback. Row 0 goes down to quantity 1 by
    // F2, row 1 is deleted, and the confirm button is pressed. The callback returns whether the
    // exchange was confirmed.
    tela.dialogos->esperaTroca([&tela](ProdutosTroca& lista) {
        TfrmSelProdsTroca d(lista);
        d.show();
        if (!QTest::qWaitForWindowExposed(&d)) return false;
        auto* grade = d.findChild<QTableView*>(QStringLiteral("Grid"));
        grade->setFocus();
        grade->setCurrentIndex(lista.index(0, 0));
        QTest::keyClick(grade, Qt::Key_F2);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        grade->setCurrentIndex(lista.index(1, 0));
        // The two Yes answers are queued just before the key that raises each box: the first for
        // the deletion, the second for the confirmation.
        tela.roteiro->espera(mrSim);
        QTest::keyClick(grade, Qt::Key_Delete);
        tela.roteiro->espera(mrSim);
        auto* confirmar = d.findChild<QPushButton*>(QStringLiteral("btnConfirmar"));
        confirmar->setFocus();
        QTest::keyClick(confirmar, Qt::Key_Space);
        return d.ConfirmouTroca();
    });
    // F6 opens the exchange, and the queued option, order number and dialog callback are used up
    // inside this call.
    QTest::keyClick(editorVenda(*tela.janela), Qt::Key_F6);
    QCOMPARE(tela.janela->controlador().venda().CreditoTroca, D("39.90"));
    // Waits until the sale editor is back before items are registered on it.
    QTRY_VERIFY(editorVenda(*tela.janela));
    if (!tela.registraItens()) return;

    auto* combo = tela.combo();
    combo->setFocus();
    QTest::keyClicks(combo, QStringLiteral("che"));
    QCOMPARE(combo->currentText(), QStringLiteral("Cheque"));
    QStringList rotulos;
    // When TfrmPagamento opens modally, the callback copies its three labels and then confirms
    // with Return.
    auto conducao = ::teste::quandoModal<TfrmPagamento>([&rotulos](TfrmPagamento* j) {
        for (const char* nome : {"LabelCreditoTroca", "LabelFormaPagto", "LabelValorPago"})
            rotulos << j->findChild<QLabel*>(QLatin1String(nome))->text();
        QTest::keyClick(::teste::alvoTeclado(j), Qt::Key_Return);
    });
    // The two No answers cover the CF-e question and the sale receipt, in that order.
    tela.roteiro->espera(mrNao);
    tela.roteiro->espera(mrNao);
    QTest::keyClick(combo, Qt::Key_F12);
    QVERIFY(conducao->executada);
    QVERIFY(!conducao->forcada);
    // The sale total of 42,27 less the 39,90 credit leaves 2,37 for the cheque.
    QCOMPARE(rotulos, (QStringList{QStringLiteral("R$ 39,90"), QStringLiteral("Cheque:"),
                                   QStringLiteral("R$ 2,37")}));

    const qint64 venda = tela.balcao.ultimaVenda();
    // Each row reads method|amount|change: cheque is method 4 for the 2,37, and the exchange
    // credit takes the 39,90.
    QCOMPARE(pagamentos(tela.balcao, venda),
             (QStringList{QStringLiteral("4|%1|%2").arg(dinheiro("2.37"), dinheiro("0")),
                          QStringLiteral("%1|%2|%3")
                              .arg(formasRecebimento().LkRecebTroca)
                              .arg(dinheiro("39.90"), dinheiro("0"))}));
    QCOMPARE(tela.janela->controlador().itens().quantidade(), 0);
    // The credit is cleared after the finish, so the next sale starts without it.
    QCOMPARE(tela.janela->controlador().venda().CreditoTroca, Dinheiro());
    tela.fecha();
}

// Cash for the exact amount, then "Yes" to the CF-e: the simulator signs it, TabCFe holds it
// and the order carries its number; no extract is asked to print.
void TesteFinalizacaoCFe::emiteCFeDaVenda() {
    QFETCH(Motor, motor);
    // Declared before the screen, so it is destroyed after it.
    RoteiroFiscalInstalado fiscal;
    TelaBalcao tela(motor, false);
    if (!tela.abre()) return;
    if (!tela.registraItens()) return;
    auto* combo = tela.combo();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_P);
    auto conducao = ::teste::quandoModal<TfrmValorPago>([](TfrmValorPago* j) {
        QTest::keyClick(::teste::alvoTeclado(j), Qt::Key_Return);  // the amount as offered
        QTest::keyClick(::teste::alvoTeclado(j), Qt::Key_Return);
    });
    // Yes to the CF-e question, OK to the issued box, and no destination for the extract; all are
    // used inside the F12 below.
    tela.roteiro->espera(mrSim);  // the CF-e now
    tela.roteiro->espera(mrOk);   // issued
    fiscal->esperaExtrato(DestinoExtrato::Nenhum);
    QTest::keyClick(combo, Qt::Key_F12);
    QVERIFY(conducao->executada);
    QVERIFY(!conducao->forcada);
    // Every queued answer must have been used; on failure the message lists the box texts shown.
    QVERIFY2(tela.roteiro->verificaSemPendencias(),
             qPrintable(textos(*tela.roteiro).join(QLatin1Char('\n'))));
    QVERIFY(fiscal->verificaSemPendencias());
    const qint64 venda = tela.balcao.ultimaVenda();
    QVERIFY(tela.roteiro->caixas().value(0).texto.startsWith(
        QStringLiteral("Venda concluída. Nº do pedido: %1\r\r").arg(venda)));
    QCOMPARE(tela.roteiro->caixas().value(1).titulo,
             QStringLiteral("CF-e transmitido com sucesso"));

    const QSqlRecord cfe = tela.balcao.loja->registro(
        QStringLiteral("select numero, CHAVE, XML from TabCFe where LkEst3a=%1").arg(venda));
    QVERIFY(!cfe.isEmpty());
    const int numero = cfe.value(0).toInt();
    QVERIFY(numero > 0);
    // The CF-e access key must be 44 characters long.
    QCOMPARE(cfe.value(1).toString().size(), 44);
    QVERIFY(cfe.value(2).toString().contains(QStringLiteral("<Signature")));
    QVERIFY(cfe.value(2).toString().contains(QStringLiteral("<vCFe>42.27</vCFe>")));
    const QSqlRecord p = tela.balcao.loja->registro(
        QStringLiteral("select nota, NumCF, TipoDoc from tabest3a where controle=%1").arg(venda));
    QCOMPARE(p.value(0).toInt(), numero);
    QCOMPARE(p.value(1).toInt(), numero);
    // The stored type is compared after trimming, so any padding in the value does not matter.
    QCOMPARE(p.value(2).toString().trimmed(), QStringLiteral("CE"));
    QCOMPARE(tela.janela->controlador().itens().quantidade(), 0);
    tela.fecha();
}

QTEST_MAIN(TesteFinalizacaoCFe)
#include "tst_finalizacao_cfe.moc"
