// The cashier's void of a card payment recorded by a sale, and the reprint of the last card
// receipt, on both engines through the real binding against the payment-library simulator.
#include "sale/BalcaoFinalizacao.h"
#include "sale/CancelamentoCartaoVenda.h"
#include "support/sale/InteracaoVendaRoteiro.h"
#include "tef/CapturaTEF.h"

#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

const QString kConfirma =
    QStringLiteral("Confirma o cancelamento da transação de cartão de R$ 30,00 do pedido %1?");
const QString kNadaACancelar = QStringLiteral("Não há transação de cartão para cancelar.");
const QString kVoid = QStringLiteral("| CANCELAMENTO | 3000 | CONFIRMADA");
// A cashier who may cancel a sale, and so void its payment; and one who may not.
const DireitosVenda kCaixaPodeCancelar{1, false, true, true, 0};
const DireitosVenda kCaixaSemDireito{1, false, true, false, 0};

// A sale of 30,00 on the credit card (or by PIX), recorded and confirmed; answers its order
// number.
qint64 vendeNoCartao(Balcao& b, int lkForma = kCredito) {
    b.linha(1, 3);
    if (lkForma == kPIX) {
        b.tef.roteiro->esperaAppPIX(true);
    } else {
        b.pagamento->esperaCartao(CartaoEscolhido{1, false});
        b.caixas->espera(mrNao);  // card receipt
    }
    b.caixas->espera(mrNao);  // CF-e
    b.caixas->espera(mrNao);  // sale receipt
    FinalizacaoVenda f(*b.banco, b.venda, b.config, b.acoes, b.formas);
    if (f.executa(forma(lkForma)) != DesfechoFinalizacao::Gravada) return 0;
    return f.controle();
}

QString cancelado(Balcao& b) {
    return linhas(*b.banco, QStringLiteral("select Cancelado from TabCar1"), "n").value(0);
}

}  // namespace

class TesteCancelamentoCartao : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(QFile::exists(TEFSIM_BIBLIOTECA), TEFSIM_BIBLIOTECA); }
    void canceladaUmaVezSo_data() { adicionaMotores(); }
    void pixNaoEOferecido_data() { adicionaMotores(); }
    void pixNaoEOferecido();
    void canceladaUmaVezSo();
    void recusaNaoGravaNada_data();
    void recusaNaoGravaNada();
    void reimpressao_data();
    void reimpressao();
    void semTEFNaoOperaOCartao();
    void comprovanteDoCancelamentoNaoImpresso();
    void aposCancelarCFeOfereceOPagamento_data() { adicionaMotores(); }
    void aposCancelarCFeOfereceOPagamento();
    void direitoDeCancelar_data();
    void direitoDeCancelar();
};

// The void runs on the network, the payment is marked, its receipt printed; the payment is
// then no longer offered, so it cannot be voided twice.
void TesteCancelamentoCartao::canceladaUmaVezSo() {
    QFETCH(Motor, motor);
    Balcao b(motor);
    const qint64 pedido = vendeNoCartao(b);
    QVERIFY(pedido > 0);
    // The store as the back-office made it: the mark's column comes with the first void.
    QVERIFY(!b.banco->colunaExiste(QStringLiteral("TabCar1"), QStringLiteral("Cancelado")));
    b.caixas->esperaOpcao(0);
    b.caixas->espera(mrSim);  // confirm
    b.caixas->espera(mrSim);  // print the void's receipt
    QVERIFY(CancelaTransacaoCartao(*b.banco, b.config, kCaixaPodeCancelar));
    const PedidoSelOpcao lista = b.caixas->pedidosSelOpcao().at(0);
    QCOMPARE(lista.opcoes.size(), 1);
    QVERIFY2(lista.opcoes[0].startsWith(QStringLiteral("Pedido %1 - ").arg(pedido)),
             qPrintable(lista.opcoes[0]));
    QVERIFY(lista.opcoes[0].contains(QStringLiteral(" - R$ 30,00 - ")));
    QCOMPARE(b.caixas->caixas().at(3).texto, kConfirma.arg(pedido));
    QVERIFY2(b.tef.transacoesSimulador().contains(kVoid), qPrintable(b.tef.transacoesSimulador()));
    QVERIFY(cancelado(b) != QStringLiteral("null"));
    QCOMPARE(b.tef.roteiro->comprovantes().size(), 1);
    QVERIFY(!b.tef.roteiro->comprovantes()[0].trimmed().isEmpty());

    b.caixas->espera(mrOk);
    QVERIFY(!CancelaTransacaoCartao(*b.banco, b.config, kCaixaPodeCancelar));
    QCOMPARE(b.caixas->caixas().last().texto, kNadaACancelar);
    QCOMPARE(b.tef.transacoesSimulador().count(kVoid), 1);
    QCOMPARE(b.caixas->pedidosSelOpcao().size(), 1);
    QVERIFY(b.caixas->verificaSemPendencias());
    QVERIFY(b.tef.roteiro->verificaSemPendencias());
}

