// The ICMS group of each CST and CSOSN: the codes the layout has a group for go in it and the
// simulator signs the sale; the others are refused before sending, naming the product and its
// code. And the product's origin: its own column first, never a two-character CST.
#include "BancadaSAT.h"
#include "PedidoTeste.h"
#include "backoffice/FormasRecebimento.h"
#include "support/InteracaoRoteiro.h"
#include "support/KovainiTeste.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// Appended to every refusal text, from the item checks and from ConstroiCFe alike; its leading
// space joins it to the sentence before.
const QString kNaoEmitido = QStringLiteral(" O CF-e não será emitido.");

// One item as the item query gives it.
ItemPedido item(const QString& cst) {
    // Every field but the code is fixed. The rate of 18 is what shows as pICMS 18.00 in the groups
    // that carry a rate, and no origin is set, so Orig can come only from the code.
    ItemPedido i;
    i.lkproduto = 1;
    i.codigo = QStringLiteral("A1");
    i.produto = QStringLiteral("CADERNO");
    i.unidade = QStringLiteral("UN");
    i.cst = cst;
    i.icms = DecimalExato::inteiro(18);
    i.codipi = QStringLiteral("48202000");
    i.quantidade = DecimalExato::inteiro(1);
    // Gross and net are both 500 cents, so the item has no discount and its 5.00 is the whole
    // sale.
    i.total = i.totvenda = Dinheiro::deCentavos(500);
    return i;
}

// The store of one cash order (no payment rows: the header's LkReceb pays it).
void inserePedido(BancoDados& b) {
    // The default payment forms go in before PegaLkReceb runs. The header's LkReceb of 2 is the
    // form that the payment-code test maps to cash, 01.
    insereLinhas(b, QStringLiteral("tabest7"), formasPadrao());
    PegaLkReceb(b);
    insereLinhas(b, QStringLiteral("tabest3a"),
                 {QJsonObject{{QStringLiteral("Controle"), 1},
                              {QStringLiteral("Venda"), 1},
                              {QStringLiteral("LkCliente"), 0},
                              {QStringLiteral("LkReceb"), 2}}});
}

// The texts of the boxes shown so far, in the order they appeared.
QStringList textosCaixa(const InteracaoRoteiro& r) {
    QStringList t;
    for (const CaixaMensagem& c : r.caixas()) t << c.texto;
    return t;
}

// The text the item checks give for a code with no group. The regime picks both the wording and
// the list of accepted codes, and the code is quoted as stored less its outer spaces, so "170" is
// quoted whole, not as its code 70.
QString textoRecusa(const QString& stored, bool normal) {
    return QStringLiteral(
               "O produto do item 1 (\"CADERNO\") tem %1 \"%2\", que o CF-e-SAT não "
               "aceita. Códigos aceitos: %3. Corrija o cadastro do produto.")
               .arg(normal ? QStringLiteral("a CST de ICMS") : QStringLiteral("o CSOSN"), stored,
                    normal ? QStringLiteral("00, 20, 90, 40, 41, 50, 60")
                           : QStringLiteral("102, 300, 400, 500, 900 (101 e vazio vão como 102)")) +
           kNaoEmitido;
}

}  // namespace

// Checks the ICMS group written for each stored code and the origin each product gets. All the
// tests share one SAT simulator, activated before the first of them.
class TesteICMSCFe : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Runs after every test function and data row, putting back an empty payment-form table so
    // that forms loaded for one row are not seen by the next.
    void cleanup() { formasRecebimento() = TFormasRecebimento{}; }
    void grupo_data();
    void grupo();
    void semGrupoNoConstroiCFe();
    void origem_data();
    void origem();

private:
    // Created and activated once; grupo sends each accepted sale to it.
    std::unique_ptr<Bancada> m_sat;
};

void TesteICMSCFe::initTestCase() {
    m_sat = std::make_unique<Bancada>();
    // If activation fails, initTestCase fails, and QTest then runs none of the tests.
    QVERIFY(m_sat->ativa());
}

