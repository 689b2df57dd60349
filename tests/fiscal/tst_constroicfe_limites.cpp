// What the layout limits and a SAT would refuse with no useful message, checked before sending:
// the items' code, description, unit, CEST and quantity, 500 items, 10 payment lines, the
// customer's CPF/CNPJ and name. A refusal names the item or field; what passes, the simulator
// signs.
#include "BancadaSAT.h"
#include "PedidoTeste.h"
#include "backoffice/FormasRecebimento.h"
#include "fiscal/LeiauteCFe.h"
#include "support/InteracaoRoteiro.h"
#include "support/KovainiTeste.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// Checks each limit the CF-e layout sets on an order, and that whatever passes is accepted by the
// SAT simulator. Each test builds a Loja, which is a fresh database holding order 1, and fills an
// EstadoEmissao with items. It queues one mrOk answer on the roteiro for each message box a
// refusal should raise, then runs the standalone checks and the emission chain from constroi. A
// refusal must show the exact text in every box and leave xmlPendente empty. An acceptance must
// put the expected fragment in xmlPendente and be signed by the Bancada opened once in
// initTestCase.
const QString kNaoEmitido = QStringLiteral(" O CF-e não será emitido.");
// Refusals about the product register end with kCorrija. Refusals about the sale itself, such as
// the quantity, item count and payment refusals, end with kNaoEmitido alone.
const QString kCorrija = QStringLiteral(" Corrija o cadastro do produto.") + kNaoEmitido;

// One valid Simples Nacional item worth 5.00 (500 centavos) at quantity 1, and each row changes a
// single field of it. lkproduto is also what cProd carries when the code is blank, and
// quantidadeItens passes n + 1 so that every item gets its own number.
ItemPedido itemBase(int lkproduto = 1) {
    ItemPedido i;
    i.lkproduto = lkproduto;
    i.codigo = QStringLiteral("A1");
    i.produto = QStringLiteral("CADERNO");
    i.unidade = QStringLiteral("UN");
    i.cst = QStringLiteral("102");
    i.codipi = QStringLiteral("48202000");
    i.quantidade = DecimalExato::inteiro(1);
    i.total = i.totvenda = Dinheiro::deCentavos(500);
    return i;
}

// Returns the texts of the recorded message boxes in the order they were shown, so a test checks
// how many boxes appeared as well as what each one said.
QStringList textosCaixa(const InteracaoRoteiro& r) {
    QStringList t;
    for (const CaixaMensagem& c : r.caixas()) t << c.texto;
    return t;
}

// A store with one order whose header pays by cash; payment rows are the test's.
struct Loja {
    // Declared first because members are built in declaration order, so the log folder exists when
    // the constructor passes log.pasta() to novaLoja.
    LogTeste log;
    // Tests queue one answer per expected box with espera and, after the run, require
    // verificaSemPendencias.
    RoteiroInstalado roteiro;
    std::unique_ptr<BancoDados> banco;
    // Declared after banco, so it is destroyed before the database it was built over.
    std::unique_ptr<KovainiInstalado> kovaini;

    // Builds the database for the engine, fills tabest7 with the default payment forms, then
    // inserts the order header in tabest3a. That header has Controle 1, the order number constroi
    // puts in e.pedido, with LkCliente 1 and LkReceb 2. Payment rows in tabest3r are left for each
    // test to insert.
    explicit Loja(Motor motor) {
        banco = novaLoja(motor, log.pasta());
        kovaini = std::make_unique<KovainiInstalado>(*banco);
        insereLinhas(*banco, QStringLiteral("tabest7"), formasPadrao());
        PegaLkReceb(*banco);
        insereLinhas(*banco, QStringLiteral("tabest3a"),
                     {QJsonObject{{QStringLiteral("Controle"), 1},
                                  {QStringLiteral("Venda"), 1},
                                  {QStringLiteral("LkCliente"), 1},
                                  {QStringLiteral("LkReceb"), 2}}});
    }
    // formasRecebimento() returns a shared object that is assigned here, so resetting it to a
    // default TFormasRecebimento keeps the next Loja from starting with what this one left in it.
    ~Loja() { formasRecebimento() = TFormasRecebimento{}; }

