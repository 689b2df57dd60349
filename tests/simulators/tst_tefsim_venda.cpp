// Payment-library simulator: card sales end to end through the raw calls, the data requests of
// each kind, the scenarios that refuse or fail, and the checks of what the checkout sends.
#include "TefSimTeste.h"

#include <QTest>

using namespace tefsimteste;

class TesteTefSimVenda : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void vendaAprovada_data();
    void vendaAprovada();
    void falhas_data();
    void falhas();
    void cenarioPorVezes();
    void valoresRecusados_data();
    void valoresRecusados();
    void faltaObrigatorio();

private:
    std::unique_ptr<Pasta> pasta_;
    Biblioteca bib_;
};

void TesteTefSimVenda::init() {
    pasta_ = std::make_unique<Pasta>();
    const QString erro = bib_.carrega();
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    const QString instalacao = iniciaEInstala(bib_.f);
    QVERIFY2(instalacao.isEmpty(), qPrintable(instalacao));
}

void TesteTefSimVenda::cleanup() {
    bib_.descarrega();
    pasta_.reset();
}

// Each row fixes the scenario, the card and financing codes, the exact sequence of data-request
// types the Caixa must see, and the card name and merchant code answered; an empty scenario means
// the simulator's defaults.
void TesteTefSimVenda::vendaAprovada_data() {
    QTest::addColumn<QByteArray>("cenario");
    QTest::addColumn<QByteArray>("cartao");
    QTest::addColumn<QByteArray>("financiamento");
    QTest::addColumn<QList<int>>("tipos");
    QTest::addColumn<QByteArray>("nomeCartao");
    QTest::addColumn<QByteArray>("estabelecimento");
    QTest::newRow("crédito à vista")
        << QByteArray() << QByteArray("01") << QByteArray("01") << QList<int>{3, 6, 13}
        << QByteArray("VISA CREDITO") << QByteArray("000000001");
    QTest::newRow("débito") << QByteArray() << QByteArray("02") << QByteArray("01")
                            << QList<int>{3, 6, 13} << QByteArray("VISA DEBITO")
                            << QByteArray("000000001");
    QTest::newRow("parcelado pede as parcelas")
        << QByteArray() << QByteArray("01") << QByteArray("04") << QList<int>{3, 2, 6, 13}
        << QByteArray("VISA CREDITO") << QByteArray("000000001");
    QTest::newRow("parcelas pedidas pelo cenário")
        << QByteArray("pedeParcelas=1\n") << QByteArray("01") << QByteArray("01")
        << QList<int>{3, 2, 6, 13} << QByteArray("VISA CREDITO") << QByteArray("000000001");
    QTest::newRow("chip") << QByteArray("cartao=chip\n") << QByteArray("01") << QByteArray("01")
                          << QList<int>{3, 9, 6, 10, 13} << QByteArray("VISA CREDITO")
                          << QByteArray("000000001");
    // When the scenario offers acquirers the Caixa picks 22, set below, and that code comes back
    // under 54 in place of the default 000000001.
    QTest::newRow("escolha da adquirente")
        << QByteArray("adquirentes=REDE:11, CIELO:22\n") << QByteArray("01") << QByteArray("01")
        << QList<int>{1, 3, 6, 13} << QByteArray("VISA CREDITO") << QByteArray("22");
    // The seven extra requests add their seven types ahead of the usual 3, 6, 13, in the order
    // they are listed.
    QTest::newRow("todos os pedidos extras")
        << QByteArray(
               "pedidos=senhaTecnica,vazio,dadoPinpad,confirmaPinpad,servidor,produto,"
               "desconhecido\n")
        << QByteArray("01") << QByteArray("01") << QList<int>{17, 20, 5, 11, 2, 1, 99, 3, 6, 13}
        << QByteArray("VISA CREDITO") << QByteArray("000000001");
}

