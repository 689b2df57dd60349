// The payment codes of layout 0.09 (17 PIX, 15 bank billing) are gated by the layout version:
// under 0.07 and 0.08 those methods go as 99 and 05, with no line in the log; from 0.09 on as 17
// and 15, each choice logged. The same gate in a whole sale, which the simulator signs.
#include "BancadaSAT.h"
#include "PedidoTeste.h"
#include "backoffice/FormasRecebimento.h"
#include "fiscal/MeioPagamento.h"
#include "support/InteracaoRoteiro.h"
#include "support/KovainiTeste.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// The methods of formasPadrao: PIX 9, bank billing 6, cash 2, store credit 5.
constexpr int kPIX = 9, kCobranca = 6;

// True when any logged message has the " / Layout=0.09 / " marker. The codigo rows expect it for
// layout 0.10 too, whenever 17 or 15 is chosen.
bool linhaDoLeiaute(const QStringList& mensagens) {
    for (const QString& m : mensagens)
        if (m.contains(QStringLiteral(" / Layout=0.09 / "))) return true;
    return false;
}

}  // namespace

class TesteMeioPagamentoLeiaute : public QObject {
    Q_OBJECT
private slots:
    // Resets formasRecebimento() to a default TFormasRecebimento, so the methods that PegaLkReceb
    // loaded in one row do not carry into the next.
    void cleanup() { formasRecebimento() = TFormasRecebimento{}; }
    void codigo_data();
    void codigo();
    void venda_data();
    void venda();
};

// kPIX and kCobranca map to 99 and 05 below layout 0.09, and to 17 and 15 from it on. Cash (2)
// gives 01 and store credit (5) gives 05 on both sides of the gate.
void TesteMeioPagamentoLeiaute::codigo_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<int>("lkEst7");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("cMP");
    struct Linha {
        int lkEst7;
        const char* layout;
        const char* cMP;
    };
    // "0,08" with a comma must still count as below 0.09, giving 99 for PIX.
    const Linha linhas[] = {
        {kPIX, "0.07", "99"},      {kPIX, "0.08", "99"},      {kPIX, "0,08", "99"},
        {kPIX, "0.09", "17"},      {kPIX, "0.10", "17"},      {kCobranca, "0.07", "05"},
        {kCobranca, "0.08", "05"}, {kCobranca, "0.09", "15"}, {2, "0.08", "01"},
        {2, "0.09", "01"},         {5, "0.08", "05"},         {5, "0.09", "05"},
    };
    // Every line of the table is run on every engine from motoresDeTeste, named by engine, method
    // and layout.
    for (Motor m : motoresDeTeste())
        for (const Linha& l : linhas)
            QTest::addRow("%s LkEst7 %d leiaute %s", nomeMotor(m), l.lkEst7, l.layout)
                << m << l.lkEst7 << QString::fromLatin1(l.layout) << QString::fromLatin1(l.cMP);
}

// The log names the layout's own code only when it was chosen.
void TesteMeioPagamentoLeiaute::codigo() {
    QFETCH(Motor, motor);
    QFETCH(int, lkEst7);
    QFETCH(QString, layout);
    QFETCH(QString, cMP);
    LogTeste log;
    std::unique_ptr<BancoDados> banco;
    QVERIFY_THROWS_NO_EXCEPTION(banco = novaLoja(motor, log.pasta()));
    // The tabest7 rows go in before PegaLkReceb reads them, and PegaLkReceb runs before
    // CodigoMeioPagamento, which works from what it loaded.
    insereLinhas(*banco, QStringLiteral("tabest7"), formasPadrao());
    PegaLkReceb(*banco);
    QCOMPARE(CodigoMeioPagamento(*banco, lkEst7, layout), cMP);
    // The log line is expected exactly when the code chosen is one of the two that layout 0.09
    // brought in.
    QCOMPARE(linhaDoLeiaute(log.mensagens()), cMP == u"17" || cMP == u"15");
}

void TesteMeioPagamentoLeiaute::venda_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("pgto");
    // The expected pgto block: PIX for 10.00 first, then bank billing for 20.00, so the case's
    // rows must come out in that order.
    const auto pgto = [](const char* pix, const char* boleto) {
        return QStringLiteral(
                   "<pgto><MP><cMP>%1</cMP><vMP>10.00</vMP></MP><MP><cMP>%2</cMP>"
                   "<vMP>20.00</vMP></MP></pgto>")
            .arg(QLatin1String(pix), QLatin1String(boleto));
    };
    for (Motor m : motoresDeTeste()) {
        // Layouts 0.07 and 0.08 both give 99 and 05 in the XML. Layout 0.09 gives 17 and 15.
        for (const char* layout : {"0.07", "0.08"})
            QTest::addRow("%s %s", nomeMotor(m), layout)
                << m << QString::fromLatin1(layout) << pgto("99", "05");
        QTest::addRow("%s 0.09", nomeMotor(m)) << m << QStringLiteral("0.09") << pgto("17", "15");
    }
}

// A sale paid by PIX and bank billing rows, built from the store and signed.
void TesteMeioPagamentoLeiaute::venda() {
    QFETCH(Motor, motor);
    QFETCH(QString, layout);
    QFETCH(QString, pgto);
    LogTeste log;
    RoteiroInstalado roteiro;
    std::unique_ptr<BancoDados> banco;
    QVERIFY_THROWS_NO_EXCEPTION(banco = novaLoja(motor, log.pasta()));
    KovainiInstalado kovaini(*banco);
    CasoCFe c = leCaso(QFINDTESTDATA("dados/pix_boleto_009"));
    // The case's own layout is overridden, so one data set serves every row.
    c.layout = layout;
    QVERIFY_THROWS_NO_EXCEPTION(insereCaso(*banco, c, kovaini.k()));
    PegaLkReceb(*banco);
    EstadoEmissao e;
    QVERIFY(AbreEst3b(*banco, QStringLiteral("1"), e));
    QVERIFY(PreencheProdutos(*banco, e, {c.regime, c.cfopPadrao, c.caminhoIBPT}));
    QVERIFY(ConstroiCFe(*banco, e, {}, identificacaoTeste(c.regime, layout)));
    // The built XML must contain the expected pgto bytes. On failure the whole XML is printed.
    QVERIFY2(e.xmlPendente.contains(pgto.toUtf8()), e.xmlPendente.constData());
    QCOMPARE(linhaDoLeiaute(log.mensagens()), layout == u"0.09");
    Bancada sat;
    QVERIFY(sat.ativa());
    // The simulator must accept the XML under each layout, not only build it.
    const ResultadoSAT r = sat.sat->EnviarDadosVenda(e.xmlPendente);
    QVERIFY2(r.aceito, qPrintable(r.resposta.mensagemRetorno + r.erro));
    // No scripted box or prompt may be left unanswered.
    QVERIFY(roteiro->verificaSemPendencias());
}

QTEST_GUILESS_MAIN(TesteMeioPagamentoLeiaute)
#include "tst_meiopagamento_leiaute.moc"
