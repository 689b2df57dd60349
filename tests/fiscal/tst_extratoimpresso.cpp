// The printed forms of the extract held to golden text: the full and summary sale extracts, the
// test environment's and the cancellation's, each read back from its PDF with pdftotext and its
// symbols decoded with zbarimg. And the thermal printer's grid: the barcode drawn in whole dots
// per module, centred, nothing printed in the margins the printer cannot reach.
#include "LeituraPDF.h"
#include "config/Configuracoes.h"
#include "fiscal/ExtratoCFe.h"
#include "support/LeArquivo.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// completo.xml issued in production, its second item without the approximate tax.
QByteArray vendaProducao() {
    QByteArray xml = leArquivo(QFINDTESTDATA("dados/extrato/completo.xml"));
    xml.replace("<tpAmb>2</tpAmb>", "<tpAmb>1</tpAmb>");
    xml.replace("<vItem12741>0.71</vItem12741>", "");
    return xml;
}

DadosExtrato dados(const QByteArray& xml) {
    const Resultado<DadosExtrato> d = LeExtratoCFe(xml);
    if (!d) qWarning("%s", qPrintable(d.erro()));
    return d ? *d : DadosExtrato{};
}

DadosExtrato cancelamento() {
    const Resultado<DadosExtrato> d =
        LeCancelamentoCFe(leArquivo(QFINDTESTDATA("dados/extrato/cancelamento.xml")));
    if (!d) qWarning("%s", qPrintable(d.erro()));
    return d ? *d : DadosExtrato{};
}

// What a phone reads off the symbols of one CF-e.
QStringList codigosDe(const DadosExtrato& d) {
    return {QStringLiteral("CODE-128:") + d.chave, QStringLiteral("QR-Code:") + ConteudoQRCode(d)};
}

PapelExtrato papelDe(int largura) {
    TConfiguracoesExtrato cfg;
    cfg.largura = largura;
    return PapelDasConfiguracoes(cfg);
}

// Whether the pixel is printed.
bool escuro(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }

// The runs of dark and light pixels across a row, from its first dark pixel to its last.
QList<int> corridas(const QImage& img, int y) {
    int inicio = 0, fim = img.width() - 1;
    while (inicio <= fim && !escuro(img, inicio, y)) ++inicio;
    while (fim >= inicio && !escuro(img, fim, y)) --fim;
    QList<int> r;
    for (int x = inicio; x <= fim;) {
        const bool cor = escuro(img, x, y);
        int n = 0;
        while (x <= fim && escuro(img, x, y) == cor) ++x, ++n;
        r << n;
    }
    return r;
}

}  // namespace

class TesteExtratoImpresso : public QObject {
    Q_OBJECT
private slots:
    void textoDourado_data();
    void textoDourado();
    void pontosInteirosEMargens_data();
    void pontosInteirosEMargens();
    void papelDaConfiguracao_data();
    void papelDaConfiguracao();
};

void TesteExtratoImpresso::textoDourado_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QByteArray>("venda");
    QTest::addColumn<int>("forma");  // 0 full, 1 summary, 2 cancellation
    const QByteArray producao = vendaProducao();
    const QByteArray teste = leArquivo(QFINDTESTDATA("dados/extrato/completo.xml"));
    QTest::newRow("venda completa") << QStringLiteral("completo") << producao << 0;
    QTest::newRow("venda resumida") << QStringLiteral("resumido") << producao << 1;
    QTest::newRow("ambiente de teste") << QStringLiteral("teste") << teste << 0;
    QTest::newRow("cancelamento") << QStringLiteral("cancelamento") << producao << 2;
}

// Every line of the extract in reading order, and every symbol decoded.
void TesteExtratoImpresso::textoDourado() {
    QFETCH(QString, caso);
    QFETCH(QByteArray, venda);
    QFETCH(int, forma);
    const DadosExtrato d = dados(venda);
    QVERIFY(!d.chave.isEmpty());
    QStringList esperados = codigosDe(d);
    const ExtratoCFe extrato =
        forma == 2 ? ExtratoCFe(d, cancelamento(), papelDe(80))
                   : ExtratoCFe(d, forma == 0 ? FormaExtrato::Completo : FormaExtrato::Resumido,
                                papelDe(80));
    if (forma == 2) esperados += codigosDe(cancelamento());
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("extrato.pdf"));
    const Resultado<void> gravado = GravaExtratoPDF(extrato, pdf);
    QVERIFY2(gravado, qPrintable(gravado.erro()));

    bool ok = false;
    const QStringList linhas = linhasDoPDF(pdf, &ok);
    QVERIFY2(ok, "pdftotext é necessário");
    const QString dourado = QString::fromUtf8(leArquivo(
        QFINDTESTDATA(QStringLiteral("dados/extrato/impresso/") + caso + QStringLiteral(".txt"))));
    QVERIFY2(!dourado.isEmpty(), qPrintable(QStringLiteral("sem arquivo dourado; lido:\n") +
                                            linhas.join(QLatin1Char('\n'))));
    QCOMPARE(linhas, dourado.split(QLatin1Char('\n'), Qt::SkipEmptyParts));

    const Leitura l = lePDF(pdf, &ok);
    QVERIFY2(ok, "pdftoppm e zbarimg são necessários");
    QStringList lidos = l.codigos;
    lidos.sort();
    esperados.sort();
    QCOMPARE(lidos, esperados);
}

