// Printing the sale receipt: the copies and the question between them, the observations edited
// before printing (both engines), the logotype in the PDF; and the expiry-lot check that comes
// before a sale is recorded (both engines).
#include "frame/ContextoAplicacao.h"
#include "sale/ComprovanteVenda.h"
#include "sale/LojaVendaTeste.h"
#include "sale/ValidadesVenda.h"
#include "support/InteracaoRoteiro.h"
#include "support/LeArquivo.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"
#include "support/sale/InteracaoVendaRoteiro.h"

#include <QBuffer>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

// Lets observacoes_data carry an empty optional (the editor cancelled) as distinct from an edited
// text.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Shared by the lots inserted in validades; the expected questions show it as 31/01/2027.
const QDate kValidade(2027, 1, 31);

// Pays the whole total in one payment of form 2. dezMilesimos()/100 turns ten-thousandths into
// cents, so 12.34 becomes 123400 and then 1234. On failure it logs the error and returns 0, which
// callers reject with pedido > 0.
qint64 gravaVenda(BancoDados& b, VendaParaGravar v = vendaTeste()) {
    v.pagamentos = {pagamento(2, v.total.dezMilesimos() / 100)};
    const Resultado<VendaGravada> g = GravaVenda(b, v, formasTeste());
    if (!g) qWarning("%s", qPrintable(g.erro()));
    return g ? g->controle : 0;
}

// A destination naming only a printer.
DestinoComprovante naImpressora() {
    DestinoComprovante d;
    d.impressora = QStringLiteral("Balcão");
    return d;
}

// Collects the box texts in the order they were shown, so a whole sequence of messages can be
// compared at once.
QStringList textos(const QList<CaixaMensagem>& caixas) {
    QStringList r;
    for (const CaixaMensagem& c : caixas) r << c.texto;
    return r;
}

}  // namespace

class TesteComprovanteImpressao : public QObject {
    Q_OBJECT
private slots:
    void vias_data();
    void vias();
    void observacoes_data();
    void observacoes();
    void logotipo();
    void papel_data();
    void papel();
    void validades_data();
    void validades();
};

// respostas lists the answers queued for the question asked between copies, and impressas is how
// many print calls are expected. With 3 copies, Cancelar after copy 1 gives 1 print. In "Não
// pergunta de novo", three answers are consumed for only two prints, so the Não does not move on
// to the next copy. A PDF destination prints once and asks nothing.
void TesteComprovanteImpressao::vias_data() {
    QTest::addColumn<int>("copias");
    QTest::addColumn<bool>("pede");
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<QList<int>>("respostas");
    QTest::addColumn<int>("impressas");
    QTest::newRow("três vias, Cancelar na segunda")
        << 3 << true << false << QList<int>{mrCancelar} << 1;
    QTest::newRow("três vias confirmadas") << 3 << true << false << QList<int>{mrSim, mrSim} << 3;
    QTest::newRow("Não pergunta de novo")
        << 3 << true << false << QList<int>{mrNao, mrSim, mrCancelar} << 2;
    QTest::newRow("sem confirmação") << 3 << false << false << QList<int>{} << 3;
    QTest::newRow("uma via") << 1 << true << false << QList<int>{} << 1;
    QTest::newRow("sem impressora: um PDF") << 3 << true << true << QList<int>{} << 1;
}