    // PreencheProdutos and ConstroiCFe over the items, as the emission runs them.
    bool constroi(EstadoEmissao& e, const QString& layout = QStringLiteral("0.08"),
                  const TDadosDestinatario& destinatario = {}) {
        // Order 1 is the header row the constructor inserted.
        e.pedido = 1;
        // Uses the Simples Nacional regime, CFOP 5.102 and the IBPT file from the test data, which
        // QFINDTESTDATA looks up beside the test sources.
        const ParametrosProdutos p{RegimeTributario::SimplesNacional, QStringLiteral("5.102"),
                                   QFINDTESTDATA("dados/ibpt.csv")};
        // The && chain stops at the first step that returns false. When PreencheProdutos refuses,
        // neither the payment check nor ConstroiCFe runs, and neither can raise a box of its own.
        return PreencheProdutos(*banco, e, p) && ConfereTotalEPagamentos(*banco, e) &&
               ConstroiCFe(*banco, e, destinatario,
                           identificacaoTeste(RegimeTributario::SimplesNacional, layout));
    }
};

}  // namespace

// Each *_data slot supplies the rows for the slot of the same name, and m_sat is shared by every
// row of every test.
class TesteLimitesCFe : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void item_data();
    void item();
    void quantidadeItens_data();
    void quantidadeItens();
    void pagamentos_data();
    void pagamentos();
    void documento_data();
    void documento();
    void documentoNoBanco_data();
    void documentoNoBanco();
    void textoParaCFe_data();
    void textoParaCFe();
    void nomeDoCliente_data();
    void nomeDoCliente();

private:
    void assina(const QByteArray& xml);

    std::unique_ptr<Bancada> m_sat;
};

// When initTestCase fails, QTest runs no test function, so no row is checked without an active
// simulator.
void TesteLimitesCFe::initTestCase() {
    m_sat = std::make_unique<Bancada>();
    QVERIFY(m_sat->ativa());
}

// Sends the XML to the simulator as a sale. On refusal, the failure text joins the SAT's return
// message and the local error.
void TesteLimitesCFe::assina(const QByteArray& xml) {
    const ResultadoSAT r = m_sat->sat->EnviarDadosVenda(xml);
    QVERIFY2(r.aceito, qPrintable(r.resposta.mensagemRetorno + r.erro));
}