// A PIX payment is recorded by its identifier, which the network's void does not take: it is
// never offered, and nothing reaches the network.
void TesteCancelamentoCartao::pixNaoEOferecido() {
    QFETCH(Motor, motor);
    Balcao b(motor);
    const qint64 pedido = vendeNoCartao(b, kPIX);
    QVERIFY(pedido > 0);
    b.caixas->espera(mrOk);
    QVERIFY(!CancelaTransacaoCartao(*b.banco, b.config, kCaixaPodeCancelar));
    QCOMPARE(b.caixas->caixas().last().texto, kNadaACancelar);
    QVERIFY(b.caixas->pedidosSelOpcao().isEmpty());
    QVERIFY(!b.tef.transacoesSimulador().contains(QStringLiteral("CANCELAMENTO")));
    QVERIFY(b.caixas->verificaSemPendencias());
}

// A void the network refuses (its own refusal, or a reference it does not know) leaves the
// payment as it was, offered again; nothing is printed. No at the question runs nothing.
void TesteCancelamentoCartao::recusaNaoGravaNada_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QString>("caso");
    for (Motor m : motoresDeTeste()) {
        const QByteArray motor = m == Motor::Sqlite ? "sqlite: " : "postgresql: ";
        for (const char* caso : {"rede recusa", "NSU desconhecido", "caixa desiste"})
            QTest::newRow(motor + caso) << m << QString::fromUtf8(caso);
    }
}

void TesteCancelamentoCartao::recusaNaoGravaNada() {
    QFETCH(Motor, motor);
    QFETCH(QString, caso);
    Balcao b(motor);
    const qint64 pedido = vendeNoCartao(b);
    QVERIFY(pedido > 0);
    if (caso == QLatin1String("rede recusa")) b.tef.cenario(QStringLiteral("resultado=recusa\n"));
    if (caso == QLatin1String("NSU desconhecido"))
        b.banco->executa(QStringLiteral("update TabCar1 set Autoriza='999999999'"));
    const bool desiste = caso == QLatin1String("caixa desiste");
    b.caixas->esperaOpcao(0);
    b.caixas->espera(desiste ? mrNao : mrSim);
    if (!desiste) b.caixas->espera(mrOk);
    QVERIFY(!CancelaTransacaoCartao(*b.banco, b.config, kCaixaPodeCancelar));
    if (!desiste)
        QCOMPARE(b.caixas->caixas().last().texto,
                 QStringLiteral("O cancelamento da transação de cartão não foi autorizado."));
    QVERIFY(!b.tef.transacoesSimulador().contains(
        QStringLiteral("| CANCELAMENTO | 3000 | CONFIRMADA")));
    QCOMPARE(cancelado(b), QStringLiteral("null"));
    QVERIFY(b.tef.roteiro->comprovantes().isEmpty());
    QVERIFY(b.caixas->verificaSemPendencias());
}

// The last receipt the network holds is printed; a printer failure is an "ERRO" box.
void TesteCancelamentoCartao::reimpressao_data() {
    QTest::addColumn<bool>("falha");
    QTest::newRow("impresso") << false;
    QTest::newRow("impressora falha") << true;
}