void TesteComprovanteImpressao::vias() {
    QFETCH(int, copias);
    QFETCH(bool, pede);
    QFETCH(bool, pdf);
    QFETCH(QList<int>, respostas);
    QFETCH(int, impressas);
    LogTeste log;
    auto b = novaLoja(Motor::Sqlite, log.pasta());
    populaLojaVenda(*b);
    const qint64 pedido = gravaVenda(*b);
    QVERIFY(pedido > 0);
    RoteiroInstalado caixas;
    RoteiroVendaInstalado venda;
    // Every queued answer must be consumed, which verificaSemPendencias checks below.
    for (int r : respostas) caixas->espera(r);
    DestinoComprovante destino = naImpressora();
    // A PDF destination has an empty printer name and a file path; in that case the returned value
    // is the path.
    if (pdf) destino = DestinoComprovante{QString(), QStringLiteral("/tmp/x.pdf"), false};
    // Each expected print consumes one queued destination.
    for (int i = 0; i < impressas; ++i) venda->esperaImpressao(destino);
    OpcoesComprovante o;
    // impMemo is off, keeping the observation editor out of this case, since no edit is queued.
    o.impMemo = false;
    o.copias = copias;
    o.pedeConfirmacaoEntreVias = pede;
    o.selecionaImpressora = true;
    const Resultado<QString> r = ImprimeComprovanteVenda(*b, pedido, o, QStringLiteral("LOJA"));
    QVERIFY2(r.ok(), qPrintable(r.erro()));
    // The result names where the receipt went: the PDF path or the printer.
    QCOMPARE(*r, pdf ? destino.caminhoPDF : destino.impressora);
    QVERIFY(caixas->verificaSemPendencias());
    QVERIFY(venda->verificaSemPendencias());
    const QList<OpcoesImpressaoComprovante> feitas = venda->opcoesImpressas();
    QCOMPARE(feitas.size(), impressas);
    // Every print records its 1-based copy number, the total copy count and the order it belongs
    // to.
    for (int i = 0; i < feitas.size(); ++i) {
        QCOMPARE(feitas[i].via, i + 1);
        QCOMPARE(feitas[i].copias, copias);
        QCOMPARE(feitas[i].pedido, pedido);
        // The dialog once; the next copies on the printer it chose.
        QCOMPARE(feitas[i].selecionaImpressora, i == 0);
        QCOMPARE(feitas[i].impressora, i == 0 ? QString() : destino.impressora);
    }
    // All rows that ask use 3 copies, so every question ends with "de 3".
    for (const CaixaMensagem& c : caixas->caixas()) {
        QVERIFY(c.texto.startsWith(QStringLiteral("A impressão da via ")));
        QVERIFY(c.texto.endsWith(QStringLiteral(" de 3 foi concluída?")));
        QVERIFY(c.botoes == BotoesCaixa::SimNaoCancelar);
        QVERIFY(c.icone == IconeCaixa::Pergunta);
    }
    // The first question follows copy 1.
    if (!caixas->caixas().isEmpty())
        QCOMPARE(caixas->caixas().first().texto,
                 QStringLiteral("A impressão da via 1 de 3 foi concluída?"));
}

// An edited text is trimmed of leading blank lines and indentation and of trailing spaces and
// blank lines. Its line breaks are stored as \r\n. A cancelled edit keeps the observation already
// recorded, with its bare \r.
void TesteComprovanteImpressao::observacoes_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<bool>("modelo");
    QTest::addColumn<std::optional<QString>>("editado");
    QTest::addColumn<QString>("gravado");
    for (Motor m : motoresDeTeste()) {
        QTest::addRow("OK com o modelo %s", nomeMotor(m))
            << m << true << std::optional<QString>(QStringLiteral("\n  Nova obs\nlinha 2  \n\n"))
            << QStringLiteral("Nova obs\r\nlinha 2");
        QTest::addRow("OK sem modelo %s", nomeMotor(m))
            << m << false << std::optional<QString>(QStringLiteral("Outra"))
            << QStringLiteral("Outra");
        QTest::addRow("Cancelar %s", nomeMotor(m))
            << m << true << std::optional<QString>() << QStringLiteral("Entregar às 18h\rPorta 2");
    }
}

void TesteComprovanteImpressao::observacoes() {
    QFETCH(Motor, motor);
    QFETCH(bool, modelo);
    QFETCH(std::optional<QString>, editado);
    QFETCH(QString, gravado);
    LogTeste log;
    auto b = novaLoja(motor, log.pasta());
    populaLojaVenda(*b);
    // The cprmemo text exists only in the "modelo" rows; it is expected to be appended to the
    // proposed observation.
    if (modelo)
        b->executa(QStringLiteral("insert into tabarquivos(ident,texto) values('cprmemo',:t)"),
                   {{QStringLiteral("t"), QStringLiteral("Garantia de 90 dias\r\n")}});
    VendaParaGravar v = vendaTeste();
    v.obs = QStringLiteral("Entregar às 18h\rPorta 2");
    const qint64 pedido = gravaVenda(*b, v);
    QVERIFY(pedido > 0);
    RoteiroInstalado caixas;
    RoteiroVendaInstalado venda;
    venda->esperaEdicao(editado);
    venda->esperaImpressao(naImpressora());
    OpcoesComprovante o;
    o.impMemo = true;
    const Resultado<QString> r = ImprimeComprovanteVenda(*b, pedido, o, QStringLiteral("LOJA"));
    QVERIFY2(r.ok(), qPrintable(r.erro()));
    QVERIFY(venda->verificaSemPendencias());
    // The proposal turns the stored \r into \n and adds the template after a blank line, dropping
    // the template's trailing \r\n.
    const QString proposta = QStringLiteral("Entregar às 18h\nPorta 2") +
                             (modelo ? QStringLiteral("\n\nGarantia de 90 dias") : QString());
    // The first scripted call is the edit, recorded as title, label and proposed text separated by
    // "|".
    QCOMPARE(venda->chamadas().first(),
             QStringLiteral("edita:Impressão do comprovante de venda|Observações|") + proposta);
    QCOMPARE(linhas(*b, QStringLiteral("select obs from tabest3a where controle=%1").arg(pedido),
                    QStringLiteral("n")),
             QStringList{gravado});
    // What is printed is what is stored.
    const QStringList impressas = venda->linhasImpressas().value(0);
    // Every stored line must be among the lines of the first printed copy.
    for (const QString& l : LogTeste::separaLinhas(gravado))
        QVERIFY2(impressas.contains(l), qPrintable(l));
}

