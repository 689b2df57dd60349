// The mixed-payment rules: the lines offered, the totals and the change out of cash, the
// single-payment choice by entry and by key, the balance posted to receivables and the checks
// of "&Finalizar", as a cashier meets them.
#include "frame/ExibeMensagem.h"
#include "payment/PagamentoMisto.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"
#include "support/payment/DinheiroTeste.h"

#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// Method codes used as line controls. Code 6 is left out because its method ("Oculta") is not
// offered as a line.
constexpr int kDinheiro = 2, kCredito = 3, kDebito = 4, kPrazo = 5, kPix = 7;

// Parses a comma-decimal text and dereferences the result, so every literal passed here must
// parse.
Dinheiro reais(const char* texto) { return *Dinheiro::deTexto(QString::fromLatin1(texto)); }

// Six methods are declared, but only five become lines. LkRecebPrazo marks code 5 as the
// receivables method, and garanteCliente answers with the fixed temCliente.
PedidoPagamentoMisto pedido(Dinheiro total, Dinheiro troca = {}, bool temCliente = true) {
    PedidoPagamentoMisto p;
    p.formas = {{kDinheiro, QStringLiteral("Dinheiro")},
                {kCredito, QStringLiteral("Cartão de crédito")},
                {kDebito, QStringLiteral("Cartão de débito")},
                {kPrazo, QStringLiteral("A prazo")},
                {6, QStringLiteral("Oculta")},
                {kPix, QStringLiteral("PIX")}};
    p.ValorTotal = total;
    p.ValorTroca = troca;
    p.LkRecebPrazo = kPrazo;
    p.garanteCliente = [temCliente] { return temCliente; };
    return p;
}

// "2=150,00;3=80" -> the amounts typed in the lines of those methods.
void digita(PagamentoMisto& m, const QString& valores) {
    // With SkipEmptyParts, an empty string types nothing, which the "tudo a prazo" row relies on.
    for (const QString& par : valores.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList lados = par.split(QLatin1Char('='));
        m.SetValor(lados[0].toInt(), *Dinheiro::deTexto(lados[1]));
    }
    // Totals are recomputed once, after every amount is set.
    m.AtualizaTotais();
}

}  // namespace

// m_log and m_roteiro are rebuilt for every case and data row by init and cleanup.
class TestePagamentoMisto : public QObject {
    Q_OBJECT
    std::unique_ptr<LogTeste> m_log;
    // The scripted message boxes. Each case queues with espera one answer for each box it expects,
    // and reads back the boxes shown through caixas().
    std::unique_ptr<RoteiroInstalado> m_roteiro;

private slots:
    void init();
    void cleanup();
    void linhasOferecidas();
    void totais_data();
    void totais();
    void valorTotalVenda_data();
    void valorTotalVenda();
    void pagamentoUnico_data();
    void pagamentoUnico();
    void teclasDeEntrada();
    void totalizouUmaVez();
    void contasAReceber_data();
    void contasAReceber();
    void somenteCartaoDinheiro();
    void cancelar();
};

// A fresh log and script for each row keeps boxes and answers from one row from feeding the next.
void TestePagamentoMisto::init() {
    m_log = std::make_unique<LogTeste>();
    QVERIFY(m_log->valido());
    m_roteiro = std::make_unique<RoteiroInstalado>();
}

// Every queued answer must have been used, and no box may have come unexpected, before the script
// is removed.
void TestePagamentoMisto::cleanup() {
    QVERIFY((*m_roteiro)->verificaSemPendencias());
    m_roteiro.reset();
    m_log.reset();
}

