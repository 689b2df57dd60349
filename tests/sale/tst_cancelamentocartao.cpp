// The cashier's void of a card payment recorded by a sale, and the reprint of the last card
// receipt, on both engines through the real binding against the payment-library simulator.
#include "sale/BalcaoFinalizacao.h"
#include "sale/CancelamentoCartaoVenda.h"
#include "tef/CapturaTEF.h"

#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

const QString kConfirma =
    QStringLiteral("Confirma o cancelamento da transação de cartão de R$ 30,00 do pedido %1?");
const QString kNadaACancelar = QStringLiteral("Não há transação de cartão para cancelar.");
const QString kVoid = QStringLiteral("| CANCELAMENTO | 3000 | CONFIRMADA");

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
    void aposCancelarCFeOfereceOPagamento_data() { adicionaMotores(); }
    void aposCancelarCFeOfereceOPagamento();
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
    QVERIFY(CancelaTransacaoCartao(*b.banco, b.config));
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
    QVERIFY(!CancelaTransacaoCartao(*b.banco, b.config));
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
    QVERIFY(!CancelaTransacaoCartao(*b.banco, b.config));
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
    QVERIFY(!CancelaTransacaoCartao(*b.banco, b.config));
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

// Without the library the store's own terminal voids and reprints: the program says so.
void TesteCancelamentoCartao::semTEFNaoOperaOCartao() {
    Balcao b(Motor::Sqlite, 0);
    b.caixas->espera(mrOk);
    b.caixas->espera(mrOk);
    QVERIFY(!CancelaTransacaoCartao(*b.banco, b.config));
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
    OfereceCancelamentoCartaoDoPedido(*b.banco, b.config, pedido);
    QVERIFY(b.caixas->caixas().at(6).texto.startsWith(
        QStringLiteral("O pedido %1 foi pago com cartão pelo TEF.").arg(pedido)));
    QCOMPARE(b.caixas->pedidosSelOpcao().at(0).opcoes.size(), 1);
    QCOMPARE(linhas(*b.banco,
                    QStringLiteral("select LkEst3a from TabCar1 where Cancelado is not null"), "i"),
             QStringList{QString::number(pedido)});

    // Nothing left to void for that order: no question at all.
    OfereceCancelamentoCartaoDoPedido(*b.banco, b.config, pedido);
    QCOMPARE(b.caixas->caixas().size(), 9);
    QVERIFY(b.caixas->verificaSemPendencias());
}

QTEST_GUILESS_MAIN(TesteCancelamentoCartao)
#include "tst_cancelamentocartao.moc"
