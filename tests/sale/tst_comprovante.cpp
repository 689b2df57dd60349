// The sale receipt of a recorded sale, held to golden files (one per case, the same on both
// engines), its quantities, a sale that does not exist and the PDF it writes.
#include "frame/ContextoAplicacao.h"
#include "sale/ComprovanteVenda.h"
#include "sale/LojaVendaTeste.h"
#include "support/LeArquivo.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include <QTest>

using namespace emissor;
using namespace emissor::teste;

Q_DECLARE_METATYPE(emissor::VendaParaGravar)
Q_DECLARE_METATYPE(emissor::OpcoesComprovante)

namespace {

// Concatenates the EMISSOR_FONTE environment variable with the golden-file root; the trailing
// slash lets golden() append the case name and "/esperado.txt" directly.
QString pastaDados() {
    return qEnvironmentVariable("EMISSOR_FONTE") + QStringLiteral("/tests/sale/dados/comprovante/");
}

// In golden() this runs after populaLojaVenda, because the update only changes a customer row with
// Controle=1 that already exists. It fills that row's address and contact columns, then adds two
// tabarquivos texts whose content can reach the golden output.
void completaCliente(BancoDados& b) {
    b.executa(QStringLiteral(
        "update tabcli set endereco='Rua das Flores', endnumero='12', bairro='Centro', "
        "cidade='Campinas', estado='SP', cep='13010-000', telefone='(19) 3333-4444', "
        "celular='(19) 99999-0000', identidade='12.345.678-9' where Controle=1"));
    // One insert with a two-row VALUES list: named parameter t is bound to the 'CPRVENDA' row and
    // r to the 'obsvenda' row.
    b.executa(QStringLiteral("insert into tabarquivos(ident,texto) values('CPRVENDA',:t),"
                             "('obsvenda',:r)"),
              {{QStringLiteral("t"), QStringLiteral("LOJA DE TESTE LTDA\nRua 1, 100 - Centro\n")},
               {QStringLiteral("r"), QStringLiteral("Obrigado pela preferência!\n\n\n")}});
}

// A two-line sale paid in two forms, for a named customer, with an observation containing a bare
// \r and text in angle brackets. The second line's quantity is 1.005, exercising three-decimal
// quantities on the receipt.
VendaParaGravar vendaMista() {
    VendaParaGravar v = vendaTeste();
    ItemParaGravar fracao = itemTeste(2, 1);
    fracao.quantidade = DecimalExato::de(1005, 3);
    fracao.valorTotal = Dinheiro::deCentavos(1005);
    v.itens = {itemTeste(1, 10, Dinheiro::deCentavos(1000)), fracao};
    // 9000 for the first line plus 1005 for the fractional one gives 10005 cents. That equals the
    // two payments below, 4000 + 6005.
    v.total = Dinheiro::deCentavos(9000 + 1005);
    v.lkReceb = 0;
    v.pagamentoMisto = true;
    v.lkCliente = kCliente;
    v.nomeCliente = QStringLiteral("MARIA DA SILVA");
    v.pagamentos = {pagamento(2, 4000, 0), pagamento(kPrazo, 6005, 0, 3)};
    v.obs = QStringLiteral("Entregar após as 18h\r<b>não</b> é marcação");
    return v;
}

}  // namespace

// Each slot is a QTest case; each _data slot fills the table that its namesake reads with QFETCH.
class TesteComprovante : public QObject {
    Q_OBJECT
private slots:
    void golden_data();
    void golden();
    void quantidade_data();
    void quantidade();
    void naoLocalizado();
    void pdf();
};

// Adds one row per engine per case, and both engines share the file under the caso folder. Only
// the mixed case turns impTxtResp on.
void TesteComprovante::golden_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<VendaParaGravar>("venda");
    QTest::addColumn<OpcoesComprovante>("opcoes");
    QTest::addColumn<QString>("caso");
    OpcoesComprovante comDeclaracao;
    comDeclaracao.impTxtResp = true;
    for (Motor m : motoresDeTeste()) {
        VendaParaGravar dinheiro = vendaTeste();
        dinheiro.pagamentos = {pagamento(2, 15000, 5000)};
        QTest::addRow("dinheiro com troco %s", nomeMotor(m))
            << m << dinheiro << OpcoesComprovante{} << QStringLiteral("dinheiro-troco");
        QTest::addRow("misto com parcelas %s", nomeMotor(m))
            << m << vendaMista() << comDeclaracao << QStringLiteral("misto-parcelas");
    }
}