// Lines follow the order of formas, skipping code 6. SetValor on a code with no line is ignored,
// and GetValor of such a code reads zero.
void TestePagamentoMisto::linhasOferecidas() {
    PagamentoMisto m(pedido(reais("10")));
    QList<int> controles;
    for (const LinhaPagamento& l : m.cdsEst7()) controles << l.Controle;
    QCOMPARE(controles, (QList<int>{kDinheiro, kCredito, kDebito, kPrazo, kPix}));
    QCOMPARE(m.cdsEst7().at(1).Recebimento, QStringLiteral("Cartão de crédito"));
    m.SetValor(99, reais("5"));  // no such line: nothing changes
    QCOMPARE(m.GetValor(99), Dinheiro());
    // Code 6 is in formas but has no line, so it reads zero like an unknown code.
    QCOMPARE(m.GetValor(6), Dinheiro());
    m.SetValor(kPix, reais("5"));
    QCOMPARE(m.GetValor(kPix), reais("5"));
}

// Each row gives the sale total, the trade-in credit and the typed amounts, then the expected paid
// amount, balance and change. The last column is the warning Finalizar shows.
void TestePagamentoMisto::totais_data() {
    QTest::addColumn<Dinheiro>("total");
    QTest::addColumn<Dinheiro>("troca");
    QTest::addColumn<QString>("valores");
    QTest::addColumn<Dinheiro>("pago");
    QTest::addColumn<Dinheiro>("saldo");
    QTest::addColumn<Dinheiro>("troco");
    QTest::addColumn<QString>("recusa");  // empty: "&Finalizar" closes the form

    const Dinheiro cem = reais("100");
    const QString superior = QStringLiteral("O total pago não pode ser superior ao total a pagar.");
    // 80 on card plus 50 in cash against 100 gives 130 paid and a balance of -30. The 30 of change
    // comes out of the cash, so the form closes.
    QTest::newRow("cartão e dinheiro com troco") << cem << Dinheiro() << "3=80;2=50" << reais("130")
                                                 << reais("-30") << reais("30") << QString();
    // Card alone over the total leaves no cash to give change from, so the 20 over is refused.
    QTest::newRow("cartão acima do total, sem dinheiro")
        << cem << Dinheiro() << "3=120" << reais("120") << reais("-20") << Dinheiro() << superior;
    QTest::newRow("só dinheiro") << cem << Dinheiro() << "2=150" << reais("150") << reais("-50")
                                 << reais("50") << QString();
    // 130 paid is 30 over, but change is capped at the 10 in cash, and the remaining excess is
    // refused.
    QTest::newRow("troco nunca maior que o dinheiro")
        << cem << Dinheiro() << "3=120;2=10" << reais("130") << reais("-30") << reais("10")
        << superior;
    // 100 - 40 - 0,01 leaves 59,99, which appears in the message.
    QTest::newRow("abaixo do total")
        << cem << Dinheiro() << "2=40;7=0,01" << reais("40,01") << reais("59,99") << Dinheiro()
        << QStringLiteral("Ainda falta pagar R$ 59,99");
    QTest::newRow("linhas somam o total")
        << cem << Dinheiro() << "2=60;7=40" << cem << Dinheiro() << Dinheiro() << QString();
    // A trade-in credit of 30 counts as paid, so 70 on card closes 100.
    QTest::newRow("crédito de troca cobre parte")
        << cem << reais("30") << "3=70" << cem << Dinheiro() << Dinheiro() << QString();
    QTest::newRow("crédito de troca zero")
        << cem << Dinheiro() << "3=70" << reais("70") << reais("30") << Dinheiro()
        << QStringLiteral("Ainda falta pagar R$ 30,00");
    // A negative credit counts as zero, so 100 in cash is needed.
    QTest::newRow("crédito de troca negativo não conta")
        << cem << reais("-10") << "2=100" << cem << Dinheiro() << Dinheiro() << QString();
    // A credit of 130 alone counts as 130 paid against 100, and is refused as above the total.
    QTest::newRow("crédito de troca maior que o total")
        << cem << reais("130") << "" << reais("130") << reais("-30") << Dinheiro() << superior;
    // The balance is rounded to cents: 10,0049 minus 10 leaves 0,0049, which rounds to zero.
    QTest::newRow("saldo arredondado para baixo")
        << reais("10,0049") << Dinheiro() << "2=10" << reais("10") << Dinheiro() << Dinheiro()
        << QString();
    // An exact half cent of balance (10,005 - 10) rounds down to zero.
    QTest::newRow("meio centavo cai") << reais("10,005") << Dinheiro() << "2=10" << reais("10")
                                      << Dinheiro() << Dinheiro() << QString();
    // Just over half a cent (10,0051 - 10) rounds up to 0,01 still owed.
    QTest::newRow("acima de meio centavo sobe")
        << reais("10,0051") << Dinheiro() << "2=10" << reais("10") << reais("0,01") << Dinheiro()
        << QStringLiteral("Ainda falta pagar R$ 0,01");
}

