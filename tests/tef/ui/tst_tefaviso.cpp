// The waiting window offscreen with the worker running against the simulator: the acquirer
// window asked from the worker, the PIX QR code shown with Enter, Cancel pressed mid-payment.
#include "support/InteracaoRoteiro.h"
#include "support/tef/BancadaTEF.h"
#include "tef/CapturaTEF.h"
#include "tef/ui/InteracaoTEFQt.h"
#include "tef/ui/TfrmAviso.h"
#include "tef/ui/TfrmQRCode.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace emissor;
using namespace emissor::teste;

namespace {
// Returns the first visible top-level widget with that object name, or null when none is showing.
QWidget* janelaVisivel(const QString& nome) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == nome && w->isVisible()) return w;
    return nullptr;
}

// Runs `passo` every few milliseconds while the operation's modal windows are open.
class Operador {
public:
    // The timer fires every 5 ms through the event loop the modal windows run while the capture
    // call blocks this test; destroying the Operador at the end of the test stops it.
    explicit Operador(std::function<void()> passo) {
        QObject::connect(&m_timer, &QTimer::timeout, std::move(passo));
        m_timer.start(5);
    }

private:
    QTimer m_timer;
};
}  // namespace

class TstTefAviso : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY2(QFile::exists(TEFSIM_BIBLIOTECA), TEFSIM_BIBLIOTECA);
        // With no delay the buttons are due at once, so the tests need not wait for them.
        TfrmAviso::intervaloBotoes = 0;
    }

    void adquirenteEscolhidoNaJanela() {
        BancadaTEF b(QStringLiteral(TEFSIM_BIBLIOTECA));
        // Replaces the scripted interaction from BancadaTEF with the real windows; cleanup
        // uninstalls it after each test.
        instalaInteracaoTEF(std::make_shared<InteracaoTEFQt>());
        b.cenario(QStringLiteral("adquirentes=REDE:11,CIELO:22\n"));
        bool escolhida = false;
        Operador operador([&] {
            QWidget* sel = janelaVisivel(QStringLiteral("frmSelAdquirente"));
            // The timer keeps firing, so the flag makes the choice happen only once.
            if (!sel || escolhida) return;
            escolhida = true;
            auto* combo = sel->findChild<QComboBox*>(QStringLiteral("ComboAdquirentes"));
            combo->setFocus();
            // Two Down presses end on CIELO, as the stored acquirer name checks.
            QTest::keyClick(combo, Qt::Key_Down);
            QTest::keyClick(combo, Qt::Key_Down);
            QTest::keyClick(sel->findChild<QPushButton*>(QStringLiteral("btnContinuar")),
                            Qt::Key_Space);
        });
        RetornoTEF r = CapturaCartao(1, false, QStringLiteral("11222333000181"),
                                     Dinheiro::deCentavos(1500), false, b.config);
        QVERIFY(escolhida);
        QVERIFY(r.aprovado());
        QCOMPARE(b.ini(QStringLiteral("GERAL"), QStringLiteral("CartaoNomeAdquirente")),
                 QStringLiteral("CIELO"));
        QVERIFY(ConfirmaTransacaoTEF(r, b.config).ok());
    }

    // The customer has not paid yet: Enter shows the QR code, then the cashier cancels.
    void pixQRCodeECancelamento() {
        BancadaTEF b(QStringLiteral(TEFSIM_BIBLIOTECA));
        // A short polling interval keeps the PIX wait loop turning fast in the test.
        b.config.tempos.intervaloConsulta = std::chrono::milliseconds(5);
        instalaInteracaoTEF(std::make_shared<InteracaoTEFQt>());
        RoteiroInstalado caixas;
        caixas->espera(mrOk);  // the customer opened the bank's app
        b.cenario(QStringLiteral("esperasPix=1000000\n"));
        QImage qr;
        bool cancelou = false;
        Operador operador([&] {
            QWidget* aviso = janelaVisivel(QStringLiteral("frmAviso"));
            if (!aviso || cancelou) return;
            auto* botaoQR = aviso->findChild<QPushButton*>(QStringLiteral("btnQRCODE"));
            // First phase: wait until the QR button is visible and enabled, press Return to open
            // the QR window and keep its image; a later tick then presses Cancel.
            if (qr.isNull()) {
                if (!botaoQR->isVisible() || !botaoQR->isEnabled()) return;
                QTest::keyClick(aviso, Qt::Key_Return);
                if (auto* janelaQR = aviso->findChild<TfrmQRCode*>()) qr = janelaQR->imagem();
                return;
            }
            cancelou = true;
            QTest::keyClick(aviso->findChild<QPushButton*>(QStringLiteral("btnCancelar")),
                            Qt::Key_Space);
        });
        const RetornoTEF r =
            CapturaPIX(QStringLiteral("11222333000181"), Dinheiro::deCentavos(990), b.config);
        QVERIFY(cancelou);
        QVERIFY(!qr.isNull());
        // The QR image must be square.
        QCOMPARE(qr.width(), qr.height());
        QVERIFY(!r.aprovado());
        QVERIFY(b.logTEF().contains(QStringLiteral("Usuário cancelou captura")));
        // Cancelling must also close the QR window.
        QVERIFY(!janelaVisivel(QStringLiteral("frmQRCode")));
        QVERIFY(!b.transacoesSimulador().contains(QStringLiteral("APROVADA")));
    }

    // A void offers no Cancel button, even once the buttons are due.
    void cancelamentoSemBotaoCancelar() {
        // The sale is made and confirmed with the scripted interaction; the real windows are
        // installed only for the void.
        BancadaTEF b(QStringLiteral(TEFSIM_BIBLIOTECA));
        RetornoTEF venda = CapturaCartao(1, false, QStringLiteral("11222333000181"),
                                         Dinheiro::deCentavos(1200), true, b.config);
        QVERIFY(ConfirmaTransacaoTEF(venda, b.config).ok());
        instalaInteracaoTEF(std::make_shared<InteracaoTEFQt>());
        bool vistoAviso = false, vistoCancelar = false;
        Operador operador([&] {
            QWidget* aviso = janelaVisivel(QStringLiteral("frmAviso"));
            if (!aviso) return;
            vistoAviso = true;
            // Records whether the Cancel button was ever visible on any tick while the window was
            // open.
            if (aviso->findChild<QPushButton*>(QStringLiteral("btnCancelar"))->isVisible())
                vistoCancelar = true;
        });
        const RetornoTEF c =
            CancelamentoTEF(venda.lista[RetornoTEF::Referencia], QStringLiteral("11222333000181"),
                            venda.data, Dinheiro::deCentavos(1200), b.config);
        QVERIFY(c.cancelamentoAutorizado);
        QVERIFY(vistoAviso);
        QVERIFY(!vistoCancelar);
    }

    void cleanup() { instalaInteracaoTEF(nullptr); }
};

// The widgets need a QApplication, unlike the other TEF tests.
QTEST_MAIN(TstTefAviso)
#include "tst_tefaviso.moc"
