// The finish of a sale from the sale screen, by keys, with the real payment windows, on the
// demo store: cash with change, cash plus the customer's account in instalments, bank billing
// by the combo and cheque through the mixed-payment form.
#include "frame/ui/DirigeModal.h"
#include "payment/ui/TfrmPagamentoMisto.h"
#include "payment/ui/TfrmValorPago.h"
#include "sale/FormatoVenda.h"
#include "sale/ui/TelaBalcao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace emissor;
using namespace emissor::teste;

namespace {

// Keys reach the focused control of the dialog, wherever the application's focus is.
void tecla(QWidget* janela, int k, int vezes = 1) {
    for (int i = 0; i < vezes; ++i) QTest::keyClick(::teste::alvoTeclado(janela), Qt::Key(k));
}

// The row of a payment method in the mixed-payment form (on account has no row: its box does).
int linhaNoMisto(const TfrmPagamentoMisto* j, int controle) {
    const auto& linhas = j->regras().cdsEst7();
    for (int i = 0; i < linhas.size(); ++i)
        if (linhas[i].Controle == controle) return i;
    return -1;
}

// Drives the mixed-payment form; one the keys left open goes back to the sale ("&Voltar"), as
// the form refuses to close without a result and the test would hang.
std::shared_ptr<::teste::Conducao> dirigeMisto(std::function<void(TfrmPagamentoMisto*)> acao,
                                               bool& ficouAberta) {
    ficouAberta = false;
    return ::teste::quandoModal<TfrmPagamentoMisto>([acao, &ficouAberta](TfrmPagamentoMisto* j) {
        // The first amount cell takes the focus (and selects its text) once the form is active.
        if (QTest::qWaitFor([j] { return j->isAncestorOf(QApplication::focusWidget()); })) acao(j);
        ficouAberta = j->isVisible();
        if (ficouAberta) j->findChild<QPushButton*>(QStringLiteral("btnVoltar"))->click();
    });
}

}  // namespace

class TesteFinalizacaoTelas : public QObject {
    Q_OBJECT
private slots:
    void dinheiroComTroco_data() { adicionaMotores(); }
    void dinheiroComTroco();
    void mistoComContasAReceber_data() { adicionaMotores(); }
    void mistoComContasAReceber();
    void formaUnica_data();
    void formaUnica();
};

// "p" picks cash, F12, 100,00 tendered: 57,73 of change; no CF-e, no receipt.
void TesteFinalizacaoTelas::dinheiroComTroco() {
    QFETCH(Motor, motor);
    TelaBalcao tela(motor, false);
    if (!tela.abre()) return;
    const DecimalExato estoque1 = tela.balcao.estoque(1), estoque2 = tela.balcao.estoque(2);
    const qint64 anterior = tela.balcao.ultimaVenda();
    if (!tela.registraItens()) return;

    auto* combo = tela.combo();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_P);
    QCOMPARE(combo->currentData().toInt(), LkRecebDinheiro);
    QString troco;
    auto conducao = ::teste::quandoModal<TfrmValorPago>([&troco](TfrmValorPago* j) {
        QTest::keyClicks(::teste::alvoTeclado(j), QStringLiteral("100"));
        troco = j->findChild<QLabel*>(QStringLiteral("lblValorTroco"))->text();
        QTest::keyClick(::teste::alvoTeclado(j), Qt::Key_Return);  // to "Concluir"
        QTest::keyClick(::teste::alvoTeclado(j), Qt::Key_Return);
    });
    tela.roteiro->espera(mrNao);  // the CF-e
    tela.roteiro->espera(mrNao);  // the sale receipt
    QTest::keyClick(combo, Qt::Key_F12);
    QVERIFY(conducao->executada);
    QVERIFY(!conducao->forcada);
    QCOMPARE(troco, QStringLiteral("R$ 57,73"));

    const qint64 venda = tela.balcao.ultimaVenda();
    QVERIFY(venda > anterior);
    QCOMPARE(textos(*tela.roteiro).value(0),
             QStringLiteral("Venda concluída. Nº do pedido: %1\r\rDeseja emitir Cupom Fiscal "
                            "Eletrônico agora?")
                 .arg(venda));
    QCOMPARE(textos(*tela.roteiro).value(1),
             QStringLiteral("Deseja imprimir o comprovante de venda?"));
    const QVariantMap v{{QStringLiteral("v"), venda}};
    QCOMPARE(linhas(tela.balcao.banco(),
                    QStringLiteral("select LkReceb, LkTipo, LkUser, LkCliente, nota from "
                                   "tabest3a where controle=:v"),
                    QStringLiteral("iiiin"), v),
             QStringList{QStringLiteral("2|2|3|0|null")});
    QCOMPARE(pagamentos(tela.balcao, venda),
             QStringList{QStringLiteral("2|%1|%2").arg(dinheiro("100"), dinheiro("57.73"))});
    QCOMPARE(linhas(tela.balcao.banco(),
                    QStringLiteral("select lkproduto, quantidade from tabest3b where lkest3a=:v "
                                   "order by lkproduto"),
                    QStringLiteral("iq"), v),
             (QStringList{QStringLiteral("1|1.000"), QStringLiteral("2|3.000")}));
    QCOMPARE(linhas(tela.balcao.banco(),
                    QStringLiteral("select valor, operacao, lkcaixa from tabcx1 where lkest3a=:v"),
                    QStringLiteral("dii"), v),
             QStringList{dinheiro("42.27") + QStringLiteral("|C|1")});
    QCOMPARE(tela.balcao.estoque(1), estoque1 - DecimalExato::inteiro(1));
    QCOMPARE(tela.balcao.estoque(2), estoque2 - DecimalExato::inteiro(3));
    QCOMPARE(conta(tela.balcao.banco(),
                   QStringLiteral("tabcr1 where lkest3a=") + QString::number(venda)),
             0);

    // The screen is back to an empty sale, ready for the next code.
    QCOMPARE(tela.janela->controlador().itens().quantidade(), 0);
    QCOMPARE(tela.janela->findChild<QLabel*>(QStringLiteral("lbTotal"))->text(),
             FormataMoeda(Dinheiro()));
    QTRY_VERIFY(editorVenda(*tela.janela));
    tela.fecha();
}