// Each visible flag follows the sign of its amount. On acceptance, no box is shown, every result
// line is positive, and LkReceb is the first line's control, or 0 with no lines. On refusal,
// exactly one warning box carries the expected text.
void TestePagamentoMisto::totais() {
    QFETCH(Dinheiro, total);
    QFETCH(Dinheiro, troca);
    QFETCH(QString, valores);
    QFETCH(Dinheiro, pago);
    QFETCH(Dinheiro, saldo);
    QFETCH(Dinheiro, troco);
    QFETCH(QString, recusa);

    PagamentoMisto m(pedido(total, troca));
    digita(m, valores);
    QCOMPARE(m.ValorTotalPago(), pago);
    QCOMPARE(m.SaldoAPagar(), saldo);
    QCOMPARE(m.ValorTroco(), troco);
    QCOMPARE(m.faltaPagarVisivel(), saldo > Dinheiro());
    QCOMPARE(m.trocoVisivel(), troco > Dinheiro());
    QCOMPARE(m.trocaVisivel(), troca > Dinheiro());

    // The OK answer is queued before Finalizar, because the refusal box is shown inside that call.
    if (!recusa.isEmpty()) (*m_roteiro)->espera(mrOk);
    QCOMPARE(m.Finalizar(), recusa.isEmpty());
    if (recusa.isEmpty()) {
        QVERIFY((*m_roteiro)->caixas().isEmpty());
        const PagamentoEscolhido r = m.resultado();
        QCOMPARE(r.ValorTroco, troco);
        QCOMPARE(r.LkReceb, r.linhas.isEmpty() ? 0 : r.linhas.first().Controle);
        for (const LinhaEscolhida& l : r.linhas) QVERIFY(l.Valor > Dinheiro());
    } else {
        QCOMPARE((*m_roteiro)->caixas().size(), 1);
        QCOMPARE((*m_roteiro)->caixas().first().texto, recusa);
        QCOMPARE((*m_roteiro)->caixas().first().icone, IconeCaixa::Aviso);
    }
}

// ValorTotalVenda is the total minus a positive credit. A zero or negative credit leaves 100, and
// a credit of 130 gives -30.
void TestePagamentoMisto::valorTotalVenda_data() {
    QTest::addColumn<Dinheiro>("troca");
    QTest::addColumn<Dinheiro>("esperado");
    QTest::newRow("positivo") << reais("30") << reais("70");
    QTest::newRow("zero") << Dinheiro() << reais("100");
    QTest::newRow("negativo") << reais("-30") << reais("100");
    QTest::newRow("maior que o total") << reais("130") << reais("-30");
}

void TestePagamentoMisto::valorTotalVenda() {
    QFETCH(Dinheiro, troca);
    QFETCH(Dinheiro, esperado);
    QCOMPARE(PagamentoMisto(pedido(reais("100"), troca)).ValorTotalVenda(), esperado);
}