void TesteTefSimVenda::vendaAprovada() {
    QFETCH(QByteArray, cenario);
    QFETCH(QByteArray, cartao);
    QFETCH(QByteArray, financiamento);
    QFETCH(QList<int>, tipos);
    QFETCH(QByteArray, nomeCartao);
    QFETCH(QByteArray, estabelecimento);
    QVERIFY(pasta_->escreve(QStringLiteral("cenario.ini"), cenario));
    const Funcoes& f = bib_.f;
    Caixa caixa(f);
    caixa.cartao = cartao;
    caixa.financiamento = financiamento;
    // Presetting digitados and adquirente lets the same Caixa answer every row, whichever requests
    // its scenario makes.
    caixa.digitados[60] = "3";
    caixa.digitados[27] = "gateway.invalid:17500";
    caixa.adquirente = "22";
    QCOMPARE(iniciaVendaCartao(f, caixa), kOk);
    // One conduz runs the whole exchange; the recorded types must match the row exactly, so an
    // extra or missing request fails the row.
    QCOMPARE(caixa.conduz(), kOk);
    QCOMPARE(caixa.tipos, tipos);
    QVERIFY2(caixa.mensagens.contains(QStringLiteral("TRANSACAO AUTORIZADA")),
             qPrintable(caixa.mensagens.join(QLatin1Char('|'))));
    QCOMPARE(caixa.resultado(71), QByteArray("00"));
    QCOMPARE(caixa.resultado(67), QByteArray("1"));
    QCOMPARE(caixa.resultado(196), nomeCartao);
    // The card number comes back masked, and the sale's 1234 is printed in cents as R$ 12,34.
    QCOMPARE(caixa.resultado(200), QByteArray("411111******1111"));
    QCOMPARE(caixa.resultado(54), estabelecimento);
    QVERIFY(caixa.resultado(84).contains("VIA CLIENTE"));
    QVERIFY(caixa.resultado(84).contains("VALOR: R$ 12,34"));
    const Referencias ref = Referencias::le(caixa);
    for (const QByteArray& r : {ref.reqnum, ref.locref, ref.extref, ref.virtmerch, ref.authsyst})
        QVERIFY(!r.isEmpty());
    QCOMPARE(ref.confirma(f, kConfirma), kOk);
    QCOMPARE(ref.confirma(f, kConfirma), kInvalido);  // nothing left to confirm
    // Both the approval and the confirmation must be logged under the sale's extref, the operation
    // and the value 1234.
    const QByteArray log = pasta_->le(QStringLiteral("transacoes.log"));
    QVERIFY(log.contains(ref.extref + " | VENDA | 1234 | APROVADA"));
    QVERIFY(log.contains(ref.extref + " | VENDA | 1234 | CONFIRMADA"));
}

void TesteTefSimVenda::falhas_data() {
    QTest::addColumn<QByteArray>("cenario");
    QTest::addColumn<int>("final");
    QTest::addColumn<QByteArray>("mensagem");
    QTest::addColumn<QByteArray>("codigoResposta");
    // Refusals end with kDoHost and the host's message and code, or the defaults TRANSACAO NEGADA
    // and 05; timeout and PIN-pad failures have their own codes and an empty response code.
    QTest::newRow("recusa com a mensagem do host")
        << QByteArray("resultado=recusa\nmensagem=SALDO INSUFICIENTE\ncodigoResposta=51\n")
        << int(kDoHost) << QByteArray("SALDO INSUFICIENTE") << QByteArray("51");
    QTest::newRow("recusa padrão") << QByteArray("resultado=recusa\n") << int(kDoHost)
                                   << QByteArray("TRANSACAO NEGADA") << QByteArray("05");
    QTest::newRow("tempo esgotado na senha") << QByteArray("resultado=tempo\n") << int(kTempo)
                                             << QByteArray("TEMPO ESGOTADO") << QByteArray();
    QTest::newRow("falha do PIN-pad")
        << QByteArray("resultado=pinpad\n") << int(kErroPinpad)
        << QByteArray("FALHA NA COMUNICACAO COM O PINPAD") << QByteArray();
}

