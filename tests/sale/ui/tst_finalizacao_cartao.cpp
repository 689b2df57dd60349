// A card sale at the counter by keys, with the real card dialog and waiting window over the
// payment-library simulator: charged, recorded, confirmed; then voided from the options menu.
#include "frame/ui/DirigeModal.h"
#include "payment/ui/TfrmCartaoSel.h"
#include "platform/ArquivoIni.h"
#include "sale/ui/TelaBalcao.h"
#include "tef/PastaTEF.h"
#include "tef/ui/InteracaoTEFQt.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

using namespace emissor;
using namespace emissor::teste;

namespace {

void tecla(QWidget* janela, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(::teste::alvoTeclado(janela), Qt::Key(k), m);
}

// The store's TEF folder names the simulator, whose state lives in a folder of the test's;
// the real TEF windows run the operations.
struct TEFNoBalcao {
    QTemporaryDir estado;
    std::shared_ptr<InteracaoTEF> anterior;
    TEFNoBalcao() {
        qputenv("TEFSIM_DIR", estado.path().toUtf8());
        QDir().mkpath(pastaTEFPadrao());
        ArquivoIni(pastaTEFPadrao() + QStringLiteral("TEF.ini"))
            .WriteString(QStringLiteral("GERAL"), QStringLiteral("DLLPayGo"),
                         QStringLiteral(TEFSIM_BIBLIOTECA));
        anterior = instalaInteracaoTEF(std::make_shared<InteracaoTEFQt>());
    }
    ~TEFNoBalcao() {
        instalaInteracaoTEF(anterior);
        qunsetenv("TEFSIM_DIR");
    }
    QString transacoes() const {
        QFile f(estado.filePath(QStringLiteral("transacoes.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
};

// Watches the waiting window from the event loop its modal run turns, keeping every message
// shown; the operation closes the window by itself.
struct AcompanhaAviso {
    QStringList mensagens;
    bool vista = false;
    QTimer relogio;
    AcompanhaAviso() {
        relogio.setInterval(5);
        QObject::connect(&relogio, &QTimer::timeout, [this] {
            QWidget* j = QApplication::activeModalWidget();
            if (!j || j->objectName() != QLatin1String("frmAviso")) return;
            vista = true;
            const QString t = j->findChild<QLabel*>(QStringLiteral("LabelAviso"))->text();
            if (mensagens.isEmpty() || mensagens.last() != t) mensagens << t;
        });
        relogio.start();
    }
};

}  // namespace

class TesteFinalizacaoCartao : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(QFile::exists(TEFSIM_BIBLIOTECA), TEFSIM_BIBLIOTECA); }
    void cartaoPeloTEFECancelamento_data() { adicionaMotores(); }
    void cartaoPeloTEFECancelamento();
};

// "ca" picks the credit card, the finish key, 2 instalments in the card dialog; the waiting window
// runs the simulator to the approval; no receipt, no CF-e. Then "&Opções", the card void, the
// sale's payment chosen and confirmed: voided on the network and marked in the store.
void TesteFinalizacaoCartao::cartaoPeloTEFECancelamento() {
    QFETCH(Motor, motor);
    TelaBalcao tela(motor, false);
    QVERIFY(gravaInteiro(ChaveConfig::Cfg_TEF_Integrador, 1));
    TEFNoBalcao tef;
    if (!tela.abre()) return;
    if (!tela.registraItens()) return;

    QComboBox* combo = tela.combo();
    combo->setFocus();
    QTest::keyClicks(combo, QStringLiteral("ca"));
    const int credito = formasRecebimento().LkRecebCartaoCredito;
    for (int i = 0; i < combo->count() && combo->currentData().toInt() != credito; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentData().toInt(), credito);
    int parcelas = 0;
    auto cartao = ::teste::quandoModal<TfrmCartaoSel>([&parcelas](TfrmCartaoSel* j) {
        tecla(j, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(::teste::alvoTeclado(j), QStringLiteral("2"));
        tecla(j, Qt::Key_Return);  // to "&Finalizar"
        parcelas = j->findChild<QSpinBox*>(QStringLiteral("edtParcelas"))->value();
        tecla(j, Qt::Key_Return);
    });
    auto aviso = std::make_unique<AcompanhaAviso>();
    tela.roteiro->espera(mrNao);  // print the card receipt?
    tela.roteiro->espera(mrNao);  // the CF-e now?
    tela.roteiro->espera(mrNao);  // the sale receipt?
    QTest::keyClick(combo, Qt::Key_F12);
    QVERIFY(cartao->executada);
    QVERIFY(!cartao->forcada);
    QCOMPARE(parcelas, 2);
    QVERIFY(aviso->vista);
    QVERIFY2(aviso->mensagens.contains(QStringLiteral("Transação autorizada")),
             qPrintable(aviso->mensagens.join(u'|')));
    QCOMPARE(tela.roteiro->caixas().value(0).texto,
             QStringLiteral("Deseja imprimir o comprovante de pagamento no cartão?"));
    QVERIFY2(tef.transacoes().contains(QStringLiteral("| VENDA | 4227 | CONFIRMADA")),
             qPrintable(tef.transacoes()));
    const qint64 venda = tela.balcao.ultimaVenda();
    const QVariantMap v{{QStringLiteral("v"), venda}};
    QCOMPARE(
        pagamentos(tela.balcao, venda),
        QStringList{QStringLiteral("%1|%2|%3").arg(credito).arg(dinheiro("42.27"), dinheiro("0"))});
    const QStringList car = linhas(tela.balcao.banco(),
                                   QStringLiteral("select Valor, Parcelas, Autoriza from TabCar1 "
                                                  "where LkEst3a=:v"),
                                   QStringLiteral("dii"), v);
    QCOMPARE(car.size(), 1);
    QVERIFY2(car[0].startsWith(dinheiro("42.27") + QStringLiteral("|2|")), qPrintable(car[0]));
    QCOMPARE(tela.janela->controlador().itens().quantidade(), 0);

    // The void from the options menu: the menu's entry, the sale's payment, Yes, no receipt.
    tela.roteiro->esperaOpcao(5);
    tela.roteiro->esperaOpcao(0);
    tela.roteiro->espera(mrSim);
    tela.roteiro->espera(mrNao);
    aviso = std::make_unique<AcompanhaAviso>();
    auto* opcoes = tela.janela->findChild<QPushButton*>(QStringLiteral("btnOpcoes"));
    opcoes->setFocus();
    QTest::keyClick(opcoes, Qt::Key_Space);
    QVERIFY(aviso->vista);
    QVERIFY2(aviso->mensagens.contains(QStringLiteral("Cancelamento autorizado")),
             qPrintable(aviso->mensagens.join(u'|')));
    const QList<PedidoSelOpcao> menus = tela.roteiro->pedidosSelOpcao();
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus[0].opcoes.value(5), QStringLiteral("Ca&ncelar transação de cartão"));
    QVERIFY(menus[1].opcoes.value(0).startsWith(QStringLiteral("Pedido %1 - ").arg(venda)));
    QVERIFY(tef.transacoes().contains(QStringLiteral("| CANCELAMENTO | 4227 | CONFIRMADA")));
    QCOMPARE(linhas(tela.balcao.banco(),
                    QStringLiteral("select count(*) from TabCar1 where LkEst3a=:v and Cancelado "
                                   "is not null"),
                    QStringLiteral("i"), v),
             QStringList{QStringLiteral("1")});
    tela.fecha();
}

QTEST_MAIN(TesteFinalizacaoCartao)
#include "tst_finalizacao_cartao.moc"