// entrada indexes cdsEst7: 0 cash, 1 credit, 2 debit, 3 receivables, 4 PIX. selecionada is -1 when
// no entry ends up chosen.
void TestePagamentoMisto::pagamentoUnico_data() {
    QTest::addColumn<Dinheiro>("troca");
    QTest::addColumn<int>("entrada");
    QTest::addColumn<Dinheiro>("naLinha");
    QTest::addColumn<int>("selecionada");
    QTest::addColumn<Dinheiro>("saldo");
    QTest::newRow("cartão paga tudo") << Dinheiro() << 1 << reais("100") << 1 << Dinheiro();
    QTest::newRow("troca abate") << reais("30") << 4 << reais("70") << 4 << Dinheiro();
    // With the credit covering the whole sale, nothing goes on the chosen line and no entry stays
    // selected.
    QTest::newRow("troca cobre a venda") << reais("100") << 0 << Dinheiro() << -1 << Dinheiro();
    QTest::newRow("troca maior que a venda")
        << reais("130") << 2 << Dinheiro() << -1 << reais("-30");
}

// PagamentoUnico clears every line and puts the amount still owed by the sale on the chosen one.
// The sum check proves no other line keeps a value.
void TestePagamentoMisto::pagamentoUnico() {
    QFETCH(Dinheiro, troca);
    QFETCH(int, entrada);
    QFETCH(Dinheiro, naLinha);
    QFETCH(int, selecionada);
    QFETCH(Dinheiro, saldo);

    PagamentoMisto m(pedido(reais("100"), troca));
    digita(m, QStringLiteral("2=10;7=20"));  // cleared by the choice
    m.PagamentoUnico(entrada);
    QCOMPARE(m.cdsEst7().at(entrada).Valor, naLinha);
    QCOMPARE(m.entradaUnica(), selecionada);
    QCOMPARE(m.SaldoAPagar(), saldo);
    Dinheiro soma;
    for (const LinhaPagamento& l : m.cdsEst7()) soma += l.Valor;
    QCOMPARE(soma, naLinha);
}

// Index 1 is the credit line, and pressing it puts the whole 100 there. A second press of the same
// entry moves focus instead of choosing again. Choosing another entry moves the full amount over.
void TestePagamentoMisto::teclasDeEntrada() {
    PagamentoMisto m(pedido(reais("100")));
    QCOMPARE(m.selecionaPorTecla(5, false), AcaoEntrada::Nada);  // five entries: F6 is none
    QCOMPARE(m.selecionaPorTecla(1, false), AcaoEntrada::Selecionou);
    QCOMPARE(m.GetValor(kCredito), reais("100"));
    QCOMPARE(m.selecionaPorTecla(1, false), AcaoEntrada::FocaFinalizar);
    // With the second argument true, the same press asks for focus on the grid instead of on
    // Finalizar.
    QCOMPARE(m.selecionaPorTecla(1, true), AcaoEntrada::FocaGrade);
    QCOMPARE(m.selecionaPorTecla(2, false), AcaoEntrada::Selecionou);
    QCOMPARE(m.GetValor(kCredito), Dinheiro());
    QCOMPARE(m.GetValor(kDebito), reais("100"));
    digita(m, QStringLiteral("2=1"));  // two lines: the choice is cleared
    QCOMPARE(m.entradaUnica(), -1);
}

// AtualizaTotais returns true only when the balance becomes zero from a nonzero state. Reaching
// zero again without leaving it returns false, as does a balance of 50. Going from 50 back to zero
// returns true.
void TestePagamentoMisto::totalizouUmaVez() {
    PagamentoMisto m(pedido(reais("100")));
    m.SetValor(kDinheiro, reais("100"));
    QVERIFY(m.AtualizaTotais());
    m.SetValor(kDinheiro, Dinheiro());
    m.SetValor(kPix, reais("100"));
    QVERIFY(!m.AtualizaTotais());  // still zero: the focus is not moved again
    m.SetValor(kPix, reais("50"));
    QVERIFY(!m.AtualizaTotais());
    QVERIFY(!m.Totalizou());
    m.SetValor(kPix, reais("100"));
    QVERIFY(m.AtualizaTotais());
}