void TesteCancelamentoCartao::reimpressao() {
    QFETCH(bool, falha);
    Balcao b(Motor::Sqlite);
    QVERIFY(vendeNoCartao(b) > 0);
    b.tef.roteiro->falhaImpressao(falha);
    if (falha) b.caixas->espera(mrOk);
    QVERIFY(ReimprimeComprovanteCartao(b.config));
    if (falha) {
        QCOMPARE(b.caixas->caixas().last().titulo, QStringLiteral("ERRO"));
        QCOMPARE(b.caixas->caixas().last().texto,
                 QStringLiteral("Ocorreu um erro ao imprimir o comprovante de pagamento do TEF: o "
                                "comprovante não foi impresso."));
        QVERIFY(b.tef.roteiro->comprovantes().isEmpty());
    } else {
        QCOMPARE(b.tef.roteiro->comprovantes().size(), 1);
        QCOMPARE(b.tef.roteiro->comprovantes()[0],
                 ReimpressaoTEF(b.config.cnpj, b.config.tef).trimmed());
    }
    QVERIFY(b.caixas->verificaSemPendencias());
}

// The void went through and was marked; the printer fails on its receipt: an "ERRO" box that
// names that receipt, and the void still counts.
void TesteCancelamentoCartao::comprovanteDoCancelamentoNaoImpresso() {
    Balcao b(Motor::Sqlite);
    QVERIFY(vendeNoCartao(b) > 0);
    b.tef.roteiro->falhaImpressao(true);
    b.caixas->esperaOpcao(0);
    b.caixas->espera(mrSim);  // confirm
    b.caixas->espera(mrSim);  // print the void's receipt
    b.caixas->espera(mrOk);
    QVERIFY(CancelaTransacaoCartao(*b.banco, b.config, kCaixaPodeCancelar));
    QCOMPARE(b.caixas->caixas().last().titulo, QStringLiteral("ERRO"));
    QCOMPARE(b.caixas->caixas().last().texto,
             QStringLiteral("Ocorreu um erro ao imprimir o comprovante de cancelamento do TEF: o "
                            "comprovante não foi impresso."));
    QVERIFY(cancelado(b) != QStringLiteral("null"));
    QVERIFY(b.tef.roteiro->comprovantes().isEmpty());
    QVERIFY(b.caixas->verificaSemPendencias());
}

// Without the library the store's own terminal voids and reprints: the program says so.
void TesteCancelamentoCartao::semTEFNaoOperaOCartao() {
    Balcao b(Motor::Sqlite, 0);
    b.caixas->espera(mrOk);
    b.caixas->espera(mrOk);
    QVERIFY(!CancelaTransacaoCartao(*b.banco, b.config, kCaixaPodeCancelar));
    QVERIFY(!ReimprimeComprovanteCartao(b.config));
    QVERIFY(b.caixas->caixas().at(0).texto.startsWith(
        QStringLiteral("O TEF não está configurado nesta estação")));
    QVERIFY(b.tef.transacoesSimulador().isEmpty());
    QVERIFY(b.caixas->verificaSemPendencias());
}

// The CF-e of a card sale was cancelled: the cashier is offered that sale's payment only.
void TesteCancelamentoCartao::aposCancelarCFeOfereceOPagamento() {
    QFETCH(Motor, motor);
    Balcao b(motor);
    const qint64 pedido = vendeNoCartao(b);
    QVERIFY(pedido > 0);
    b.venda.itens.limpa();
    QVERIFY(vendeNoCartao(b) > pedido);  // a later sale, not offered
    b.caixas->espera(mrSim);             // also void the payment?
    b.caixas->esperaOpcao(0);
    b.caixas->espera(mrSim);  // confirm
    b.caixas->espera(mrNao);  // no receipt
    OfereceCancelamentoCartaoDoPedido(*b.banco, b.config, kCaixaPodeCancelar, pedido);
    QVERIFY(b.caixas->caixas().at(6).texto.startsWith(
        QStringLiteral("O pedido %1 foi pago com cartão pelo TEF.").arg(pedido)));
    QCOMPARE(b.caixas->pedidosSelOpcao().at(0).opcoes.size(), 1);
    QCOMPARE(linhas(*b.banco,
                    QStringLiteral("select LkEst3a from TabCar1 where Cancelado is not null"), "i"),
             QStringList{QString::number(pedido)});

    // Nothing left to void for that order: no question at all.
    OfereceCancelamentoCartaoDoPedido(*b.banco, b.config, kCaixaPodeCancelar, pedido);
    QCOMPARE(b.caixas->caixas().size(), 9);
    QVERIFY(b.caixas->verificaSemPendencias());
}