// Stores a 40x20 dark-blue PNG, built in memory through QBuffer, as the 'Logotipo' image. It then
// prints the same order twice, with imprimeLogo off and then on. "/Subtype /Image" marks an image
// object in a PDF, so it must appear only in the second file.
void TesteComprovanteImpressao::logotipo() {
    LogTeste log;
    auto b = novaLoja(Motor::Sqlite, log.pasta());
    populaLojaVenda(*b);
    QImage imagem(40, 20, QImage::Format_RGB32);
    imagem.fill(Qt::darkBlue);
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(imagem.save(&buffer, "PNG"));
    b->executa(QStringLiteral("insert into tabarquivos(ident,imagem) values('Logotipo',:i)"),
               {{QStringLiteral("i"), png}});
    const qint64 pedido = gravaVenda(*b);
    // Puts the PDFs under the log folder of this run.
    ambiente().pastaDados = log.pasta() + QLatin1Char('/');
    RoteiroInstalado caixas;  // the unattended sale dialogs: the PDF
    OpcoesComprovante o;
    o.impMemo = false;
    for (bool comLogo : {false, true}) {
        o.imprimeLogo = comLogo;
        const Resultado<QString> r = ImprimeComprovanteVenda(*b, pedido, o, QStringLiteral("L"));
        QVERIFY2(r.ok(), qPrintable(r.erro()));
        QCOMPARE(leArquivo(*r).contains("/Subtype /Image"), comLogo);
    }
}

// Above 15 cm nothing is asked, while exactly 15 cm or less asks. Sim goes on and Não stops.
void TesteComprovanteImpressao::papel_data() {
    QTest::addColumn<double>("altura");
    QTest::addColumn<int>("resposta");  // 0: no question
    QTest::addColumn<bool>("segue");
    QTest::newRow("A4") << 29.7 << 0 << true;
    QTest::newRow("pouco mais de 15 cm") << 15.01 << 0 << true;
    QTest::newRow("15 cm, Sim") << 15.0 << int(mrSim) << true;
    QTest::newRow("10 cm, Não") << 10.0 << int(mrNao) << false;
}

void TesteComprovanteImpressao::papel() {
    QFETCH(double, altura);
    QFETCH(int, resposta);
    QFETCH(bool, segue);
    RoteiroInstalado caixas;
    if (resposta) caixas->espera(resposta);
    // ConfirmaTamanhoPapel returns whether printing should go on.
    QCOMPARE(ConfirmaTamanhoPapel(altura), segue);
    QVERIFY(caixas->verificaSemPendencias());
    QCOMPARE(caixas->caixas().size(), resposta ? 1 : 0);
    if (resposta)
        QCOMPARE(caixas->caixas()[0].texto,
                 QStringLiteral("O tamanho do papel na impressora pode ser pequeno para essa "
                                "impressão. Deseja continuar?"));
}

