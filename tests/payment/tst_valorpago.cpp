// The cash-tendered rules (change, "Falta pagar", the rest by card, the question above
// R$ 100,00), the card-type choice and the amount texts the payment dialogs show and read.
#include "frame/ExibeMensagem.h"
#include "payment/CartaoSel.h"
#include "payment/ValorPago.h"
#include "payment/ValorTexto.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"
#include "support/payment/DinheiroTeste.h"

#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// Every literal passed must parse, since the optional result is dereferenced.
Dinheiro reais(const char* texto) { return *Dinheiro::deTexto(QString::fromLatin1(texto)); }

// Fills PedidoValorPago in declaration order with the amount, zero, and the amount again.
PedidoValorPago pedido(Dinheiro aReceber) { return {aReceber, Dinheiro(), aReceber}; }

}  // namespace

class TesteValorPago : public QObject {
    Q_OBJECT
    std::unique_ptr<LogTeste> m_log;
    std::unique_ptr<RoteiroInstalado> m_roteiro;

private slots:
    void init();
    void cleanup();
    void dinheiro_data();
    void dinheiro();
    void valorDevidoArredondado_data();
    void valorDevidoArredondado();
    void restoNoCartao();
    void restoNoCartaoEmCentavos();
    void cartao_data();
    void cartao();
    void parcelas_data();
    void parcelas();
    void textos_data();
    void textos();
    void digitacao_data();
    void digitacao();
};

// A fresh log and box script for each row, so no answer leaks between rows.
void TesteValorPago::init() {
    m_log = std::make_unique<LogTeste>();
    QVERIFY(m_log->valido());
    m_roteiro = std::make_unique<RoteiroInstalado>();
}

// Every queued box answer must have been consumed before the script goes away.
void TesteValorPago::cleanup() {
    QVERIFY((*m_roteiro)->verificaSemPendencias());
    m_roteiro.reset();
    m_log.reset();
}

// The sale is 57,30 in every row. resposta is the answer queued for the one box expected.
void TesteValorPago::dinheiro_data() {
    QTest::addColumn<Dinheiro>("pago");
    QTest::addColumn<int>("linha");
    QTest::addColumn<Dinheiro>("valorLinha");
    QTest::addColumn<bool>("caixaCartao");
    QTest::addColumn<int>("resposta");  // the box's answer, 0 none shown
    QTest::addColumn<bool>("confirmado");

    using L = ValorPago::Linha;
    // 100 - 57,30 gives 42,70 of change, with no question asked.
    QTest::newRow("troco") << reais("100") << int(L::Troco) << reais("42,70") << false << 0 << true;
    // Change of exactly 100 (157,30 - 57,30) asks nothing, so only change above 100 triggers the
    // question.
    QTest::newRow("troco de exatos 100 não pergunta")
        << reais("157,30") << int(L::Troco) << reais("100") << false << 0 << true;
    // 200 - 57,30 is 142,70, over 100, so the question comes, and Não leaves the cash unconfirmed.
    QTest::newRow("troco alto, Não")
        << reais("200") << int(L::Troco) << reais("142,70") << false << int(mrNao) << false;
    QTest::newRow("troco alto, Sim")
        << reais("200") << int(L::Troco) << reais("142,70") << false << int(mrSim) << true;
    // 50 leaves 7,30 unpaid and shows the box for paying the rest by card. Concluir refuses with
    // an ERRO box.
    QTest::newRow("falta pagar") << reais("50") << int(L::FaltaPagar) << reais("7,30") << true
                                 << int(mrOk) << false;
    QTest::newRow("nada pago") << Dinheiro() << int(L::Nenhuma) << Dinheiro() << false << int(mrOk)
                               << false;
    QTest::newRow("valor exato") << reais("57,30") << int(L::Nenhuma) << Dinheiro() << false << 0
                                 << true;
}