// One row per stored code and regime, each with the exact group expected inside <ICMS>.
void TesteICMSCFe::grupo_data() {
    QTest::addColumn<bool>("normal");
    QTest::addColumn<QString>("cst");   // as stored in tabest1
    QTest::addColumn<QString>("icms");  // the group and code written, empty when refused
    const auto linha = [](bool normal, const char* cst, const char* icms) {
        QTest::addRow("%s %s", normal ? "normal" : "simples", cst)
            << normal << QString::fromLatin1(cst) << QString::fromLatin1(icms);
    };
    // In the normal regime a three-character CST is origin then code: "000", "020" and "090" go in
    // ICMS00 with the rate, and "260" gives Orig 2 and CST 60 in ICMS40.
    linha(true, "000", "<ICMS00><Orig>0</Orig><CST>00</CST><pICMS>18.00</pICMS></ICMS00>");
    linha(true, "020", "<ICMS00><Orig>0</Orig><CST>20</CST><pICMS>18.00</pICMS></ICMS00>");
    linha(true, "090", "<ICMS00><Orig>0</Orig><CST>90</CST><pICMS>18.00</pICMS></ICMS00>");
    // A two-character CST is the code alone, so "40" gives Orig 0.
    linha(true, "40", "<ICMS40><Orig>0</Orig><CST>40</CST></ICMS40>");
    linha(true, "041", "<ICMS40><Orig>0</Orig><CST>41</CST></ICMS40>");
    linha(true, "050", "<ICMS40><Orig>0</Orig><CST>50</CST></ICMS40>");
    linha(true, "260", "<ICMS40><Orig>2</Orig><CST>60</CST></ICMS40>");
    // What is no CST at all still goes as 00.
    linha(true, "", "<ICMS00><Orig>0</Orig><CST>00</CST><pICMS>18.00</pICMS></ICMS00>");
    // A code the layout has no group for but that is not refused, such as 99, goes as 00, like an
    // empty code.
    linha(true, "099", "<ICMS00><Orig>0</Orig><CST>00</CST><pICMS>18.00</pICMS></ICMS00>");
    // These codes have no group and are refused; "170" is code 70 with origin 1.
    for (const char* cst : {"010", "10", "030", "045", "051", "070", "170"}) linha(true, cst, "");
    // In the Simples Nacional the CSOSN is written as stored, inside ICMSSN102 for 102, 300, 400
    // and 500.
    linha(false, "102", "<ICMSSN102><Orig>0</Orig><CSOSN>102</CSOSN></ICMSSN102>");
    linha(false, "300", "<ICMSSN102><Orig>0</Orig><CSOSN>300</CSOSN></ICMSSN102>");
    linha(false, "400", "<ICMSSN102><Orig>0</Orig><CSOSN>400</CSOSN></ICMSSN102>");
    linha(false, "500", "<ICMSSN102><Orig>0</Orig><CSOSN>500</CSOSN></ICMSSN102>");
    // Spaces around the code are dropped, and only 900 takes ICMSSN900 with the item's rate.
    linha(false, " 900 ",
          "<ICMSSN900><Orig>0</Orig><CSOSN>900</CSOSN><pICMS>18.00</pICMS></ICMSSN900>");
    // 101, empty and what is no CSOSN go as 102.
    for (const char* cst : {"101", "", "060", "abc"})
        linha(false, cst, "<ICMSSN102><Orig>0</Orig><CSOSN>102</CSOSN></ICMSSN102>");
    // CSOSNs outside the accepted list are refused.
    for (const char* cst : {"103", "201", "202", "203"}) linha(false, cst, "");
}