// Each row changes one field of itemBase. recusa is the exact expected box text, empty when the
// item is accepted. Covers code up to 60, description cut to 120, unit up to 6, CEST of exactly 7
// digits once unmasked, and 11 integer digits of quantity.
void TesteLimitesCFe::item_data() {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("recusa");
    QTest::addColumn<QString>("trecho");  // of the XML, when accepted
    const QString c61(61, QLatin1Char('C'));
    QTest::newRow("codigo de 60") << "codigo" << QString(60, QLatin1Char('C')) << ""
                                  << "<cProd>" + QString(60, QLatin1Char('C')) + "</cProd>";
    QTest::newRow("codigo de 61") << "codigo" << c61
                                  << "O código do produto do item 1 (código " + c61 +
                                         ") tem 61 caracteres; o CF-e aceita até 60." + kCorrija
                                  << "";
    // A blank code is not refused: cProd carries lkproduto, which is 1 in itemBase.
    QTest::newRow("codigo vazio vai como o numero interno") << "codigo"
                                                            << " "
                                                            << ""
                                                            << "<cProd>1</cProd>";
    // A description that is blank, or made only of control characters, leaves no name to quote, so
    // the message names the item by its code A1.
    const QString semDescricao =
        "O produto do item 1 (código A1) está sem descrição no cadastro." + kCorrija;
    QTest::newRow("descricao vazia") << "produto"
                                     << "   " << semDescricao << "";
    QTest::newRow("descricao so de controles")
        << "produto" << QString::fromUtf8("\x01\x02\t") << semDescricao << "";
    QTest::newRow("descricao de 200 cortada em 120")
        << "produto" << QString(200, QLatin1Char('D')) << ""
        << "<xProd>" + QString(120, QLatin1Char('D')) + "</xProd>";
    // The \x01 inside becomes a blank, and the \x7F at the end becomes a blank that is then
    // trimmed, giving "CADERNO ESPIRAL".
    QTest::newRow("descricao com controles") << "produto"
                                             << QString::fromUtf8(
                                                    "CADERNO\x01"
                                                    "ESPIRAL\x7F")
                                             << ""
                                             << "<xProd>CADERNO ESPIRAL</xProd>";
    QTest::newRow("unidade de 6") << "unidade"
                                  << "PACOTE"
                                  << ""
                                  << "<uCom>PACOTE</uCom>";
    QTest::newRow("unidade de 7") << "unidade"
                                  << "UNIDADE"
                                  << "A unidade do item 1 (\"CADERNO\"), \"UNIDADE\", tem 7 "
                                     "caracteres; o CF-e aceita até 6." +
                                         kCorrija
                                  << "";
    // "28.038.00" loses its dots, and its 7 digits go right after NCM.
    QTest::newRow("CEST de 7") << "cest"
                               << "28.038.00"
                               << ""
                               << "<NCM>48202000</NCM><CEST>2803800</CEST>";
    // Six digits are neither refused nor sent, so NCM is followed directly by CFOP.
    QTest::newRow("CEST de 6 fica de fora") << "cest"
                                            << "123456"
                                            << ""
                                            << "<NCM>48202000</NCM><CFOP>";
    QTest::newRow("CEST de 8")
        << "cest"
        << "12345678"
        << "O CEST do item 1 (\"CADERNO\"), 12345678, tem 8 dígitos; o CEST tem 7." + kCorrija
        << "";
    // Eleven integer digits with 4 decimals is the largest quantity accepted, and qCom keeps all
    // four decimals.
    QTest::newRow("quantidade de 11 digitos inteiros") << "quantidade"
                                                       << "99999999999.9999"
                                                       << ""
                                                       << "<qCom>99999999999.9999</qCom>";
    // Twelve integer digits are refused. The message points to the sale rather than the register,
    // so it ends with kNaoEmitido only.
    QTest::newRow("quantidade de 12 digitos inteiros")
        << "quantidade"
        << "100000000000"
        << "A quantidade do item 1 (\"CADERNO\"), 100000000000, passa dos 11 dígitos inteiros que "
           "o CF-e aceita. Corrija a quantidade na venda." +
               kNaoEmitido
        << "";
}

// The item checks and PreencheProdutos refuse alike (the box twice); what passes is written as
// the layout takes it and signed.
void TesteLimitesCFe::item() {
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, recusa);
    QFETCH(QString, trecho);
    // Only the field named by campo differs from itemBase.
    ItemPedido i = itemBase();
    if (campo == QLatin1String("codigo")) i.codigo = valor;
    if (campo == QLatin1String("produto")) i.produto = valor;
    if (campo == QLatin1String("unidade")) i.unidade = valor;
    if (campo == QLatin1String("cest")) i.cest = valor;
    if (campo == QLatin1String("quantidade")) i.quantidade = DecimalExato::deTexto(valor).value();
    // RecusaDoItem checks one item on its own. The 1 is the item number the message quotes.
    QCOMPARE(RecusaDoItem(i, 1), recusa);
    Loja loja(Motor::Sqlite);
    EstadoEmissao e;
    e.itens = {i};
    // Refused rows queue two answers: one for the box from VerificaProdutos and one for the box
    // from PreencheProdutos inside constroi. Accepted rows queue none.
    for (int n = recusa.isEmpty() ? 0 : 2; n > 0; --n) loja.roteiro->espera(mrOk);
    QCOMPARE(VerificaProdutos(*loja.banco, e, 1, RegimeTributario::SimplesNacional),
             recusa.isEmpty());
    QCOMPARE(loja.constroi(e), recusa.isEmpty());
    // Every queued answer must have been used by a box.
    QVERIFY(loja.roteiro->verificaSemPendencias());
    if (!recusa.isEmpty()) {
        QCOMPARE(textosCaixa(*loja.roteiro), QStringList({recusa, recusa}));
        // A refused item must leave nothing to send.
        QVERIFY(e.xmlPendente.isEmpty());
        return;
    }
    // Prints the whole XML on failure, so the place where the fragment differs can be seen.
    QVERIFY2(e.xmlPendente.contains(trecho.toUtf8()), e.xmlPendente.constData());
    assina(e.xmlPendente);
}

