// PIX sales and the cancellation of a card sale with its receipt, through the real binding
// against the payment-library simulator.
#include "support/tef/BancadaTEF.h"
#include "tef/CapturaTEF.h"
#include "tef/PendentesTEF.h"

#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {
// Digits only, without punctuation.
const QString kCNPJ = QStringLiteral("11222333000181");
}

class TstTefPixCancelamento : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(QFile::exists(TEFSIM_BIBLIOTECA), TEFSIM_BIBLIOTECA); }

    void pix_data() {
        QTest::addColumn<QString>("cenario");
        QTest::addColumn<bool>("aprovado");
        QTest::newRow("pago") << "" << true;
        // The simulator lets the QR code expire, so the sale is declined.
        QTest::newRow("expirado") << "pix=expira\n" << false;
    }
    void pix() {
        QFETCH(QString, cenario);
        QFETCH(bool, aprovado);
        BancadaTEF b(QStringLiteral(TEFSIM_BIBLIOTECA));
        b.cenario(cenario);
        // Both rows answer yes to the prompt about the customer's bank app; an unused or missing
        // answer would fail verificaSemPendencias.
        b.roteiro->esperaAppPIX(true);
        RetornoTEF r = CapturaPIX(kCNPJ, Dinheiro::deCentavos(2590), b.config);
        QCOMPARE(r.aprovado(), aprovado);
        // Exactly one QR text is shown, whether the payment is made or expires.
        QCOMPARE(b.roteiro->qrCodes().size(), 1);
        QVERIFY(!b.roteiro->qrCodes()[0].isEmpty());
        QVERIFY(
            b.roteiro->mensagens().contains(QStringLiteral("Aguardando cliente fazer o PIX...")));
        QVERIFY(b.roteiro->mensagens().contains(aprovado
                                                    ? QStringLiteral("Transação autorizada")
                                                    : QStringLiteral("Pagamento não autorizado")));
        if (aprovado) {
            // The PIX reference must not contain a hyphen.
            QVERIFY(!r.lista[RetornoTEF::Referencia].contains(QLatin1Char('-')));
            QVERIFY(ConfirmaTransacaoTEF(r, b.config).ok());
            QVERIFY(b.transacoesSimulador().contains(QStringLiteral("CONFIRMADA")));
        }
        // After confirmation or expiry nothing is left pending.
        QVERIFY(listaPendentes(b.config.pastaTEF).isEmpty());
        QVERIFY(b.roteiro->verificaSemPendencias());
    }

    void pixRecusadoPeloOperador() {
        BancadaTEF b(QStringLiteral(TEFSIM_BIBLIOTECA));
        // Declining the app prompt stops before any transaction reaches the simulator.
        b.roteiro->esperaAppPIX(false);
        const RetornoTEF r = CapturaPIX(kCNPJ, Dinheiro::deCentavos(100), b.config);
        QVERIFY(!r.aprovado());
        QVERIFY(b.transacoesSimulador().isEmpty());
        QVERIFY(b.roteiro->verificaSemPendencias());
    }

    // A confirmed sale is voided; the receipt comes back, and the last one can be reprinted.
    void cancelamentoEReimpressao() {
        BancadaTEF b(QStringLiteral(TEFSIM_BIBLIOTECA));
        RetornoTEF venda =
            CapturaCartao(1, false, kCNPJ, Dinheiro::deCentavos(4500), true, b.config);
        QVERIFY(venda.aprovado());
        QVERIFY(ConfirmaTransacaoTEF(venda, b.config).ok());
        // The void is identified by the sale's reference, date and amount, here the same 4500
        // cents.
        const RetornoTEF c = CancelamentoTEF(venda.lista[RetornoTEF::Referencia], kCNPJ, venda.data,
                                             Dinheiro::deCentavos(4500), b.config);
        QVERIFY(c.cancelamentoAutorizado);
        QVERIFY(!c.lista[RetornoTEF::Comprovante].isEmpty());
        QVERIFY(
            b.transacoesSimulador().contains(QStringLiteral("| CANCELAMENTO | 4500 | CONFIRMADA")));
        QVERIFY(b.roteiro->mensagens().contains(QStringLiteral("Cancelamento autorizado")));
        // Reprinting returns the last receipt, which is now the void's, not the sale's.
        QCOMPARE(ReimpressaoTEF(kCNPJ, b.config), c.lista[RetornoTEF::Comprovante]);
    }

    // A void of a sale the network does not know is not authorised, whatever it answers.
    void cancelamentoDesconhecidoRecusado() {
        BancadaTEF b(QStringLiteral(TEFSIM_BIBLIOTECA));
        // Reference 999999 is unknown to the simulator.
        const RetornoTEF c = CancelamentoTEF(QStringLiteral("999999"), kCNPJ, QDate::currentDate(),
                                             Dinheiro::deCentavos(100), b.config);
        QVERIFY(!c.cancelamentoAutorizado);
        QVERIFY(c.lista[RetornoTEF::Comprovante].isEmpty());
        QVERIFY(b.roteiro->mensagens().contains(QStringLiteral("Cancelamento não autorizado")));
    }

    // Undoing an already confirmed payment (the second card line failed) is a void.
    void desfazConfirmadaPorEstorno() {
        BancadaTEF b(QStringLiteral(TEFSIM_BIBLIOTECA));
        RetornoTEF venda =
            CapturaCartao(1, false, kCNPJ, Dinheiro::deCentavos(3000), true, b.config);
        QVERIFY(ConfirmaTransacaoTEF(venda, b.config).ok());
        // Once the sale is confirmed it can no longer be undone as such; it becomes a CANCELAMENTO
        // of the same 3000 cents.
        QVERIFY(DesfazTransacaoTEF(venda, b.config).ok());
        QVERIFY(
            b.transacoesSimulador().contains(QStringLiteral("| CANCELAMENTO | 3000 | CONFIRMADA")));
    }
};

QTEST_GUILESS_MAIN(TstTefPixCancelamento)
#include "tst_tefpixcancelamento.moc"
