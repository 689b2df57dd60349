// The payment interaction: with nobody at the checkout every dialog goes back without a
// payment and says so in the log; the scripted fake answers in order and reports a dialog
// nobody expected.
#include "payment/InteracaoPagamento.h"
#include "support/LogTeste.h"
#include "support/payment/DinheiroTeste.h"
#include "support/payment/InteracaoPagamentoRoteiro.h"

#include <QTest>

using namespace emissor;
using namespace emissor::teste;

class TesteInteracaoPagamento : public QObject {
    Q_OBJECT

private slots:
    void semOperadorNadaEPago();
    void roteiroResponde();
};

// With no script installed, every dialog answers without a payment: Voltar with no lines,
// unconfirmed cash, no card and no confirmation. The four calls must each log the "nenhum
// pagamento registrado" message once.
void TesteInteracaoPagamento::semOperadorNadaEPago() {
    LogTeste log;
    QVERIFY(log.valido());
    InteracaoPagamento padrao;
    PedidoPagamentoMisto misto;
    // 100'00 centavos is R$ 100,00.
    misto.ValorTotal = Dinheiro::deCentavos(100'00);
    const RespostaPagamentoMisto r = padrao.pagamentoMisto(misto);
    QCOMPARE(r.resultado, ResultadoMisto::Voltar);
    QVERIFY(r.pagamento.linhas.isEmpty());
    QVERIFY(!padrao.valorPago({}).DinheiroConfirmado);
    QVERIFY(!padrao.cartaoSel(TTipoPagamentoCartao::pagCartCredito));
    QVERIFY(!padrao.confirmaPagamento({}));
    QCOMPARE(log.mensagens().filter(QStringLiteral("nenhum pagamento registrado")).size(), 4);
}

// With RoteiroPagamentoInstalado in scope, interacaoPagamento() answers from the script's queues
// in the order they were filled, one queue per kind of dialog.
void TesteInteracaoPagamento::roteiroResponde() {
    RoteiroPagamentoInstalado roteiro;
    DinheiroEscolhido dinheiro;
    dinheiro.DinheiroConfirmado = true;
    dinheiro.ValorPagoDinheiro = Dinheiro::deCentavos(50'00);
    roteiro->esperaValorPago(dinheiro);
    roteiro->esperaCartao(CartaoEscolhido{3, false});

    const DinheiroEscolhido d = interacaoPagamento().valorPago({});
    QVERIFY(d.DinheiroConfirmado);
    QCOMPARE(d.ValorPagoDinheiro, Dinheiro::deCentavos(50'00));
    QCOMPARE(interacaoPagamento().cartaoSel(TTipoPagamentoCartao::pagCartNaoDefinido)->parcelas, 3);
    // The fake also records the card type each cardSel request asked for.
    QCOMPARE(roteiro->pedidosCartao(),
             QList<TTipoPagamentoCartao>{TTipoPagamentoCartao::pagCartNaoDefinido});
    QVERIFY(roteiro->verificaSemPendencias());

    QVERIFY(!interacaoPagamento().confirmaPagamento({}));  // nothing queued
    // The unexpected dialog is counted as one failure, which makes verificaSemPendencias report
    // false.
    QCOMPARE(roteiro->falhas().size(), 1);
    QVERIFY(!roteiro->verificaSemPendencias());
}

QTEST_GUILESS_MAIN(TesteInteracaoPagamento)
#include "tst_interacaopagamento.moc"