// Mixed mode: 20,00 in cash and the balance of 22,27 on the customer's account in three
// instalments, 30 days apart.
void TesteFinalizacaoTelas::mistoComContasAReceber() {
    QFETCH(Motor, motor);
    TelaBalcao tela(motor, true);
    if (!tela.abre()) return;
    const QString cliente =
        tela.balcao.texto(QStringLiteral("select controle from tabcli where nome=:n"),
                          {{QStringLiteral("n"), QStringLiteral("Construtora Horizonte S/A")}});
    QVERIFY(!cliente.isEmpty());
    if (!tela.registraItens()) return;

    bool marcado = false;
    int dinheiroNaGrade = -1;
    bool ficouAberta = false;
    auto conducao = dirigeMisto(
        [&](TfrmPagamentoMisto* j) {
            dinheiroNaGrade = linhaNoMisto(j, LkRecebDinheiro);
            if (dinheiroNaGrade < 0) return;
            tecla(j, Qt::Key_Down, dinheiroNaGrade);
            QTest::keyClicks(::teste::alvoTeclado(j), QStringLiteral("20"));
            tecla(j, Qt::Key_Up, dinheiroNaGrade + 1);  // out of the grid: to the receivables box
            if (j->focusWidget() != j->findChild<QCheckBox*>(QStringLiteral("ChkLancaCr"))) return;
            tecla(j, Qt::Key_Space);  // the customer is asked for here
            marcado = j->findChild<QCheckBox*>(QStringLiteral("ChkLancaCr"))->isChecked();
            tecla(j, Qt::Key_Return);  // "&Finalizar"
        },
        ficouAberta);
    tela.roteiro->esperaTexto(QString());  // "Localizar cliente": empty goes to the search
    tela.dialogos->esperaCliente(cliente);
    tela.roteiro->esperaTexto(QStringLiteral("3"));
    tela.roteiro->espera(mrNao);
    tela.roteiro->espera(mrNao);
    QTest::keyClick(editorVenda(*tela.janela), Qt::Key_F12);
    QVERIFY(conducao->executada);
    QVERIFY(dinheiroNaGrade >= 0);
    QVERIFY(!ficouAberta);
    QVERIFY(marcado);
    QCOMPARE(tela.roteiro->pedidosTexto().value(0).titulo, QStringLiteral("Localizar cliente"));
    QCOMPARE(tela.roteiro->pedidosTexto().value(1).prompt, QStringLiteral("Número de parcelas"));

    const qint64 venda = tela.balcao.ultimaVenda();
    const QVariantMap v{{QStringLiteral("v"), venda}};
    QCOMPARE(linhas(tela.balcao.banco(),
                    QStringLiteral("select LkReceb, LkTipo, LkCliente from tabest3a where "
                                   "controle=:v"),
                    QStringLiteral("iii"), v),
             QStringList{QStringLiteral("2|3|") + cliente});
    QCOMPARE(pagamentos(tela.balcao, venda),
             (QStringList{QStringLiteral("2|%1|%2").arg(dinheiro("20"), dinheiro("0")),
                          QStringLiteral("5|%1|%2").arg(dinheiro("22.27"), dinheiro("0"))}));
    QCOMPARE(
        linhas(tela.balcao.banco(), QStringLiteral("select valor from tabcx1 where lkest3a=:v"),
               QStringLiteral("d"), v),
        QStringList{dinheiro("20")});
    const QStringList data =
        linhas(tela.balcao.banco(), QStringLiteral("select Data from tabest3a where controle=:v"),
               QStringLiteral("t"), v);
    QCOMPARE(data.size(), 1);
    const QDate dia = QDate::fromString(data[0], Qt::ISODate);
    QStringList esperadas;
    const char* valores[] = {"7.42", "7.42", "7.43"};
    for (int i = 0; i < 3; ++i)
        esperadas << QStringLiteral("0%1/03|%2|Carteira|%3|%4")
                         .arg(i + 1)
                         .arg(dinheiro(valores[i]), cliente,
                              dia.addDays(30 * (i + 1)).toString(Qt::ISODate));
    QCOMPARE(linhas(tela.balcao.banco(),
                    QStringLiteral("select parcela, valor, tipocobra, lkcliente, vencimento "
                                   "from tabcr1 where lkest3a=:v order by parcela"),
                    QStringLiteral("idiit"), v),
             esperadas);
    QCOMPARE(tela.janela->controlador().itens().quantidade(), 0);
    tela.fecha();
}