// The item checks, PreencheProdutos and ConstroiCFe: a refusal at the first and never an XML;
// otherwise the group in the XML and the simulator's signature.
void TesteICMSCFe::grupo() {
    QFETCH(bool, normal);
    QFETCH(QString, cst);
    QFETCH(QString, icms);
    const RegimeTributario regime =
        normal ? RegimeTributario::Normal : RegimeTributario::SimplesNacional;
    LogTeste log;
    RoteiroInstalado roteiro;
    auto banco = novaLoja(Motor::Sqlite, log.pasta());
    KovainiInstalado kovaini(*banco);
    inserePedido(*banco);
    EstadoEmissao e;
    e.pedido = 1;
    e.itens = {item(cst)};
    // The expected refusal, built from the trimmed code; it is empty on the rows that must pass.
    const QString recusa = icms.isEmpty() ? textoRecusa(cst.trimmed(), normal) : QString();
    // For a single item, the per-item check (as item 1) and the check over the whole list give the
    // same text.
    QCOMPARE(RecusaICMSDoItem(e.itens.first(), 1, regime), recusa);
    QCOMPARE(RecusaDosItens(e.itens, regime), recusa);
    // A refusal shows two boxes, one from VerificaProdutos and one from PreencheProdutos, and each
    // is answered OK.
    for (int i = recusa.isEmpty() ? 0 : 2; i > 0; --i) roteiro->espera(mrOk);
    QCOMPARE(VerificaProdutos(*banco, e, 1, regime), recusa.isEmpty());
    const ParametrosProdutos p{regime, QStringLiteral("5.102"), QFINDTESTDATA("dados/ibpt.csv")};
    // PreencheProdutos refuses the item on its own as well, which is where the second box comes
    // from.
    QCOMPARE(PreencheProdutos(*banco, e, p), recusa.isEmpty());
    QVERIFY(roteiro->verificaSemPendencias());
    if (!recusa.isEmpty()) {
        // Each refusal is also logged with the ERRO prefix, once per box.
        QCOMPARE(log.mensagens().count(QStringLiteral("ERRO: ") + recusa), 2);
        // No product is prepared from a refused item, so ConstroiCFe would have nothing to build
        // from.
        QVERIFY(e.produtos.isEmpty());
        return;
    }
    QVERIFY(ConstroiCFe(*banco, e, TDadosDestinatario{},
                        identificacaoTeste(regime, QStringLiteral("0.07"))));
    // The group must sit inside <ICMS> exactly as expected, with nothing between the tags; on a
    // failure the whole XML is printed.
    QVERIFY2(e.xmlPendente.contains(("<ICMS>" + icms + "</ICMS>").toUtf8()),
             e.xmlPendente.constData());
    const ResultadoSAT r = m_sat->sat->EnviarDadosVenda(e.xmlPendente);
    // The simulator's acceptance shows that the group written is one a SAT takes.
    QVERIFY2(r.aceito, qPrintable(r.resposta.mensagemRetorno + r.erro));
}

// The CF-e would otherwise carry an item with no ICMS group, which a SAT refuses: ConstroiCFe
// refuses it too when the item checks were skipped.
void TesteICMSCFe::semGrupoNoConstroiCFe() {
    LogTeste log;
    RoteiroInstalado roteiro;
    auto banco = novaLoja(Motor::Sqlite, log.pasta());
    KovainiInstalado kovaini(*banco);
    inserePedido(*banco);
    EstadoEmissao e;
    e.pedido = 1;
    // The prepared product is built by hand, so neither the item checks nor PreencheProdutos ever
    // see its CST.
    TDadosProduto p;
    p.nItem = 1;
    p.DesProduto = QStringLiteral("CADERNO");
    p.CST = QStringLiteral("10");
    p.ValorProduto = DecimalExato::inteiro(5);
    e.produtos = {p};
    // The product total is not zero, so the zero-total refusal cannot come first and the ICMS
    // refusal is the one shown.
    e.totais.ValorProdutos = p.ValorProduto;
    roteiro->espera(mrOk);
    QVERIFY(!ConstroiCFe(*banco, e, TDadosDestinatario{},
                         identificacaoTeste(RegimeTributario::Normal, QStringLiteral("0.07"))));
    // The refusal leaves no XML behind.
    QVERIFY(e.xmlPendente.isEmpty());
    // ConstroiCFe words its refusal differently from the item checks: it speaks of the "código de
    // ICMS" and lists no accepted codes.
    QCOMPARE(textosCaixa(*roteiro),
             QStringList{QStringLiteral("O produto do item 1 (\"CADERNO\") tem o código de ICMS "
                                        "\"10\", que o CF-e-SAT não aceita. Corrija o cadastro "
                                        "do produto.") +
                         kNaoEmitido});
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteICMSCFe::origem_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<bool>("normal");
    QTest::addColumn<QString>("cst");
    QTest::addColumn<QString>("origem");
    QTest::addColumn<int>("orig");
    struct Linha {
        const char* nome;
        bool normal;
        const char* cst;
        const char* origem;
        int orig;
    };
    // An origin column holding a valid digit wins over the CST, with a leading zero ignored ("08"
    // gives 8). Without the column, only a three-character CST in the normal regime gives its
    // first digit ("260" gives 2), and an invalid column falls back to that rule ("9" with "220"
    // gives 2, "x" with "000" gives 0).
    const Linha linhas[] = {
        {"coluna preenchida", true, "000", "1", 1},
        {"coluna com zero a esquerda", true, "000", "08", 8},
        {"coluna vence a CST", true, "260", "0", 0},
        {"CST de tres caracteres sem coluna", true, "260", "", 2},
        {"CST de dois caracteres sem coluna", true, "20", "", 0},
        {"CST de dois caracteres com coluna", true, "20", "3", 3},
        {"coluna invalida e CST 2xx", true, "220", "9", 2},
        {"coluna invalida", true, "000", "x", 0},
        {"simples sem coluna", false, "500", "", 0},
        {"simples com coluna", false, "102", "5", 5},
        {"simples codigo 2xx nao e origem", false, "220", "", 0},
    };
    // Every row runs on every test engine.
    for (Motor m : motoresDeTeste())
        for (const Linha& l : linhas)
            QTest::addRow("%s %s", nomeMotor(m), l.nome)
                << m << l.normal << QString::fromLatin1(l.cst) << QString::fromLatin1(l.origem)
                << l.orig;
}