// Each row gets a fresh store in its own log folder. The test seeds it, records the sale, and
// reads the receipt data back by the recorded controle. It then renders the receipt lines and
// compares them to the golden file.
void TesteComprovante::golden() {
    QFETCH(Motor, motor);
    QFETCH(VendaParaGravar, venda);
    QFETCH(OpcoesComprovante, opcoes);
    QFETCH(QString, caso);
    LogTeste log;
    auto b = novaLoja(motor, log.pasta());
    populaLojaVenda(*b);
    completaCliente(*b);
    const Resultado<VendaGravada> gravada = GravaVenda(*b, venda, formasTeste());
    QVERIFY2(gravada.ok(), qPrintable(gravada.erro()));
    const Resultado<DadosComprovante> dados =
        LeComprovanteVenda(*b, gravada->controle, QStringLiteral("LOJA"));
    QVERIFY(dados.ok());
    // The lines are joined with \n plus one final \n, so the golden file must end with a newline
    // after its last line.
    const QString obtido = TextoComprovanteVenda(*dados, opcoes).join(QLatin1Char('\n')) + '\n';
    const QString esperado =
        QString::fromUtf8(leArquivo(pastaDados() + caso + QStringLiteral("/esperado.txt")));
    // On mismatch, prints the whole obtained receipt with real line breaks, so it can be checked
    // against or copied into esperado.txt.
    if (obtido != esperado) qWarning().noquote() << "obtido:\n" << obtido;
    QCOMPARE(obtido, esperado);
}

// The expected text uses a comma for decimals and a dot for thousands. Whole numbers get no
// decimals, fractions get at least two places ("1.5" becomes "1,50") and three when needed
// ("0.125" becomes "0,125"). The sign is kept for negatives.
void TesteComprovante::quantidade_data() {
    QTest::addColumn<QString>("quantidade");
    QTest::addColumn<QString>("texto");
    QTest::newRow("inteira") << "2"
                             << "2";
    QTest::newRow("meia") << "1.5"
                          << "1,50";
    QTest::newRow("milésimos") << "0.125"
                               << "0,125";
    QTest::newRow("1,005 com três casas") << "1.005"
                                          << "1,005";
    QTest::newRow("milhar") << "12345.25"
                            << "12.345,25";
    QTest::newRow("negativa") << "-3"
                              << "-3";
}

void TesteComprovante::quantidade() {
    QFETCH(QString, quantidade);
    // deTexto is dereferenced, so every input in the table must parse. QTEST compares the result
    // with the "texto" column.
    QTEST(FormataQuantidade(*DecimalExato::deTexto(quantidade)), "texto");
}

// The store is created but not seeded, so pedido 42 cannot exist. The error text carries that
// number.
void TesteComprovante::naoLocalizado() {
    LogTeste log;
    auto b = novaLoja(Motor::Sqlite, log.pasta());
    const Resultado<DadosComprovante> r = LeComprovanteVenda(*b, 42, QStringLiteral("LOJA"));
    QVERIFY(!r.ok());
    QCOMPARE(r.erro(), QStringLiteral("O pedido 42 não foi localizado."));
}

void TesteComprovante::pdf() {
    LogTeste log;
    auto b = novaLoja(Motor::Sqlite, log.pasta());
    populaLojaVenda(*b);
    VendaParaGravar v = vendaTeste();
    v.pagamentos = {pagamento(2, 10000)};
    const Resultado<VendaGravada> gravada = GravaVenda(*b, v, formasTeste());
    QVERIFY(gravada.ok());
    // Points the data folder at the log folder, with a trailing slash, before printing. The
    // assertion below then expects the PDF path to start there.
    ambiente().pastaDados = log.pasta() + QLatin1Char('/');
    const Resultado<QString> caminho =
        ImprimeComprovanteVenda(*b, gravada->controle, OpcoesComprovante{}, QStringLiteral("LOJA"));
    QVERIFY2(caminho.ok(), qPrintable(caminho.erro()));
    QVERIFY(caminho->startsWith(log.pasta()));
    // A PDF file begins with the "%PDF" header.
    QVERIFY(leArquivo(*caminho).startsWith("%PDF"));
}

QTEST_MAIN(TesteComprovante)
#include "tst_comprovante.moc"