// The dialog opens with the full amount due as cash. TrocoDinheiro carries the change only when
// the line shown is Troco. The high-change question defaults to Não.
void TesteValorPago::dinheiro() {
    QFETCH(Dinheiro, pago);
    QFETCH(int, linha);
    QFETCH(Dinheiro, valorLinha);
    QFETCH(bool, caixaCartao);
    QFETCH(int, resposta);
    QFETCH(bool, confirmado);

    ValorPago v(pedido(reais("57,30")));
    QCOMPARE(v.ValorPagoDinheiro(), reais("57,30"));
    v.defineValorPago(pago);
    QCOMPARE(int(v.linha()), linha);
    QCOMPARE(v.valorLinha(), valorLinha);
    QCOMPARE(v.restoCartaoVisivel(), caixaCartao);
    // The answer must be queued before Concluir, which shows the box.
    if (resposta) (*m_roteiro)->espera(resposta);
    QCOMPARE(v.Concluir(pago), confirmado);
    QCOMPARE(v.resultado().DinheiroConfirmado, confirmado);
    QCOMPARE(v.resultado().TrocoDinheiro,
             v.linha() == ValorPago::Linha::Troco ? valorLinha : Dinheiro());
    QCOMPARE((*m_roteiro)->caixas().size(), resposta ? 1 : 0);
    if (resposta == mrOk) {
        QCOMPARE((*m_roteiro)->caixas().first().texto,
                 QStringLiteral("O valor pago não pode ser menor que valor da venda."));
        QCOMPARE((*m_roteiro)->caixas().first().titulo, QStringLiteral("ERRO"));
    } else if (resposta) {
        const CaixaMensagem c = (*m_roteiro)->caixas().first();
        QCOMPARE(c.texto, QStringLiteral("O valor do troco está muito alto! Deseja continuar?"));
        QCOMPARE(c.icone, IconeCaixa::Aviso);
        QCOMPARE(c.botaoPadrao, int(mrNao));
    }
}

// The amount due is rounded to cents with ties to the even cent (57,305 to 57,30 and 57,315 to
// 57,32), and anything above a tie rounds up.
void TesteValorPago::valorDevidoArredondado_data() {
    QTest::addColumn<Dinheiro>("aReceber");
    QTest::addColumn<Dinheiro>("devido");
    QTest::newRow("meio para o par abaixo") << reais("57,305") << reais("57,30");
    QTest::newRow("meio para o par acima") << reais("57,315") << reais("57,32");
    QTest::newRow("acima do meio") << reais("57,3051") << reais("57,31");
}

void TesteValorPago::valorDevidoArredondado() {
    QFETCH(Dinheiro, aReceber);
    QFETCH(Dinheiro, devido);
    QCOMPARE(ValorPago(pedido(aReceber)).valorDevido(), devido);
}

// Ticking the box makes the card take the 7,30 left, so no Falta pagar line remains and 50 in cash
// is accepted.
void TesteValorPago::restoNoCartao() {
    ValorPago v(pedido(reais("57,30")));
    v.defineValorPago(reais("50"));
    QCOMPARE(v.textoRestoCartao(), QStringLiteral("Pagou R$ 7,30 com car&tão de crédito/débito"));
    v.marcaRestoCartao(true);
    QCOMPARE(v.linha(), ValorPago::Linha::Nenhuma);  // the card pays the rest
    QVERIFY(v.Concluir(reais("50")));
    QVERIFY(v.resultado().PagouRestoCartao);
    QCOMPARE(v.resultado().valorRestoCartao, reais("7,30"));

    // Cash cleared after ticking the box: it hides, and a hidden box sends nothing to a card.
    v.defineValorPago(Dinheiro());
    QVERIFY(!v.PagouRestoCartao());
    (*m_roteiro)->espera(mrOk);
    QVERIFY(!v.Concluir(Dinheiro()));
    QVERIFY(!v.resultado().PagouRestoCartao);
    QCOMPARE(v.resultado().valorRestoCartao, Dinheiro());
}

// The card's share comes from the amount due rounded to cents: 57,3049 becomes 57,30, and minus 50
// leaves 7,30.
void TesteValorPago::restoNoCartaoEmCentavos() {
    ValorPago v(pedido(reais("57,3049")));
    v.defineValorPago(reais("50"));
    v.marcaRestoCartao(true);
    QVERIFY(v.Concluir(reais("50")));
    QCOMPARE(v.resultado().valorRestoCartao, reais("7,30"));
}

// pagCartNaoDefinido starts with no type chosen, while pagCartNenhum starts on credit. Only credit
// enables installments.
void TesteValorPago::cartao_data() {
    QTest::addColumn<int>("forma");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("parcelasHabilitadas");
    using T = TTipoPagamentoCartao;
    QTest::newRow("crédito") << int(T::pagCartCredito) << int(CartaoSel::Credito) << true;
    QTest::newRow("débito") << int(T::pagCartDebito) << int(CartaoSel::Debito) << false;
    QTest::newRow("resto do dinheiro")
        << int(T::pagCartNaoDefinido) << int(CartaoSel::Nenhum) << false;
    QTest::newRow("nenhum: o primeiro") << int(T::pagCartNenhum) << int(CartaoSel::Credito) << true;
}