void TesteExtratoImpresso::pontosInteirosEMargens_data() {
    QTest::addColumn<int>("largura");       // `Largura` of the settings
    QTest::addColumn<int>("margemPontos");  // what a printer of that paper cannot reach
    QTest::addColumn<int>("simbolos");      // Code 128 symbols of the key
    QTest::addColumn<int>("pontosModulo");
    QTest::newRow("58 mm") << 58 << 39 << 2 << 2;
    QTest::newRow("80 mm") << 80 << 31 << 1 << 2;
    // The default setting: the printable width in pixels at 96 dpi, about 69 mm.
    QTest::newRow("260 pixels") << 260 << 0 << 2 << 3;
}

// Rasterised at the printer's 203 dpi without smoothing, as a thermal head prints it.
void TesteExtratoImpresso::pontosInteirosEMargens() {
    QFETCH(int, largura);
    QFETCH(int, margemPontos);
    QFETCH(int, simbolos);
    QFETCH(int, pontosModulo);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("termica.pdf"));
    const ExtratoCFe extrato(dados(vendaProducao()), FormaExtrato::Completo, papelDe(largura));
    const Resultado<void> gravado = GravaExtratoPDF(extrato, pdf);
    QVERIFY2(gravado, qPrintable(gravado.erro()));
    bool ok = false;
    roda(QStringLiteral("pdftoppm"),
         {QStringLiteral("-r"), QString::number(kDpiTermica), QStringLiteral("-aa"),
          QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"),
          QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, pasta.filePath("termica")},
         &ok);
    QVERIFY2(ok, "pdftoppm é necessário");
    const QImage img(pasta.filePath(QStringLiteral("termica.png")));
    QVERIFY(!img.isNull());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < margemPontos; ++x)
            QVERIFY2(!escuro(img, x, y) && !escuro(img, img.width() - 1 - x, y),
                     qPrintable(QStringLiteral("ponto na margem em %1,%2").arg(x).arg(y)));

    // A barcode row: many runs, the same 40 rows (5 mm) further down.
    int encontrados = 0;
    for (int y = 0; y + 40 < img.height(); ++y) {
        const QList<int> r = corridas(img, y);
        if (r.size() < 60 || r != corridas(img, y + 40)) continue;
        ++encontrados;
        QCOMPARE(*std::min_element(r.cbegin(), r.cend()), pontosModulo);
        for (int n : r)
            QVERIFY2(n % pontosModulo == 0,
                     qPrintable(QStringLiteral("barra de %1 pontos").arg(n)));
        // Centred on the paper (the page is rounded up to whole points on the right).
        int esquerda = 0, direita = img.width() - 1;
        while (!escuro(img, esquerda, y)) ++esquerda;
        while (!escuro(img, direita, y)) --direita;
        const double centroPapel = papelDe(largura).larguraMm * kDpiTermica / 25.4 / 2;
        QVERIFY2(qAbs((esquerda + direita + 1) / 2.0 - centroPapel) <= 1,
                 qPrintable(QStringLiteral("%1 a %2").arg(esquerda).arg(direita)));
        y += 100;  // past this symbol
    }
    QCOMPARE(encontrados, simbolos);
}

void TesteExtratoImpresso::papelDaConfiguracao_data() {
    QTest::addColumn<int>("largura");
    QTest::addColumn<int>("esquerda");
    QTest::addColumn<int>("direita");
    QTest::addColumn<double>("impressoMm");
    QTest::newRow("58 mm sem margens") << 58 << 0 << 0 << 48.0;
    QTest::newRow("80 mm sem margens") << 80 << 0 << 0 << 72.0;
    QTest::newRow("80 mm com margens próprias") << 80 << 2 << 3 << 75.0;
}

// Paper in millimetres keeps the printer's unreachable edges unless the settings say otherwise.
void TesteExtratoImpresso::papelDaConfiguracao() {
    QFETCH(int, largura);
    QFETCH(int, esquerda);
    QFETCH(int, direita);
    QFETCH(double, impressoMm);
    TConfiguracoesExtrato cfg;
    cfg.largura = largura;
    cfg.margemEsquerda = esquerda;
    cfg.margemDireita = direita;
    const PapelExtrato p = PapelDasConfiguracoes(cfg);
    QCOMPARE(p.larguraMm, double(largura));
    QCOMPARE(p.larguraMm - p.esquerdaMm - p.direitaMm, impressoMm);
}

// Fonts need a QGuiApplication; no display is needed for PDF output.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TesteExtratoImpresso teste;
    return QTest::qExec(&teste, argc, argv);
}
#include "tst_extratoimpresso.moc"
