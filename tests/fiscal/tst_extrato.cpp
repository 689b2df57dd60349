// The extract of CF-e signed by the SAT simulator, written to PDF, rasterised with pdftoppm and
// read back with zbarimg and pdftotext: QR content, barcode, key text, forms, wrapping, customer.
#include "BancadaSAT.h"
#include "config/Configuracoes.h"
#include "fiscal/ClienteSAT.h"
#include "fiscal/ConfiguraSAT.h"
#include "fiscal/EmissaoCFe.h"
#include "fiscal/ExtratoCFe.h"
#include "fiscal/FabricantesSAT.h"
#include "frame/ContextoAplicacao.h"
#include "support/LogTeste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace emissor;
using namespace emissor::teste;

namespace {

const QString kNomeLongo = QStringLiteral(
    "BISCOITO RECHEADO SABOR CHOCOLATE MEIO AMARGO COM AVELA PACOTE FAMILIA ECONOMICO 400G");

QByteArray le(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs a tool of the test; an absent tool fails the test (the caller checks `ok`).
QString roda(const QString& programa, const QStringList& argumentos, bool* ok) {
    QProcess p;
    p.start(programa, argumentos);
    *ok = p.waitForStarted(10000) && p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit;
    if (!*ok) qWarning("%s não executou (instale poppler-utils e zbar-tools)", qPrintable(programa));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// An activated simulator that signs the sales the tests hand it.
struct SATSimulado : Bancada {
    SATSimulado() {
        if (!ativa()) qWarning("simulador não ativado");
    }
    // The simulator's own sale, with or without its customer CPF, optionally a long first name.
    CFeRetornado vende(bool comCPF, bool nomeLongo = false, const std::function<void(QByteArray&)>& altera = {}) {
        QByteArray venda = le(QFINDTESTDATA("../simulators/dados/venda-simples.xml"));
        if (altera) altera(venda);
        if (!comCPF) venda.replace("<CPF>11122233396</CPF>", "");
        if (nomeLongo) venda.replace("CADERNO 96 FOLHAS", kNomeLongo.toUtf8());
        const ResultadoSAT r = sat->EnviarDadosVenda(venda);
        if (!r.aceito) qWarning("venda recusada: %s", qPrintable(r.erro));
        return r.cfe;
    }
};

struct Leitura {
    QStringList codigos;  // zbarimg lines, "QR-Code:..." / "CODE-128:..."
    QString texto;        // pdftotext -layout
    int paginas = 0;
};

Leitura lePDF(const QString& pdf, bool* ok) {
    Leitura l;
    const QString base = pdf.chopped(4);
    bool a = false, b = true, c = false;
    roda(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf, base}, &a);
    const QFileInfo info(pdf);
    for (const QString& png : info.dir().entryList({info.completeBaseName() + QStringLiteral("-*.png")}, QDir::Files, QDir::Name)) {
        bool lido = false;
        const QString saida = roda(QStringLiteral("zbarimg"), {QStringLiteral("-q"), info.dir().filePath(png)}, &lido);
        l.codigos << saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ++l.paginas;
        b = b && lido;
    }
    l.texto = roda(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, &c);
    *ok = a && b && c && l.paginas > 0;
    return l;
}

// Pages of a PDF by pdfinfo, without rasterising (a long extract is a very tall page).
int paginasDe(const QString& pdf) {
    bool ok = false;
    const QString info = roda(QStringLiteral("pdfinfo"), {pdf}, &ok);
    const QRegularExpression re(QStringLiteral("Pages:\\s+(\\d+)"));
    return ok ? re.match(info).captured(1).toInt() : -1;
}

QString pdfDe(const CFeRetornado& cfe, FormaExtrato forma, const QString& pasta) {
    DadosExtrato d;
    QString erro;
    if (!LeExtratoCFe(cfe.xml, &d, &erro)) qWarning("%s", qPrintable(erro));
    const QString caminho = pasta + QStringLiteral("/extrato.pdf");
    if (!GravaExtratoPDF(ExtratoCFe(d, forma, PapelExtrato{}), caminho, &erro)) qWarning("%s", qPrintable(erro));
    return caminho;
}

QString campo(const QByteArray& xml, const char* nome) {
    const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(QLatin1String(nome)));
    return re.match(QString::fromUtf8(xml)).captured(1);
}

}  // namespace