void TesteFinalizacaoTelas::formaUnica_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<int>("forma");
    QTest::addColumn<bool>("misto");    // through the mixed-payment form, else the combo
    QTest::addColumn<int>("parcelas");  // 0: nothing goes to the receivables
    QTest::addColumn<int>("tipo");      // tabest3a.LkTipo: 3 on credit
    for (Motor m : motoresDeTeste()) {
        const char* nome = m == Motor::Sqlite ? "sqlite" : "postgresql";
        // The mixed form never offers the method of Controle 6, bank billing in the demo store.
        QTest::addRow("cobranca-%s", nome) << m << 6 << false << 2 << 3;
        QTest::addRow("cheque-misto-%s", nome) << m << 4 << true << 0 << 2;
    }
}

// One method for the whole total: typed in the combo ("cob") or its F-key in the mixed form.
void TesteFinalizacaoTelas::formaUnica() {
    QFETCH(Motor, motor);
    QFETCH(int, forma);
    QFETCH(bool, misto);
    QFETCH(int, parcelas);
    QFETCH(int, tipo);
    TelaBalcao tela(motor, misto);
    if (!tela.abre()) return;
    const QString cliente =
        tela.balcao.texto(QStringLiteral("select controle from tabcli where nome=:n"),
                          {{QStringLiteral("n"), QStringLiteral("Construtora Horizonte S/A")}});
    if (!tela.registraItens()) return;

    int linha = -1;
    bool ficouAberta = false;
    std::shared_ptr<::teste::Conducao> conducao;
    QWidget* alvo = editorVenda(*tela.janela);
    if (misto) {
        conducao = dirigeMisto(
            [&linha, forma](TfrmPagamentoMisto* j) {
                linha = linhaNoMisto(j, forma);
                if (linha < 0 || linha > 10) return;
                tecla(j, Qt::Key_F1 + linha);
                tecla(j, Qt::Key_Return);
            },
            ficouAberta);
    } else {
        auto* combo = tela.combo();
        combo->setFocus();
        QTest::keyClicks(combo, QStringLiteral("cob"));
        QCOMPARE(combo->currentData().toInt(), forma);
        alvo = combo;
    }
    if (parcelas > 0) {
        tela.roteiro->esperaTexto(QString());  // "Localizar cliente"
        tela.dialogos->esperaCliente(cliente);
        tela.roteiro->esperaTexto(QString::number(parcelas));
    }
    tela.roteiro->espera(mrNao);
    tela.roteiro->espera(mrNao);
    QTest::keyClick(alvo, Qt::Key_F12);
    if (misto) {
        QVERIFY(conducao->executada);
        QVERIFY(linha >= 0);
        QVERIFY(!ficouAberta);
    }

    const qint64 venda = tela.balcao.ultimaVenda();
    const QVariantMap v{{QStringLiteral("v"), venda}};
    QCOMPARE(linhas(tela.balcao.banco(),
                    QStringLiteral("select LkReceb, LkTipo from tabest3a where controle=:v"),
                    QStringLiteral("ii"), v),
             QStringList{QStringLiteral("%1|%2").arg(forma).arg(tipo)});
    QCOMPARE(
        pagamentos(tela.balcao, venda),
        QStringList{QStringLiteral("%1|%2|%3").arg(forma).arg(dinheiro("42.27"), dinheiro("0"))});
    QCOMPARE(conta(tela.balcao.banco(),
                   QStringLiteral("tabcx1 where lkest3a=") + QString::number(venda)),
             0);
    QStringList esperadas;
    if (parcelas == 2)
        esperadas << QStringLiteral("01/02|%1|Banco|1").arg(dinheiro("21.13"))
                  << QStringLiteral("02/02|%1|Banco|1").arg(dinheiro("21.14"));
    QCOMPARE(linhas(tela.balcao.banco(),
                    QStringLiteral("select parcela, valor, tipocobra, lkbanco from tabcr1 where "
                                   "lkest3a=:v order by parcela"),
                    QStringLiteral("idii"), v),
             esperadas);
    tela.fecha();
}

QTEST_MAIN(TesteFinalizacaoTelas)
#include "tst_finalizacao_telas.moc"