// Voiding undoes money taken: only a cashier who may cancel a sale, or a supervisor's
// authorisation, lets it through, on the menu's road and on the one after a CF-e was
// cancelled. Refused, nothing is listed, nothing reaches the network, nothing is marked.
void TesteCancelamentoCartao::direitoDeCancelar_data() {
    QTest::addColumn<bool>("aposCFe");
    QTest::addColumn<bool>("direito");
    QTest::addColumn<int>("supervisor");  // -1: not asked; 0 refuses (or gives up); 1 allows
    for (bool aposCFe : {false, true}) {
        const QByteArray caminho = aposCFe ? "após o CF-e: " : "menu: ";
        QTest::newRow(caminho + "caixa pode") << aposCFe << true << -1;
        QTest::newRow(caminho + "supervisor autoriza") << aposCFe << false << 1;
        QTest::newRow(caminho + "supervisor recusa") << aposCFe << false << 0;
    }
}

void TesteCancelamentoCartao::direitoDeCancelar() {
    QFETCH(bool, aposCFe);
    QFETCH(bool, direito);
    QFETCH(int, supervisor);
    Balcao b(Motor::Sqlite);
    RoteiroVendaInstalado dialogos;
    const qint64 pedido = vendeNoCartao(b);
    QVERIFY(pedido > 0);
    const qsizetype antes = b.caixas->caixas().size();
    if (aposCFe) b.caixas->espera(mrSim);  // also void the payment?
    if (supervisor >= 0) dialogos->esperaAutorizacao(supervisor == 1);
    const bool passa = supervisor != 0;
    if (passa) {
        b.caixas->esperaOpcao(0);
        b.caixas->espera(mrSim);  // confirm
        b.caixas->espera(mrNao);  // no receipt
    } else {
        b.caixas->espera(mrOk);
    }
    const DireitosVenda& direitos = direito ? kCaixaPodeCancelar : kCaixaSemDireito;
    if (aposCFe)
        OfereceCancelamentoCartaoDoPedido(*b.banco, b.config, direitos, pedido);
    else
        QCOMPARE(CancelaTransacaoCartao(*b.banco, b.config, direitos), passa);

    QCOMPARE(dialogos->chamadas(),
             supervisor < 0 ? QStringList{} : QStringList{QStringLiteral("autoriza:2")});
    QCOMPARE(b.tef.transacoesSimulador().count(kVoid), passa ? 1 : 0);
    // Refused from the menu, the store is not even touched: the mark's column is not added.
    const bool coluna =
        b.banco->colunaExiste(QStringLiteral("TabCar1"), QStringLiteral("Cancelado"));
    QCOMPARE(coluna, passa || aposCFe);
    QCOMPARE(coluna && cancelado(b) != QStringLiteral("null"), passa);
    QCOMPARE(b.caixas->pedidosSelOpcao().size(), passa ? 1 : 0);
    if (!passa) {
        QCOMPARE(b.caixas->caixas().size(), antes + (aposCFe ? 2 : 1));
        QCOMPARE(b.caixas->caixas().last().titulo, QStringLiteral("ERRO"));
        QCOMPARE(b.caixas->caixas().last().texto,
                 QStringLiteral("O cancelamento da transação não foi autorizado."));
    }
    QVERIFY(b.caixas->verificaSemPendencias());
    QVERIFY(dialogos->verificaSemPendencias());
}

QTEST_GUILESS_MAIN(TesteCancelamentoCartao)
#include "tst_cancelamentocartao.moc"