// 500 items is the last count accepted. 501 is refused with a message that says to split the sale.
void TesteLimitesCFe::quantidadeItens_data() {
    QTest::addColumn<int>("itens");
    QTest::addColumn<QString>("recusa");
    QTest::newRow("500") << 500 << "";
    QTest::newRow("501") << 501
                         << "O pedido tem 501 itens; o CF-e aceita no máximo 500. Divida a venda." +
                                kNaoEmitido;
}

// The item checks, PreencheProdutos and, for an order prepared some other way, ConstroiCFe.
void TesteLimitesCFe::quantidadeItens() {
    QFETCH(int, itens);
    QFETCH(QString, recusa);
    Loja loja(Motor::Sqlite);
    EstadoEmissao e;
    for (int n = 0; n < itens; ++n) e.itens.append(itemBase(n + 1));
    // RecusaQuantidadeItens works from the count alone.
    QCOMPARE(RecusaQuantidadeItens(itens), recusa);
    for (int n = recusa.isEmpty() ? 0 : 2; n > 0; --n) loja.roteiro->espera(mrOk);
    QCOMPARE(VerificaProdutos(*loja.banco, e, 1, RegimeTributario::SimplesNacional),
             recusa.isEmpty());
    QCOMPARE(loja.constroi(e), recusa.isEmpty());
    QVERIFY(loja.roteiro->verificaSemPendencias());
    if (recusa.isEmpty()) {
        // Expects one det element per item, so 500 in the accepted row.
        QCOMPARE(e.xmlPendente.count("<det nItem="), itens);
        assina(e.xmlPendente);
        return;
    }
    // For the refused row, produtos and totals are filled by hand, as if PreencheProdutos had run
    // without its own check. This shows ConstroiCFe refuses 501 items by itself. Each product is
    // worth 5, so ValorProdutos is 5 × 501 = 2505, in agreement with the list.
    TDadosProduto p;
    p.CSOSN = QStringLiteral("102");
    p.ValorProduto = DecimalExato::inteiro(5);
    for (int n = 0; n < itens; ++n) e.produtos.append(p);
    e.totais.ValorProdutos = DecimalExato::inteiro(5 * itens);
    // A third answer for ConstroiCFe's box; the first two went to VerificaProdutos and
    // PreencheProdutos.
    loja.roteiro->espera(mrOk);
    QVERIFY(!ConstroiCFe(
        *loja.banco, e, {},
        identificacaoTeste(RegimeTributario::SimplesNacional, QStringLiteral("0.07"))));
    // value(2) reads the third box, and gives an empty string if ConstroiCFe showed none.
    QCOMPARE(textosCaixa(*loja.roteiro).value(2), recusa);
}

// Each row lists payment values, and linhas is the MP count expected in the XML, or 0 for a
// refusal. A last row of 0.99 leaves the item one cent above the payments, and that cent takes one
// more line. So 8 × 1.00 + 0.99 plus that line makes 10 lines and is accepted, while 9 × 1.00 +
// 0.99 makes 11 and is refused. A row of 0.00 adds no line, so 11 rows with one zero give 10
// lines.
void TesteLimitesCFe::pagamentos_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QStringList>("valores");  // one payment row each, cash and card in turn
    QTest::addColumn<int>("linhas");           // MP lines; 0: refused
    const QString um = QStringLiteral("1.00");
    // Every case is repeated for each engine in motoresDeTeste.
    for (Motor m : motoresDeTeste()) {
        const char* n = nomeMotor(m);
        QTest::addRow("%s 10 linhas", n) << m << QStringList(10, um) << 10;
        QTest::addRow("%s 9 linhas e um centavo de Outros", n)
            << m << QStringList(8, um) + QStringList{QStringLiteral("0.99")} << 10;
        QTest::addRow("%s 11 linhas", n) << m << QStringList(11, um) << 0;
        QTest::addRow("%s 10 linhas e um centavo de Outros", n)
            << m << QStringList(9, um) + QStringList{QStringLiteral("0.99")} << 0;
        QTest::addRow("%s 11 linhas, uma de zero", n)
            << m << QStringList(10, um) + QStringList{QStringLiteral("0.00")} << 10;
    }
}