// For product 1 and kValidade the lots leave 5, 2 and -3. The question reports 7, so the overdrawn
// lot is not subtracted. Lines of the same lot add up: in the 4 + 4 row, the first line leaves 3
// and the second asks with "3,00". A date with no lot asks whether to ignore it, and a null date
// skips the check even for 50 units.
void TesteComprovanteImpressao::validades_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QList<int>>("quantidades");
    QTest::addColumn<QDate>("validade");
    QTest::addColumn<QList<int>>("respostas");
    QTest::addColumn<bool>("segue");
    QTest::addColumn<QString>("pergunta");
    const QString so = QStringLiteral(
        "Só existe no estoque a quantidade de %1 produtos \"PRODUTO 1\" com validade para "
        "31/01/2027.\r\rDeseja continuar?");
    const QString nao = QStringLiteral(
        "Não existe no estoque o produto \"PRODUTO 1\" com validade para 28/02/2027. Se "
        "continuar, essa validade será ignorada.\r\rDeseja continuar?");
    // No lot is inserted with this date.
    const QDate outra(2027, 2, 28);
    for (Motor m : motoresDeTeste()) {
        const char* n = nomeMotor(m);
        QTest::addRow("estoque suficiente %s", n)
            << m << QList<int>{7} << kValidade << QList<int>{} << true << QString();
        QTest::addRow("falta, Sim %s", n)
            << m << QList<int>{8} << kValidade << QList<int>{mrSim} << true << so.arg("7,00");
        QTest::addRow("falta, Não %s", n)
            << m << QList<int>{8} << kValidade << QList<int>{mrNao} << false << so.arg("7,00");
        QTest::addRow("nenhum, Sim %s", n)
            << m << QList<int>{1} << outra << QList<int>{mrSim} << true << nao;
        QTest::addRow("nenhum, Não %s", n)
            << m << QList<int>{1} << outra << QList<int>{mrNao} << false << nao;
        QTest::addRow("duas linhas do mesmo lote %s", n)
            << m << QList<int>{4, 4} << kValidade << QList<int>{mrSim} << true << so.arg("3,00");
        QTest::addRow("sem validade %s", n)
            << m << QList<int>{50} << QDate() << QList<int>{} << true << QString();
    }
}

void TesteComprovanteImpressao::validades() {
    QFETCH(Motor, motor);
    QFETCH(QList<int>, quantidades);
    QFETCH(QDate, validade);
    QFETCH(QList<int>, respostas);
    QFETCH(bool, segue);
    QFETCH(QString, pergunta);
    LogTeste log;
    auto b = novaLoja(motor, log.pasta());
    populaLojaVenda(*b);
    // Two lots of that date (5 and 2 left), one that gave out more than it had, another product.
    const QString lote = QStringLiteral(
        "insert into tabest2b(lkproduto,quantidade,Saiu,Validade) values(:p,:q,:s,:v)");
    // Each tuple is (product, quantidade, Saiu).
    const QList<std::tuple<int, int, int>> lotes{{1, 5, 0}, {1, 3, 1}, {1, 1, 4}, {2, 9, 0}};
    for (const auto& [p, q, s] : lotes)
        b->executa(lote, {{QStringLiteral("p"), p},
                          {QStringLiteral("q"), q},
                          {QStringLiteral("s"), s},
                          {QStringLiteral("v"), b->dialeto().valorData(kValidade)}});
    VendaParaGravar v = vendaTeste();
    v.itens.clear();
    for (int q : quantidades) {
        v.itens.append(itemTeste(1, q));
        v.itens.last().validade = validade;
    }
    RoteiroInstalado caixas;
    for (int r : respostas) caixas->espera(r);
    // Refusing the question leads to an ERRO box, which needs one OK.
    if (!segue) caixas->espera(mrOk);  // the error box
    // ConfereValidadesVenda returns whether the sale may be recorded.
    QCOMPARE(ConfereValidadesVenda(*b, v.itens), segue);
    QVERIFY(caixas->verificaSemPendencias());
    const QList<CaixaMensagem> vistas = caixas->caixas();
    QStringList esperadas;
    // Expected order: the question, if any, then the error box.
    if (!pergunta.isEmpty()) esperadas << pergunta;
    if (!segue) esperadas << QStringLiteral("Redigite a quantidade ou a validade deste produto");
    QCOMPARE(textos(vistas), esperadas);
    if (!pergunta.isEmpty()) {
        QCOMPARE(vistas[0].titulo, QStringLiteral("Controle de validade"));
        // The question's default button is Não.
        QCOMPARE(vistas[0].botaoPadrao, int(mrNao));
    }
    if (!segue) QCOMPARE(vistas[1].titulo, QStringLiteral("ERRO"));
}

QTEST_MAIN(TesteComprovanteImpressao)
#include "tst_comprovanteimpressao.moc"