class TestExtrato : public QObject {
    Q_OBJECT
private slots:
    void codigosLidosDoPDF_data();
    void codigosLidosDoPDF();
    void resumidoMaisCurtoQueCompleto();
    void nomeLongoQuebraSemPerderTexto();
    void imprimeSemImpressoraGravaPDF();
    void papelEstreitoDivideCodigoBarras();
    void entregaERateioDoSubtotal();
    void papelContinuo_data();
    void papelContinuo();
    void xmlInvalidoTemMensagem();
};

void TestExtrato::codigosLidosDoPDF_data() {
    QTest::addColumn<bool>("comCPF");
    QTest::newRow("com CPF") << true;
    QTest::newRow("sem CPF") << false;
}

void TestExtrato::codigosLidosDoPDF() {
    QFETCH(bool, comCPF);
    SATSimulado sat;
    const CFeRetornado cfe = sat.vende(comCPF);
    QCOMPARE(cfe.chave.size(), 44);
    QTemporaryDir pasta;
    bool ok = false;
    const Leitura l = lePDF(pdfDe(cfe, FormaExtrato::Completo, pasta.path()), &ok);
    QVERIFY2(ok, "pdftoppm, zbarimg e pdftotext são necessários");
    QCOMPARE(l.paginas, 1);  // continuous paper: nothing spills onto a page of its own

    const QString cpf = comCPF ? QStringLiteral("11122233396") : QString();
    const QString qr = cfe.chave + QLatin1Char('|') + cfe.timeStamp + QLatin1Char('|') + campo(cfe.xml, "vCFe") +
                       QLatin1Char('|') + cpf + QLatin1Char('|') + cfe.assinaturaQRCODE;
    QVERIFY(!cfe.assinaturaQRCODE.isEmpty());
    QVERIFY2(l.codigos.contains(QStringLiteral("QR-Code:") + qr), qPrintable(l.codigos.join(QLatin1Char('\n'))));
    QVERIFY(l.codigos.contains(QStringLiteral("CODE-128:") + cfe.chave));

    QStringList grupos;
    for (int i = 0; i < 44; i += 4) grupos << cfe.chave.mid(i, 4);
    QVERIFY2(l.texto.contains(grupos.join(QLatin1Char(' '))), qPrintable(l.texto.right(600)));
    if (comCPF) {
        QVERIFY(l.texto.contains(QStringLiteral("CPF/CNPJ do Consumidor: 11122233396")));
        QVERIFY(!l.texto.contains(QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO")));
    } else {
        QVERIFY(l.texto.contains(QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO")));
        QVERIFY(!l.texto.contains(QStringLiteral("CPF/CNPJ do Consumidor")));
    }
    QVERIFY(l.texto.contains(QStringLiteral("Extrato No. ") + campo(cfe.xml, "nCFe")));
    QVERIFY(l.texto.contains(QStringLiteral("CUPOM FISCAL ELETRÔNICO - SAT")));
}

void TestExtrato::resumidoMaisCurtoQueCompleto() {
    SATSimulado sat;
    const CFeRetornado cfe = sat.vende(true);
    DadosExtrato d;
    QString erro;
    QVERIFY2(LeExtratoCFe(cfe.xml, &d, &erro), qPrintable(erro));
    QCOMPARE(d.itens.size(), 2);
    const double completo = ExtratoCFe(d, FormaExtrato::Completo, PapelExtrato{}).alturaMm();
    const double resumido = ExtratoCFe(d, FormaExtrato::Resumido, PapelExtrato{}).alturaMm();
    QVERIFY2(resumido < completo, qPrintable(QStringLiteral("%1 >= %2").arg(resumido).arg(completo)));

    QTemporaryDir pasta;
    bool ok = false;
    const Leitura l = lePDF(pdfDe(cfe, FormaExtrato::Resumido, pasta.path()), &ok);
    QVERIFY(ok);
    QVERIFY(!l.texto.contains(QStringLiteral("QUEIJO PRATO KG")));
    QVERIFY(l.codigos.contains(QStringLiteral("CODE-128:") + cfe.chave));
}

void TestExtrato::nomeLongoQuebraSemPerderTexto() {
    SATSimulado sat;
    const CFeRetornado cfe = sat.vende(true, true);
    QTemporaryDir pasta;
    bool ok = false;
    const Leitura l = lePDF(pdfDe(cfe, FormaExtrato::Completo, pasta.path()), &ok);
    QVERIFY(ok);
    QVERIFY2(!l.texto.contains(kNomeLongo), "o nome cabe numa linha: o teste não mostra a quebra");
    const QString corrido = l.texto.simplified();
    QVERIFY2(corrido.contains(kNomeLongo), qPrintable(l.texto));
}

void TestExtrato::imprimeSemImpressoraGravaPDF() {
    LogTeste log;
    reiniciaContexto();
    reiniciaConfiguracoes();
    contexto().pastaDados = log.pasta() + QLatin1Char('/');
    SATSimulado sat;
    const CFeRetornado cfe = sat.vende(false);
    ImprimeCFe(cfe.xml);
    const QString pdf = CaminhoExtratoPDF(cfe.chave);
    QVERIFY2(QFile::exists(pdf), qPrintable(log.mensagens().join(QLatin1Char('\n'))));
    QVERIFY(pdf.endsWith(QStringLiteral("VIz.uvu/Extratos/CFe") + cfe.chave + QStringLiteral(".pdf")));
    bool ok = false;
    const Leitura l = lePDF(pdf, &ok);
    QVERIFY(ok);
    QVERIFY(l.codigos.contains(QStringLiteral("CODE-128:") + cfe.chave));
    reiniciaContexto();
}

// 58 mm: the key goes in two Code 128 symbols of 22 digits; the QR code still reads.
void TestExtrato::papelEstreitoDivideCodigoBarras() {
    SATSimulado sat;
    const CFeRetornado cfe = sat.vende(true);
    DadosExtrato d;
    QString erro;
    QVERIFY2(LeExtratoCFe(cfe.xml, &d, &erro), qPrintable(erro));
    TConfiguracoesExtrato cfg;
    cfg.largura = 58;
    cfg.topo = cfg.fundo = 2;
    const PapelExtrato papel = PapelDasConfiguracoes(cfg);
    QCOMPARE(papel.larguraMm, 58.0);
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("estreito.pdf"));
    QVERIFY2(GravaExtratoPDF(ExtratoCFe(d, FormaExtrato::Completo, papel), caminho, &erro), qPrintable(erro));
    bool ok = false;
    const Leitura l = lePDF(caminho, &ok);
    QVERIFY(ok);
    QVERIFY2(l.codigos.contains(QStringLiteral("CODE-128:") + cfe.chave.left(22)), qPrintable(l.codigos.join(QLatin1Char(' '))));
    QVERIFY(l.codigos.contains(QStringLiteral("CODE-128:") + cfe.chave.mid(22)));
    QVERIFY(l.codigos.contains(QStringLiteral("QR-Code:") + ConteudoQRCode(d)));
}

// A delivery address and a discount on the subtotal, which the SAT shares among the items.
void TestExtrato::entregaERateioDoSubtotal() {
    SATSimulado sat;
    const CFeRetornado cfe = sat.vende(true, false, [](QByteArray& v) {
        v.replace("</dest>", "</dest><entrega><xLgr>RUA DAS FLORES</xLgr><nro>45</nro><xBairro>CENTRO</xBairro>"
                             "<xMun>SAO PAULO</xMun><UF>SP</UF></entrega>");
        v.replace("<vCFeLei12741>4.29</vCFeLei12741>",
                  "<DescAcrEntr><vDescSubtot>1.00</vDescSubtot></DescAcrEntr><vCFeLei12741>4.29</vCFeLei12741>");
    });
    QCOMPARE(cfe.chave.size(), 44);
    QTemporaryDir pasta;
    bool ok = false;
    const Leitura l = lePDF(pdfDe(cfe, FormaExtrato::Completo, pasta.path()), &ok);
    QVERIFY(ok);
    QVERIFY(l.texto.contains(QStringLiteral("DADOS PARA ENTREGA")));
    QVERIFY2(l.texto.contains(QStringLiteral("RUA DAS FLORES, 45 - CENTRO - SAO PAULO - SP")), qPrintable(l.texto));
    QVERIFY(l.texto.contains(QStringLiteral("Desconto sobre subtotal")));
    QCOMPARE(l.texto.count(QStringLiteral("rateio de desconto sobre subtotal")), 2);
    QCOMPARE(l.paginas, 1);
}

void TestExtrato::papelContinuo_data() {
    QTest::addColumn<int>("itens");
    QTest::addColumn<bool>("umaPagina");
    QTest::newRow("300 itens numa tira") << 300 << true;
    QTest::newRow("1200 itens além da maior página") << 1200 << false;
}

// Long extracts: one page as tall as the content, and past the largest page the break loses
// no line.
void TestExtrato::papelContinuo() {
    QFETCH(int, itens);
    QFETCH(bool, umaPagina);
    SATSimulado sat;
    DadosExtrato d;
    QString erro;
    QVERIFY2(LeExtratoCFe(sat.vende(false).xml, &d, &erro), qPrintable(erro));
    const ItemExtrato modelo = d.itens.first();
    d.itens.clear();
    for (int i = 1; i <= itens; ++i) {
        ItemExtrato it = modelo;
        it.nItem = QString::number(i);
        it.xProd = QStringLiteral("PRODUTO NUMERO %1").arg(i);
        d.itens << it;
    }
    const ExtratoCFe extrato(d, FormaExtrato::Completo, PapelExtrato{});
    QCOMPARE(extrato.alturaMm() <= kAlturaMaximaMm, umaPagina);
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("longo.pdf"));
    QVERIFY2(GravaExtratoPDF(extrato, caminho, &erro), qPrintable(erro));
    const int paginas = paginasDe(caminho);
    QVERIFY2(umaPagina ? paginas == 1 : paginas > 1, qPrintable(QString::number(paginas)));
    bool ok = false;
    const QString texto = roda(QStringLiteral("pdftotext"), {caminho, QStringLiteral("-")}, &ok);
    QVERIFY(ok);
    for (int i = 1; i <= itens; ++i)
        QVERIFY2(texto.contains(QStringLiteral("PRODUTO NUMERO %1\n").arg(i)), qPrintable(QString::number(i)));
    QVERIFY(texto.contains(QStringLiteral("PlayStore (Android)")));
}

void TestExtrato::xmlInvalidoTemMensagem() {
    DadosExtrato d;
    QString erro;
    QVERIFY(!LeExtratoCFe("<CFe><infCFe Id=\"CFe123\">", &d, &erro));
    QVERIFY(!erro.isEmpty());
    QVERIFY(!LeExtratoCFe("<CFe><infCFe Id=\"CFe123\"/></CFe>", &d, &erro));
    QVERIFY(erro.contains(QStringLiteral("não é um CF-e")));
}

// Fonts need a QGuiApplication; no display is needed for PDF output.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TestExtrato teste;
    return QTest::qExec(&teste, argc, argv);
}
#include "tst_extrato.moc"