// The items add up to the rows' sum, or to it and one cent when the last row is 0.99.
void TesteLimitesCFe::pagamentos() {
    QFETCH(Motor, motor);
    QFETCH(QStringList, valores);
    QFETCH(int, linhas);
    std::unique_ptr<Loja> loja;
    // Any exception while building the store becomes a test failure rather than ending the run.
    QVERIFY_THROWS_NO_EXCEPTION(loja = std::make_unique<Loja>(motor));
    QJsonArray pagamentos;
    int centavos = 0;
    for (qsizetype n = 0; n < valores.size(); ++n) {
        // Every row belongs to order 1 (LkEst3a), and the form alternates between 2 and 1,
        // starting with 2.
        pagamentos.append(QJsonObject{{QStringLiteral("LkEst3a"), 1},
                                      {QStringLiteral("LkEst7"), n % 2 ? 1 : 2},
                                      {QStringLiteral("Valor"), valores.at(n)},
                                      {QStringLiteral("pgTroco"), QStringLiteral("0")}});
        // Money is kept in ten-thousandths, so dividing by 100 gives cents: "1.00" is 10000 / 100
        // = 100 cents.
        centavos += static_cast<int>(Dinheiro::deTexto(valores.at(n))->dezMilesimos() / 100);
    }
    // Adds the extra cent: for 8 × 1.00 + 0.99, the item becomes 800 + 99 + 1 = 900 cents.
    if (valores.last() == QLatin1String("0.99")) ++centavos;
    insereLinhas(*loja->banco, QStringLiteral("tabest3r"), pagamentos);
    EstadoEmissao e;
    ItemPedido i = itemBase();
    // Both the item's total and its sale value take the computed cents, so the order's total is
    // what the rows and the extra cent call for.
    i.total = i.totvenda = Dinheiro::deCentavos(centavos);
    e.itens = {i};
    const QString recusa =
        QStringLiteral(
            "Os pagamentos do pedido 1 ocupariam 11 linhas no CF-e, que aceita no "
            "máximo 10. Junte os pagamentos da mesma forma de pagamento.") +
        kNaoEmitido;
    // Only a refused row raises a box, and only one before ConstroiCFe is called directly below.
    if (!linhas) loja->roteiro->espera(mrOk);
    QCOMPARE(loja->constroi(e), linhas > 0);
    QVERIFY(loja->roteiro->verificaSemPendencias());
    if (!linhas) {
        QCOMPARE(textosCaixa(*loja->roteiro), QStringList{recusa});
        // ConstroiCFe refuses as well when called without the check before it.
        loja->roteiro->espera(mrOk);
        QVERIFY(!ConstroiCFe(
            *loja->banco, e, {},
            identificacaoTeste(RegimeTributario::SimplesNacional, QStringLiteral("0.07"))));
        // The list now holds the chain's refusal followed by the direct call's refusal.
        QCOMPARE(textosCaixa(*loja->roteiro), QStringList({recusa, recusa}));
        return;
    }
    QCOMPARE(e.xmlPendente.count("<MP>"), linhas);
    assina(e.xmlPendente);
}

// Empty or blank documents are accepted, and masks are allowed. Wrong check digits, all zeros, ten
// or twelve digits, and letters are refused.
void TesteLimitesCFe::documento_data() {
    QTest::addColumn<QString>("documento");
    QTest::addColumn<bool>("aceito");
    QTest::newRow("nenhum") << "" << true;
    QTest::newRow("brancos") << "   " << true;
    QTest::newRow("CPF") << "11122233396" << true;
    QTest::newRow("CPF com mascara") << "111.222.333-96" << true;
    QTest::newRow("CNPJ com mascara") << "11.222.333/0001-81" << true;
    QTest::newRow("CPF com digito errado") << "111.222.333-97" << false;
    QTest::newRow("CNPJ com digito errado") << "11222333000182" << false;
    QTest::newRow("CPF de zeros") << "000.000.000-00" << false;
    QTest::newRow("dez digitos") << "1112223339" << false;
    QTest::newRow("doze digitos") << "111222333961" << false;
    QTest::newRow("letras") << "ISENTO" << false;
}