// Every type starts at one installment. Switching to debit disables installments and forces the
// result back to 1, even after 3 were set on credit.
void TesteValorPago::cartao() {
    QFETCH(int, forma);
    QFETCH(int, tipo);
    QFETCH(bool, parcelasHabilitadas);
    CartaoSel c{TTipoPagamentoCartao(forma)};
    QCOMPARE(int(c.tipo()), tipo);
    QCOMPARE(c.parcelasHabilitadas(), parcelasHabilitadas);
    QCOMPARE(c.parcelas(), 1);

    c.seleciona(CartaoSel::Credito);
    c.defineParcelas(3);
    QCOMPARE(c.resultado().parcelas, 3);
    c.seleciona(CartaoSel::Debito);  // debit is one installment
    QVERIFY(!c.parcelasHabilitadas());
    QCOMPARE(c.resultado().parcelas, 1);
    QVERIFY(c.resultado().debito);
}

// Only 1 to 12 installments let the dialog close.
void TesteValorPago::parcelas_data() {
    QTest::addColumn<int>("parcelas");
    QTest::addColumn<bool>("fecha");
    QTest::newRow("1") << 1 << true;
    QTest::newRow("12") << 12 << true;
    QTest::newRow("13") << 13 << false;
    QTest::newRow("0") << 0 << false;
}

// An invalid count shows an ERRO box in podeFechar and leaves the count at 1.
void TesteValorPago::parcelas() {
    QFETCH(int, parcelas);
    QFETCH(bool, fecha);
    CartaoSel c(TTipoPagamentoCartao::pagCartCredito);
    c.defineParcelas(parcelas);
    if (!fecha) (*m_roteiro)->espera(mrOk);
    QCOMPARE(c.podeFechar(), fecha);
    QCOMPARE(c.parcelas(), fecha ? parcelas : 1);
    if (!fecha) {
        QCOMPARE((*m_roteiro)->caixas().first().texto,
                 QStringLiteral("Quantidade de parcelas inválida!"));
        QCOMPARE((*m_roteiro)->caixas().first().titulo, QStringLiteral("ERRO"));
    }
}

// TextoMoeda groups thousands with dots and puts the minus before R$, while TextoSimples has no
// grouping. Both round a half cent up to 0,01.
void TesteValorPago::textos_data() {
    QTest::addColumn<Dinheiro>("valor");
    QTest::addColumn<QString>("moeda");
    QTest::addColumn<QString>("simples");
    QTest::newRow("milhar") << reais("1234,56") << "R$ 1.234,56"
                            << "1234,56";
    QTest::newRow("zero") << Dinheiro() << "R$ 0,00"
                          << "0,00";
    QTest::newRow("negativo") << reais("-30") << "-R$ 30,00"
                              << "-30,00";
    QTest::newRow("meio centavo sobe") << reais("0,005") << "R$ 0,01"
                                       << "0,01";
    QTest::newRow("milhões") << reais("1234567") << "R$ 1.234.567,00"
                             << "1234567,00";
}

void TesteValorPago::textos() {
    QFETCH(Dinheiro, valor);
    QFETCH(QString, moeda);
    QFETCH(QString, simples);
    QCOMPARE(TextoMoeda(valor), moeda);
    QCOMPARE(TextoSimples(valor), simples);
    // ValorDoTexto must read the currency text back to the same amount. Only non-negative values
    // are checked this way.
    if (valor >= Dinheiro()) QCOMPARE(ValorDoTexto(moeda), *Dinheiro::deTexto(simples));
}

// AjustaTextoDigitado accepts digits with one separator and at most two decimals, rewriting a
// point to a comma in place. Empty text is accepted.
void TesteValorPago::digitacao_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("aceito");
    QTest::addColumn<QString>("fica");
    QTest::newRow("vírgula") << "12,34" << true << "12,34";
    QTest::newRow("ponto vira vírgula") << "12.3" << true << "12,3";
    QTest::newRow("terceira decimal") << "12,345" << false << "";
    QTest::newRow("segundo separador") << "1,2.3" << false << "";
    QTest::newRow("letra") << "1a" << false << "";
    QTest::newRow("vazio") << "" << true << "";
}

void TesteValorPago::digitacao() {
    QFETCH(QString, texto);
    QFETCH(bool, aceito);
    QFETCH(QString, fica);
    QCOMPARE(AjustaTextoDigitado(texto), aceito);
    // The text's contents are checked only when it was accepted.
    if (aceito) QCOMPARE(texto, fica);
}

QTEST_GUILESS_MAIN(TesteValorPago)
#include "tst_valorpago.moc"