void TesteTefSimVenda::falhas() {
    QFETCH(QByteArray, cenario);
    QFETCH(int, final);
    QFETCH(QByteArray, mensagem);
    QFETCH(QByteArray, codigoResposta);
    QVERIFY(pasta_->escreve(QStringLiteral("cenario.ini"), cenario));
    const Funcoes& f = bib_.f;
    Caixa caixa(f);
    QCOMPARE(iniciaVendaCartao(f, caixa), kOk);
    QCOMPARE(int(caixa.conduz()), final);  // the data capture ends with the step's code...
    QCOMPARE(int(caixa.conduz()), final);  // ...and the transaction with the same final code
    // A failed sale answers 0 under 67 where an approved one answers 1.
    QCOMPARE(caixa.resultado(66), mensagem);
    QCOMPARE(caixa.resultado(71), codigoResposta);
    QCOMPARE(caixa.resultado(67), QByteArray("0"));
    // Nothing awaits confirmation: the next sale is not held by a pending one.
    QVERIFY(pasta_->escreve(QStringLiteral("cenario.ini"), QByteArray()));
    Caixa outra(f);
    QCOMPARE(iniciaVendaCartao(f, outra), kOk);
    QCOMPARE(outra.conduz(), kOk);
}

void TesteTefSimVenda::cenarioPorVezes() {
    // vezes=2 applies the refusal to two sales only; the third is approved, and the used-up
    // scenario file is then removed.
    QVERIFY(pasta_->escreve(QStringLiteral("cenario.ini"), "resultado=recusa\nvezes=2\n"));
    const Funcoes& f = bib_.f;
    QList<int> finais;
    for (int i = 0; i < 3; ++i) {
        Caixa caixa(f);
        QCOMPARE(iniciaVendaCartao(f, caixa), kOk);
        finais << caixa.conduz();
        // The approved sale is confirmed so it cannot hold a later one as pending.
        if (finais.last() == kOk) QCOMPARE(Referencias::le(caixa).confirma(f, kConfirma), kOk);
    }
    QCOMPARE(finais, (QList<int>{kDoHost, kDoHost, kOk}));
    QVERIFY(!pasta_->existe(QStringLiteral("cenario.ini")));
}

void TesteTefSimVenda::valoresRecusados_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("valor");
    // Each row is refused by AddParam itself, before any data capture: letters or zero in the
    // value, an unknown card type, a CNPJ too short, and 100 installments.
    QTest::newRow("valor com letras") << 37 << QByteArray("12a4");
    QTest::newRow("valor zero") << 37 << QByteArray("000");
    QTest::newRow("tipo de cartão desconhecido") << 41 << QByteArray("03");
    QTest::newRow("CNPJ curto") << 28 << QByteArray("123");
    QTest::newRow("parcelas demais") << 60 << QByteArray("100");
}

void TesteTefSimVenda::valoresRecusados() {
    QFETCH(int, id);
    QFETCH(QByteArray, valor);
    Caixa caixa(bib_.f);
    QCOMPARE(iniciaVendaCartao(bib_.f, caixa), kOk);
    QCOMPARE(bib_.f.AddParam(static_cast<std::uint16_t>(id), valor), kInvalido);
}

void TesteTefSimVenda::faltaObrigatorio() {
    const Funcoes& f = bib_.f;
    // Only one parameter is added and obrigatorios is never called, so conduz stops with
    // kSemObrigatorio and names PWINFO_AUTVER as missing under 66.
    QCOMPARE(f.NewTransac(kVenda), kOk);
    QCOMPARE(f.AddParam(21, "viz.uvu"), kOk);
    Caixa caixa(f);
    QCOMPARE(caixa.conduz(), kSemObrigatorio);
    QVERIFY(caixa.resultado(66).contains("PWINFO_AUTVER"));
}

QTEST_GUILESS_MAIN(TesteTefSimVenda)
#include "tst_tefsim_venda.moc"