// A document that is not a CPF or CNPJ with right check digits, which the SAT would refuse with
// no useful message, is refused naming it; ConstroiCFe refuses it as well.
void TesteLimitesCFe::documento() {
    QFETCH(QString, documento);
    QFETCH(bool, aceito);
    TDadosDestinatario d;
    d.CNPJ = documento;
    d.Nome = QStringLiteral("Maria");
    // The message quotes the document trimmed but otherwise as typed, mask included.
    const QString recusa =
        aceito ? QString()
               : QStringLiteral(
                     "O CPF/CNPJ do consumidor de \"Maria\", \"%1\", não é um CPF nem "
                     "um CNPJ válido (dígitos verificadores). Corrija o cadastro do "
                     "cliente ou informe outro documento. O CF-e não será emitido.")
                     .arg(documento.trimmed());
    // RecusaDocumentoDestinatario is the check on the customer data alone.
    QCOMPARE(RecusaDocumentoDestinatario(d), recusa);
    Loja loja(Motor::Sqlite);
    EstadoEmissao e;
    e.itens = {itemBase()};
    if (!aceito) loja.roteiro->espera(mrOk);
    // Built with layout 0.07. The items and payments pass, so a refusal raises the single box
    // queued above.
    QCOMPARE(loja.constroi(e, QStringLiteral("0.07"), d), aceito);
    QVERIFY(loja.roteiro->verificaSemPendencias());
    if (aceito)
        assina(e.xmlPendente);
    else
        QCOMPARE(textosCaixa(*loja.roteiro), QStringList{recusa});
}

// Each engine gets a valid masked CPF and the same CPF with its two check digits swapped.
void TesteLimitesCFe::documentoNoBanco_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QString>("cgc");
    QTest::addColumn<bool>("aceito");
    for (Motor m : motoresDeTeste()) {
        QTest::addRow("%s valido", nomeMotor(m)) << m << "111.222.333-96" << true;
        QTest::addRow("%s digito errado", nomeMotor(m)) << m << "111.222.333-69" << false;
    }
}

// The customer's register, read for the order: a wrong document stops before the SAT.
void TesteLimitesCFe::documentoNoBanco() {
    QFETCH(Motor, motor);
    QFETCH(QString, cgc);
    QFETCH(bool, aceito);
    std::unique_ptr<Loja> loja;
    QVERIFY_THROWS_NO_EXCEPTION(loja = std::make_unique<Loja>(motor));
    // Customer 1 is the LkCliente of the order header the Loja inserted.
    insereLinhas(*loja->banco, QStringLiteral("tabcli"),
                 {QJsonObject{{QStringLiteral("Controle"), 1},
                              {QStringLiteral("nome"), QStringLiteral("Maria da Silva")},
                              {QStringLiteral("cgc"), cgc},
                              {QStringLiteral("tagfisica"), 1}}});
    TDadosDestinatario d;
    if (!aceito) loja->roteiro->espera(mrOk);
    // PreencheDestinatario reads the customer's register into d. When the document is wrong, it
    // shows the box and returns false.
    QCOMPARE(PreencheDestinatario(*loja->banco, 1, d, false), aceito);
    // d.CNPJ keeps the document as stored, mask included, whether it is accepted or not.
    QCOMPARE(d.CNPJ, cgc);
    QVERIFY(loja->roteiro->verificaSemPendencias());
    if (!aceito)
        QCOMPARE(textosCaixa(*loja->roteiro),
                 QStringList{QStringLiteral("O CPF/CNPJ do consumidor de \"Maria da Silva\", "
                                            "\"111.222.333-69\", não é um CPF nem um CNPJ válido "
                                            "(dígitos verificadores). Corrija o cadastro do "
                                            "cliente ou informe outro documento. O CF-e não será "
                                            "emitido.")});
}