// An empty value list types nothing, so the whole 100 is left for receivables.
void TestePagamentoMisto::contasAReceber_data() {
    QTest::addColumn<QString>("valores");
    QTest::addColumn<bool>("temCliente");
    QTest::addColumn<bool>("finaliza");
    QTest::addColumn<int>("lkReceb");
    QTest::newRow("tudo a prazo") << "" << true << true << kPrazo;
    QTest::newRow("entrada em dinheiro") << "2=30" << true << true << kDinheiro;
    QTest::newRow("sem cliente") << "2=30" << false << false << 0;
}

// While a balance remains, the receivables box is offered. Ticking it needs a customer, otherwise
// an ERRO box appears and it stays unticked. The balance posted plus the cash typed must make up
// the 100.
void TestePagamentoMisto::contasAReceber() {
    QFETCH(QString, valores);
    QFETCH(bool, temCliente);
    QFETCH(bool, finaliza);
    QFETCH(int, lkReceb);

    PagamentoMisto m(pedido(reais("100"), {}, temCliente));
    digita(m, valores);
    QVERIFY(m.chkLancaCrVisivel());
    // Without a customer, two boxes come: the refused tick here, then the balance warning in
    // Finalizar.
    if (!temCliente) (*m_roteiro)->espera(mrOk);
    QCOMPARE(m.MarcaLancaCr(true), temCliente);
    QCOMPARE(m.ChkLancaCr(), temCliente);
    if (!temCliente) {
        QCOMPARE((*m_roteiro)->caixas().last().texto,
                 QStringLiteral("Somente é possível lançar em contas à receber caso seja "
                                "selecionado um cliente."));
        QCOMPARE((*m_roteiro)->caixas().last().titulo, QStringLiteral("ERRO"));
        (*m_roteiro)->espera(mrOk);  // "Ainda falta pagar"
    }
    QCOMPARE(m.Finalizar(), finaliza);
    if (!finaliza) return;
    const PagamentoEscolhido r = m.resultado();
    QCOMPARE(r.LkReceb, lkReceb);
    QVERIFY(r.ChkLancaCr);
    QCOMPARE(r.SaldoAPagar + r.valorDe(kDinheiro), reais("100"));
    // Paying the rest hides the box, which then counts as unchecked.
    m.SetValor(kPix, r.SaldoAPagar);
    m.AtualizaTotais();
    QVERIFY(!m.ChkLancaCr());
}

// With SomenteCartaoDinheiro, the receivables box is neither offered nor tickable. The 70 left
// over makes Finalizar refuse with one box.
void TestePagamentoMisto::somenteCartaoDinheiro() {
    PedidoPagamentoMisto p = pedido(reais("100"));
    p.SomenteCartaoDinheiro = true;
    PagamentoMisto m(p);
    digita(m, QStringLiteral("2=30"));
    QVERIFY(m.faltaPagarVisivel());
    QVERIFY(!m.chkLancaCrVisivel());
    QVERIFY(!m.MarcaLancaCr(true));
    QVERIFY(!m.ChkLancaCr());
    (*m_roteiro)->espera(mrOk);
    QVERIFY(!m.Finalizar());
}

// Cancelar zeroes every line, so paid and change are zero, the balance is back to 100 and the
// result has no lines.
void TestePagamentoMisto::cancelar() {
    PagamentoMisto m(pedido(reais("100")));
    digita(m, QStringLiteral("2=150;3=20"));
    QVERIFY(m.ValorTroco() > Dinheiro());
    m.Cancelar();
    QCOMPARE(m.ValorTroco(), Dinheiro());
    QCOMPARE(m.ValorTotalPago(), Dinheiro());
    QCOMPARE(m.SaldoAPagar(), reais("100"));
    QVERIFY(m.resultado().linhas.isEmpty());
}

QTEST_GUILESS_MAIN(TestePagamentoMisto)
#include "tst_pagamentomisto.moc"