// The product as the store holds it, read by the item query and prepared.
void TesteICMSCFe::origem() {
    QFETCH(Motor, motor);
    QFETCH(bool, normal);
    QFETCH(QString, cst);
    QFETCH(QString, origem);
    LogTeste log;
    RoteiroInstalado roteiro;
    std::unique_ptr<BancoDados> banco;
    QVERIFY_THROWS_NO_EXCEPTION(banco = novaLoja(motor, log.pasta()));
    // The product goes straight into the store, with the origem column as the row gives it.
    insereLinhas(*banco, QStringLiteral("tabest1"),
                 {QJsonObject{{QStringLiteral("Controle"), 1},
                              {QStringLiteral("codigo"), QStringLiteral("A1")},
                              {QStringLiteral("produto"), QStringLiteral("CADERNO")},
                              {QStringLiteral("cst"), cst},
                              {QStringLiteral("icms"), QStringLiteral("18")},
                              {QStringLiteral("codipi"), QStringLiteral("48202000")},
                              {QStringLiteral("origem"), origem}}});
    // One item of order 1 for that product, with gross and net both 5.00.
    insereLinhas(*banco, QStringLiteral("tabest3b"),
                 {QJsonObject{{QStringLiteral("lkest3a"), 1},
                              {QStringLiteral("lkproduto"), 1},
                              {QStringLiteral("quantidade"), QStringLiteral("1")},
                              {QStringLiteral("total"), QStringLiteral("5.00")},
                              {QStringLiteral("totvenda"), QStringLiteral("5.00")}}});
    EstadoEmissao e;
    QVERIFY(AbreEst3b(*banco, QStringLiteral("1"), e));
    QCOMPARE(e.itens.size(), 1);
    // The item query passes the column on unchanged, so "08" is still "08"; the number is worked
    // out only when the products are prepared.
    QCOMPARE(e.itens.first().origem, origem);
    const RegimeTributario regime =
        normal ? RegimeTributario::Normal : RegimeTributario::SimplesNacional;
    // The CFOP and the IBPT file play no part in the origin.
    QVERIFY(PreencheProdutos(*banco, e,
                             {regime, QStringLiteral("5.102"), QFINDTESTDATA("dados/ibpt.csv")}));
    QTEST(e.produtos.first().OrigemProduto, "orig");
    QVERIFY(roteiro->verificaSemPendencias());
}

QTEST_GUILESS_MAIN(TesteICMSCFe)
#include "tst_constroicfe_icms.moc"