// Shows how TextoParaCFe cleans text: end blanks go, and control characters and non-characters
// become blanks. It cuts at maximo characters with no trailing blank, counts a surrogate pair as
// one character, drops a lone half, and counts each accented letter as one.
void TesteLimitesCFe::textoParaCFe_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("maximo");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<int>("caracteres");
    const QString rosto = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two halves
    QTest::newRow("brancos nas pontas") << "  ABC  " << 10 << "ABC" << 3;
    QTest::newRow("controles viram brancos") << QString::fromUtf8(
                                                    "A\x01"
                                                    "B\tC\nD\x7F"
                                                    "E")
                                             << 20 << "A B C D E" << 9;
    QTest::newRow("cortado") << "ABCDEFGHIJ" << 5 << "ABCDE" << 5;
    // Cutting at 5 gives "ABCD " and the trailing blank is removed, leaving 4 characters.
    QTest::newRow("sem branco depois do corte") << "ABCD EFGH" << 5 << "ABCD" << 4;
    // Three pairs cut to 2 characters keep two whole pairs, which is four UTF-16 units.
    QTest::newRow("par de metades conta um") << rosto + rosto + rosto << 2 << rosto + rosto << 2;
    // 0xD800 is a half with no partner, and it is dropped rather than turned into a blank.
    QTest::newRow("metade solta") << QString(QChar(0xD800)) + QStringLiteral("A") << 5 << "A" << 1;
    QTest::newRow("nao caracteres")
        << QStringLiteral("A") + QChar(0xFFFF) + QStringLiteral("B") << 5 << "A B" << 3;
    QTest::newRow("acentos") << QString::fromUtf8("CALÇA ÇÃO") << 5 << QString::fromUtf8("CALÇA")
                             << 5;
    QTest::newRow("vazio") << "" << 5 << "" << 0;
}

void TesteLimitesCFe::textoParaCFe() {
    QFETCH(QString, texto);
    QFETCH(int, maximo);
    // Counts the result again with CaracteresCFe, so both functions must agree on what one
    // character is.
    QTEST(TextoParaCFe(texto, maximo), "esperado");
    QTEST(CaracteresCFe(TextoParaCFe(texto, maximo)), "caracteres");
}

// The CPF goes without its mask. A name of 0 or 1 character leaves xNome out, 70 letters are cut
// to 60, and a control character inside becomes a blank.
void TesteLimitesCFe::nomeDoCliente_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("dest");
    const QString cpf = QStringLiteral("<dest><CPF>11122233396</CPF>");
    QTest::newRow("sem nome") << "" << cpf + "</dest>";
    QTest::newRow("uma letra") << "A" << cpf + "</dest>";
    QTest::newRow("duas letras") << "Al" << cpf + "<xNome>Al</xNome></dest>";
    QTest::newRow("70 letras") << QString(70, QLatin1Char('M'))
                               << cpf + "<xNome>" + QString(60, QLatin1Char('M')) +
                                      "</xNome></dest>";
    QTest::newRow("controle") << QString::fromUtf8("Maria\x02Silva")
                              << cpf + "<xNome>Maria Silva</xNome></dest>";
}

// dest/xNome takes 2 to 60 characters: a longer name is cut, a shorter one left out.
void TesteLimitesCFe::nomeDoCliente() {
    QFETCH(QString, nome);
    QFETCH(QString, dest);
    Loja loja(Motor::Sqlite);
    EstadoEmissao e;
    e.itens = {itemBase()};
    TDadosDestinatario d;
    // A valid CPF typed with its mask; the XML must show only its digits.
    d.CNPJ = QStringLiteral("111.222.333-96");
    d.Nome = nome;
    // Every row is accepted; only the content of dest differs.
    QVERIFY(loja.constroi(e, QStringLiteral("0.07"), d));
    QVERIFY2(e.xmlPendente.contains(dest.toUtf8()), e.xmlPendente.constData());
    assina(e.xmlPendente);
}

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TesteLimitesCFe)
#include "tst_constroicfe_limites.moc"
