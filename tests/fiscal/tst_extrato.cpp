// The extract of CF-e signed by the SAT simulator, written to PDF, rasterised with pdftoppm and
// read back with zbarimg and pdftotext: QR content, barcode, key text, forms, wrapping, customer.
// And every field read out of the signed XML, held to files of dados/extrato.
#include "BancadaSAT.h"
#include "LeituraPDF.h"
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

// Long enough that it cannot fit on one line of the extract; nomeLongoQuebraSemPerderTexto checks
// that it really wraps.
const QString kNomeLongo = QStringLiteral(
    "BISCOITO RECHEADO SABOR CHOCOLATE MEIO AMARGO COM AVELA PACOTE FAMILIA ECONOMICO 400G");

// Returns an empty array when the file cannot be opened; callers notice a missing file from the
// empty result.
QByteArray le(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An activated simulator that signs the sales the tests hand it.
struct SATSimulado : Bancada {
    // Only warns: a test using an inactive simulator fails later, on the refused sale or its key.
    SATSimulado() {
        if (!ativa()) qWarning("simulador não ativado");
    }
    // The simulator's own sale, with or without its customer CPF, optionally a long first name.
    CFeRetornado vende(bool comCPF, bool nomeLongo = false,
                       const std::function<void(QByteArray&)>& altera = {}) {
        // Each call starts from the simulator's sample sale. altera runs first, so it sees the
        // original text, before the CPF or the name is changed.
        QByteArray venda = le(QFINDTESTDATA("../simulators/dados/venda-simples.xml"));
        if (altera) altera(venda);
        // Removing the whole CPF element makes the sale anonymous; the expected extract then shows
        // the unidentified-customer line.
        if (!comCPF) venda.replace("<CPF>11122233396</CPF>", "");
        if (nomeLongo) venda.replace("CADERNO 96 FOLHAS", kNomeLongo.toUtf8());
        return assina(venda);
    }
    CFeRetornado assina(const QByteArray& venda) {
        // A refused sale only warns and still returns r.cfe. Callers check that the key has 44
        // characters to catch the refusal.
        const ResultadoSAT r = sat->EnviarDadosVenda(venda);
        if (!r.aceito) qWarning("venda recusada: %s", qPrintable(r.erro));
        return r.cfe;
    }
};

// Pages of a PDF by pdfinfo, without rasterising (a long extract is a very tall page).
int paginasDe(const QString& pdf) {
    bool ok = false;
    // A page count of -1 when pdfinfo fails, which neither "== 1" nor "> 1" accepts, so both data
    // rows fail.
    const QString info = roda(QStringLiteral("pdfinfo"), {pdf}, &ok);
    const QRegularExpression re(QStringLiteral("Pages:\\s+(\\d+)"));
    return ok ? re.match(info).captured(1).toInt() : -1;
}

QString pdfDe(const CFeRetornado& cfe, FormaExtrato forma, const QString& pasta) {
    // If reading fails, an empty DadosExtrato is drawn so that a file is still written; the
    // warning explains the checks that then fail.
    const Resultado<DadosExtrato> d = LeExtratoCFe(cfe.xml);
    if (!d) qWarning("%s", qPrintable(d.erro()));
    // Fixed file name, so each call needs a folder of its own.
    const QString caminho = pasta + QStringLiteral("/extrato.pdf");
    const Resultado<void> gravado =
        GravaExtratoPDF(ExtratoCFe(d ? *d : DadosExtrato{}, forma, PapelExtrato{}), caminho);
    if (!gravado) qWarning("%s", qPrintable(gravado.erro()));
    return caminho;
}

QString campo(const QByteArray& xml, const char* nome) {
    // Captures the text of the first element with that name; it gives an empty string when the
    // element is missing or holds nested tags.
    const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(QLatin1String(nome)));
    return re.match(QString::fromUtf8(xml)).captured(1);
}

// Every field of the extract as a "name=value" line, in the order of DadosExtrato; empty fields
// are left out and the counts always written, so a lost or an extra item, payment or line shows.
QStringList descreve(const DadosExtrato& d) {
    // Pointer-to-member table: its order sets the order of the output lines, and a field missing
    // from the table is never compared.
    static const std::pair<const char*, QString DadosExtrato::*> campos[] = {
        {"xFant", &DadosExtrato::xFant},
        {"xNome", &DadosExtrato::xNome},
        {"cnpjEmit", &DadosExtrato::cnpjEmit},
        {"ie", &DadosExtrato::ie},
        {"im", &DadosExtrato::im},
        {"xLgr", &DadosExtrato::xLgr},
        {"nro", &DadosExtrato::nro},
        {"xCpl", &DadosExtrato::xCpl},
        {"xBairro", &DadosExtrato::xBairro},
        {"xMun", &DadosExtrato::xMun},
        {"cep", &DadosExtrato::cep},
        {"chave", &DadosExtrato::chave},
        {"nCFe", &DadosExtrato::nCFe},
        {"nserieSAT", &DadosExtrato::nserieSAT},
        {"dEmi", &DadosExtrato::dEmi},
        {"hEmi", &DadosExtrato::hEmi},
        {"tpAmb", &DadosExtrato::tpAmb},
        {"assinaturaQRCODE", &DadosExtrato::assinaturaQRCODE},
        {"cpfDest", &DadosExtrato::cpfDest},
        {"cnpjDest", &DadosExtrato::cnpjDest},
        {"entregaXLgr", &DadosExtrato::entregaXLgr},
        {"entregaNro", &DadosExtrato::entregaNro},
        {"entregaXCpl", &DadosExtrato::entregaXCpl},
        {"entregaXBairro", &DadosExtrato::entregaXBairro},
        {"entregaXMun", &DadosExtrato::entregaXMun},
        {"entregaUF", &DadosExtrato::entregaUF},
        {"vProdTotal", &DadosExtrato::vProdTotal},
        {"vDescTotal", &DadosExtrato::vDescTotal},
        {"vOutroTotal", &DadosExtrato::vOutroTotal},
        {"vCFe", &DadosExtrato::vCFe},
        {"vDescSubtot", &DadosExtrato::vDescSubtot},
        {"vAcresSubtot", &DadosExtrato::vAcresSubtot},
        {"vCFeLei12741", &DadosExtrato::vCFeLei12741},
        {"vTroco", &DadosExtrato::vTroco},
        {"infCpl", &DadosExtrato::infCpl}};
    static const std::pair<const char*, QString ItemExtrato::*> camposItem[] = {
        {"nItem", &ItemExtrato::nItem},     {"cProd", &ItemExtrato::cProd},
        {"xProd", &ItemExtrato::xProd},     {"qCom", &ItemExtrato::qCom},
        {"uCom", &ItemExtrato::uCom},       {"vUnCom", &ItemExtrato::vUnCom},
        {"vProd", &ItemExtrato::vProd},     {"vDesc", &ItemExtrato::vDesc},
        {"vOutro", &ItemExtrato::vOutro},   {"vRatDesc", &ItemExtrato::vRatDesc},
        {"vRatAcr", &ItemExtrato::vRatAcr}, {"vItem12741", &ItemExtrato::vItem12741}};
    QStringList l;
    const auto anota = [&l](const QString& nome, const QString& valor) {
        if (!valor.isEmpty()) l << nome + QLatin1Char('=') + valor;
    };
    for (const auto& [nome, membro] : campos) anota(QLatin1String(nome), d.*membro);
    // Counts are written even when zero, so an extract with no items still has an "itens=0" line.
    l << QStringLiteral("itens=%1").arg(d.itens.size());
    for (qsizetype i = 0; i < d.itens.size(); ++i)
        for (const auto& [nome, membro] : camposItem)
            anota(QStringLiteral("item%1.%2").arg(i + 1).arg(QLatin1String(nome)),
                  d.itens.at(i).*membro);
    l << QStringLiteral("pagamentos=%1").arg(d.pagamentos.size());
    for (qsizetype i = 0; i < d.pagamentos.size(); ++i) {
        anota(QStringLiteral("pagamento%1.cMP").arg(i + 1), d.pagamentos.at(i).cMP);
        anota(QStringLiteral("pagamento%1.vMP").arg(i + 1), d.pagamentos.at(i).vMP);
    }
    l << QStringLiteral("obsFisco=%1").arg(d.obsFisco.size());
    for (qsizetype i = 0; i < d.obsFisco.size(); ++i)
        anota(QStringLiteral("obsFisco%1").arg(i + 1), d.obsFisco.at(i));
    return l;
}

// The error for a document that is well-formed but is not a signed sale; camposLidos expects its
// fields to be read anyway.
const QString kNaoEhCFe = QStringLiteral(
    "O XML informado não é um CF-e de venda assinado (chave, número ou total ausente).");

// The simulator's sale with a delivery address and a discount on the subtotal, which the SAT
// shares among the items.
QByteArray comEntregaEDesconto(QByteArray venda) {
    // Both inserts rely on the sample containing exactly "</dest>" and this element. If either is
    // missing, replace does nothing, and the delivery and discount checks fail.
    const QByteArray lei = "<vCFeLei12741>4.29</vCFeLei12741>";
    venda.replace("</dest>",
                  "</dest><entrega><xLgr>RUA DAS FLORES</xLgr><nro>45</nro>"
                  "<xBairro>CENTRO</xBairro><xMun>SAO PAULO</xMun><UF>SP</UF></entrega>");
    venda.replace(lei, "<DescAcrEntr><vDescSubtot>1.00</vDescSubtot></DescAcrEntr>" + lei);
    return venda;
}

// The expected lines of a case: a file of dados/extrato, blank lines left out.
QStringList linhasEsperadas(const QString& caso) {
    const QByteArray texto =
        le(QFINDTESTDATA(QStringLiteral("dados/extrato/") + caso + QStringLiteral(".txt")));
    if (texto.isEmpty()) qWarning("dados/extrato/%s.txt ausente", qPrintable(caso));
    // SkipEmptyParts drops blank lines, including the one a trailing newline would leave, so the
    // files may end with a newline.
    return QString::fromUtf8(texto).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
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
    void camposLidos_data();
    void camposLidos();

private:
    // Kept out of the slots so QtTest does not run it as a test; camposLidos_data calls it to add
    // the rows of refused documents.
    void recusados();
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
    // 44 characters means the simulator accepted the sale; a refused one returns no key.
    QCOMPARE(cfe.chave.size(), 44);
    QTemporaryDir pasta;
    bool ok = false;
    const Leitura l = lePDF(pdfDe(cfe, FormaExtrato::Completo, pasta.path()), &ok);
    QVERIFY2(ok, "pdftoppm, zbarimg e pdftotext são necessários");
    QCOMPARE(l.paginas, 1);  // continuous paper: nothing spills onto a page of its own

    const QString cpf = comCPF ? QStringLiteral("11122233396") : QString();
    // QR content: key, timestamp, total, CPF and QR signature joined by "|". Without a CPF that
    // field is empty, so two pipes sit side by side.
    const QString qr = cfe.chave + QLatin1Char('|') + cfe.timeStamp + QLatin1Char('|') +
                       campo(cfe.xml, "vCFe") + QLatin1Char('|') + cpf + QLatin1Char('|') +
                       cfe.assinaturaQRCODE;
    QVERIFY(!cfe.assinaturaQRCODE.isEmpty());
    QVERIFY2(l.codigos.contains(QStringLiteral("QR-Code:") + qr),
             qPrintable(l.codigos.join(QLatin1Char('\n'))));
    QVERIFY(l.codigos.contains(QStringLiteral("CODE-128:") + cfe.chave));

    QStringList grupos;
    // 44 digits in groups of 4 give 11 groups, joined by spaces as the extract prints the key.
    for (int i = 0; i < 44; i += 4) grupos << cfe.chave.mid(i, 4);
    QVERIFY2(l.texto.contains(grupos.join(QLatin1Char(' '))), qPrintable(l.texto.right(600)));
    if (comCPF) {
        QVERIFY(l.texto.contains(QStringLiteral("CPF/CNPJ do Consumidor: 111.222.333-96")));
        QVERIFY(!l.texto.contains(QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO")));
    } else {
        QVERIFY(l.texto.contains(QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO")));
        QVERIFY(!l.texto.contains(QStringLiteral("CPF/CNPJ do Consumidor")));
    }
    // The simulator is a test SAT: the extract never shows a number a real CF-e could carry.
    QCOMPARE(campo(cfe.xml, "tpAmb"), QStringLiteral("2"));
    QVERIFY(l.texto.contains(QStringLiteral("Extrato No. 000000")));
    QVERIFY(l.texto.contains(QStringLiteral("CUPOM FISCAL ELETRÔNICO - SAT")));
}

void TestExtrato::resumidoMaisCurtoQueCompleto() {
    SATSimulado sat;
    const CFeRetornado cfe = sat.vende(true);
    const Resultado<DadosExtrato> lido = LeExtratoCFe(cfe.xml);
    QVERIFY2(lido, qPrintable(lido.erro()));
    const DadosExtrato& d = *lido;
    QCOMPARE(d.itens.size(), 2);
    // Heights are compared from the layout alone, before anything is written to PDF.
    const double completo = ExtratoCFe(d, FormaExtrato::Completo, PapelExtrato{}).alturaMm();
    const double resumido = ExtratoCFe(d, FormaExtrato::Resumido, PapelExtrato{}).alturaMm();
    QVERIFY2(resumido < completo,
             qPrintable(QStringLiteral("%1 >= %2").arg(resumido).arg(completo)));

    QTemporaryDir pasta;
    bool ok = false;
    const Leitura l = lePDF(pdfDe(cfe, FormaExtrato::Resumido, pasta.path()), &ok);
    QVERIFY(ok);
    // The product name of the second item must not appear in the summarised form.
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
    // If the name fit on one line, the next check would prove nothing about wrapping, so this is
    // checked first.
    QVERIFY2(!l.texto.contains(kNomeLongo), "o nome cabe numa linha: o teste não mostra a quebra");
    // simplified() turns the line break inside the wrapped name into a space, so the full name
    // must read back unbroken.
    const QString corrido = l.texto.simplified();
    QVERIFY2(corrido.contains(kNomeLongo), qPrintable(l.texto));
}

void TestExtrato::imprimeSemImpressoraGravaPDF() {
    LogTeste log;
    // Context and settings are reset, and the data folder points at the log's folder, so the PDF
    // written when there is no printer lands there; the context is reset again at the end.
    reiniciaContexto();
    reiniciaConfiguracoes();
    ambiente().pastaDados = log.pasta() + QLatin1Char('/');
    SATSimulado sat;
    const CFeRetornado cfe = sat.vende(false);
    ImprimeCFe(cfe.xml);
    // The path must end under the Extratos folder as "CFe" plus the key plus ".pdf".
    const QString pdf = CaminhoExtratoPDF(cfe.chave);
    QVERIFY2(QFile::exists(pdf), qPrintable(log.mensagens().join(QLatin1Char('\n'))));
    QVERIFY(
        pdf.endsWith(QStringLiteral("VIz.uvu/Extratos/CFe") + cfe.chave + QStringLiteral(".pdf")));
    bool ok = false;
    const Leitura l = lePDF(pdf, &ok);
    QVERIFY(ok);
    // The default width (260 pixels, about 69 mm) gives one symbol of the 44 digits modules of a
    // single dot: the key goes in two symbols.
    QVERIFY2(l.codigos.contains(QStringLiteral("CODE-128:") + cfe.chave.left(22)),
             qPrintable(l.codigos.join(QLatin1Char(' '))));
    QVERIFY(l.codigos.contains(QStringLiteral("CODE-128:") + cfe.chave.mid(22)));
    reiniciaContexto();
}

// 58 mm: the key goes in two Code 128 symbols of 22 digits; the QR code still reads.
void TestExtrato::papelEstreitoDivideCodigoBarras() {
    SATSimulado sat;
    const CFeRetornado cfe = sat.vende(true);
    const Resultado<DadosExtrato> lido = LeExtratoCFe(cfe.xml);
    QVERIFY2(lido, qPrintable(lido.erro()));
    const DadosExtrato& d = *lido;
    TConfiguracoesExtrato cfg;
    cfg.largura = 58;
    // Top and bottom margins of 2; the check below confirms that the width of 58 carries over to
    // the paper unchanged.
    cfg.topo = cfg.fundo = 2;
    const PapelExtrato papel = PapelDasConfiguracoes(cfg);
    QCOMPARE(papel.larguraMm, 58.0);
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("estreito.pdf"));
    const Resultado<void> gravado =
        GravaExtratoPDF(ExtratoCFe(d, FormaExtrato::Completo, papel), caminho);
    QVERIFY2(gravado, qPrintable(gravado.erro()));
    bool ok = false;
    const Leitura l = lePDF(caminho, &ok);
    QVERIFY(ok);
    QVERIFY2(l.codigos.contains(QStringLiteral("CODE-128:") + cfe.chave.left(22)),
             qPrintable(l.codigos.join(QLatin1Char(' '))));
    QVERIFY(l.codigos.contains(QStringLiteral("CODE-128:") + cfe.chave.mid(22)));
    // ConteudoQRCode gives the expected QR text, so a code printed too small to decode on narrow
    // paper fails here.
    QVERIFY(l.codigos.contains(QStringLiteral("QR-Code:") + ConteudoQRCode(d)));
}

// A delivery address and a discount on the subtotal, which the SAT shares among the items.
void TestExtrato::entregaERateioDoSubtotal() {
    SATSimulado sat;
    const CFeRetornado cfe =
        sat.vende(true, false, [](QByteArray& v) { v = comEntregaEDesconto(v); });
    QCOMPARE(cfe.chave.size(), 44);
    QTemporaryDir pasta;
    bool ok = false;
    const Leitura l = lePDF(pdfDe(cfe, FormaExtrato::Completo, pasta.path()), &ok);
    QVERIFY(ok);
    QVERIFY(l.texto.contains(QStringLiteral("DADOS PARA ENTREGA")));
    QVERIFY2(l.texto.contains(QStringLiteral("RUA DAS FLORES, 45 - CENTRO - SAO PAULO - SP")),
             qPrintable(l.texto));
    QVERIFY(l.texto.contains(QStringLiteral("Desconto sobre subtotal")));
    // The shared discount is printed on each item, so it appears twice for the two items of the
    // sample sale.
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
    Resultado<DadosExtrato> lido = LeExtratoCFe(sat.vende(false).xml);
    QVERIFY2(lido, qPrintable(lido.erro()));
    DadosExtrato& d = lido.valor();
    // The first item is copied into every line, each with its own number and name, so each line
    // can be found again in the PDF text.
    const ItemExtrato modelo = d.itens.first();
    d.itens.clear();
    for (int i = 1; i <= itens; ++i) {
        ItemExtrato it = modelo;
        it.nItem = QString::number(i);
        it.xProd = QStringLiteral("PRODUTO NUMERO %1").arg(i);
        d.itens << it;
    }
    const ExtratoCFe extrato(d, FormaExtrato::Completo, PapelExtrato{});
    // kAlturaMaximaMm decides the case: the 300-item extract fits in one page, and the 1200-item
    // one does not.
    QCOMPARE(extrato.alturaMm() <= kAlturaMaximaMm, umaPagina);
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("longo.pdf"));
    const Resultado<void> gravado = GravaExtratoPDF(extrato, caminho);
    QVERIFY2(gravado, qPrintable(gravado.erro()));
    const int paginas = paginasDe(caminho);
    QVERIFY2(umaPagina ? paginas == 1 : paginas > 1, qPrintable(QString::number(paginas)));
    bool ok = false;
    const QString texto = roda(QStringLiteral("pdftotext"), {caminho, QStringLiteral("-")}, &ok);
    QVERIFY(ok);
    // The newline after the name keeps "PRODUTO NUMERO 1" from matching inside "PRODUTO NUMERO
    // 10", so each line lost at a page break is noticed.
    for (int i = 1; i <= itens; ++i)
        QVERIFY2(texto.contains(QStringLiteral("PRODUTO NUMERO %1\n").arg(i)),
                 qPrintable(QString::number(i)));
    QVERIFY(texto.contains(QStringLiteral("PlayStore (Android)")));
}

// The golden sales of the XML writer and of the simulator, signed by the simulator; hand-made
// CF-e for what the simulator never writes; and the documents the reader refuses.
void TestExtrato::camposLidos_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("assina");  // a sale the simulator signs before it is read
    QTest::addColumn<QStringList>("esperado");
    QTest::addColumn<QString>("erro");
    // Reads dados/<case>/esperado.xml; the expected field lines come from
    // dados/extrato/<case>.txt.
    const auto golden = [](const QString& caso) {
        return le(QFINDTESTDATA(QStringLiteral("dados/") + caso + QStringLiteral("/esperado.xml")));
    };
    for (const char* caso :
         {"simples_dinheiro_troco", "desconto_preco", "pix_boleto_007", "ean", "ibpt_ausente",
          "ibpt_zerado", "mil_unidades", "desconto_um_centavo", "tres_centavos", "pagamento_zero"})
        QTest::addRow("assinado %s", caso) << golden(QLatin1String(caso)) << true
                                           << linhasEsperadas(QLatin1String(caso)) << QString();
    // The construction refuses a zero total now; a SAT still signs one, and the extract reads it.
    QTest::newRow("assinado total_zero")
        << le(QFINDTESTDATA("dados/extrato/total_zero.xml")) << true
        << linhasEsperadas(QStringLiteral("total_zero")) << QString();
    // Sales the simulator refuses (CSOSN 103 in ICMSSN102, CST 10 in ICMS00, cMP 17), unsigned.
    for (const char* caso : {"simples_csosn", "normal_cst_pagamentos", "pix_boleto_009"})
        QTest::addRow("sem assinatura %s", caso)
            << golden(QLatin1String(caso)) << false << linhasEsperadas(QLatin1String(caso))
            << kNaoEhCFe;
    const QByteArray simples = le(QFINDTESTDATA("../simulators/dados/venda-simples.xml"));
    QTest::newRow("assinado venda-simples")
        << simples << true << linhasEsperadas(QStringLiteral("venda-simples")) << QString();
    QTest::newRow("assinado venda-simples sem CPF")
        << QByteArray(simples).replace("<CPF>11122233396</CPF>", "") << true
        << linhasEsperadas(QStringLiteral("venda-simples-sem-cpf")) << QString();
    QTest::newRow("assinado venda-simples com entrega e desconto no subtotal")
        << comEntregaEDesconto(simples) << true
        << linhasEsperadas(QStringLiteral("venda-simples-entrega-desconto")) << QString();
    QTest::newRow("assinado venda-normal")
        << le(QFINDTESTDATA("../simulators/dados/venda-normal.xml")) << true
        << linhasEsperadas(QStringLiteral("venda-normal")) << QString();
    // Hand-made documents that are read as they stand without signing, with no error expected.
    for (const char* caso : {"sem_opcionais", "completo", "namespaces", "desconhecidos"})
        QTest::addRow("%s", caso)
            << le(QFINDTESTDATA(QStringLiteral("dados/extrato/%1.xml").arg(QLatin1String(caso))))
            << false << linhasEsperadas(QLatin1String(caso)) << QString();
    recusados();
}

// Malformed XML (with the line of the fault), which gives no fields, and documents that are not
// a signed sale, whose fields are still read.
void TestExtrato::recusados() {
    // A minimal valid document and its expected lines; sem returns those lines minus the one a row
    // removes from the XML.
    const QByteArray minimo = le(QFINDTESTDATA("dados/extrato/sem_opcionais.xml"));
    const QStringList lido = linhasEsperadas(QStringLiteral("sem_opcionais"));
    const auto sem = [&lido](const QByteArray& linha) {
        QStringList l = lido;
        l.removeOne(QString::fromLatin1(linha));
        return l;
    };
    // What a well-formed document without CF-e fields gives: only the three counts, each zero.
    const QStringList vazio{QStringLiteral("itens=0"), QStringLiteral("pagamentos=0"),
                            QStringLiteral("obsFisco=0")};
    const auto ilegivel = [](int linha, const char* motivo) {
        return QStringLiteral("XML do CF-e ilegível (linha %1): %2")
            .arg(linha)
            .arg(QLatin1String(motivo));
    };
    // Input that is empty or not well-formed gives no fields; the error names the line the XML
    // parser stopped at.
    QTest::newRow("vazio") << QByteArray() << false << QStringList()
                           << ilegivel(1, "Premature end of document.");
    QTest::newRow("truncado") << QByteArray("<CFe><infCFe Id=\"CFe123\">") << false << QStringList()
                              << ilegivel(1, "Premature end of document.");
    QTest::newRow("tags trocadas")
        << QByteArray(
               "<CFe>\n"
               " <infCFe Id=\"CFe123\">\n"
               "  <ide><nCFe>000042</nCFe></ide>\n"
               "  <total><vCFe>5.00</vCFe></totl>\n"
               " </infCFe>\n"
               "</CFe>\n")
        << false << QStringList() << ilegivel(4, "Opening and ending tag mismatch.");
    QTest::newRow("assinatura malformada")
        << QByteArray(minimo).replace("</SignatureValue>", "</SignatureValor>") << false
        << QStringList() << ilegivel(82, "Opening and ending tag mismatch.");
    QTest::newRow("outro documento após o CF-e")
        << minimo + "<CFe/>\n"
        << false << QStringList() << ilegivel(85, "Extra content at end of document.");
    const char* chave = "35240608723218000186599001234560000421234565";
    // Dropping the Id attribute loses only the key line; the other fields are still read and the
    // error is the not-a-sale one.
    QTest::newRow("sem Id") << QByteArray(minimo).replace("Id=\"CFe" + QByteArray(chave) + '"', "")
                            << false << sem(QByteArray("chave=") + chave) << kNaoEhCFe;
    // Worked case: Id "CFe123" gives "chave=123", with the "CFe" prefix dropped, and every other
    // field empty, so only the counts follow.
    QTest::newRow("chave curta") << QByteArray("<CFe><infCFe Id=\"CFe123\"/></CFe>") << false
                                 << QStringList{QStringLiteral("chave=123")} + vazio << kNaoEhCFe;
    QTest::newRow("sem nCFe") << QByteArray(minimo).replace("<nCFe>000042</nCFe>", "") << false
                              << sem("nCFe=000042") << kNaoEhCFe;
    QTest::newRow("sem vCFe") << QByteArray(minimo).replace("<vCFe>5.00</vCFe>", "") << false
                              << sem("vCFe=5.00") << kNaoEhCFe;
    // With the root renamed, no CF-e field is found and only the zero counts remain.
    QTest::newRow("cancelamento")
        << QByteArray(minimo).replace("<CFe>", "<CFeCanc>").replace("</CFe>", "</CFeCanc>") << false
        << vazio << kNaoEhCFe;
}

// Every field the extract shows, as read from each CF-e; the key and the QR signature of a
// signed sale are the simulator's, taken from its answer.
void TestExtrato::camposLidos() {
    QFETCH(QByteArray, xml);
    QFETCH(bool, assina);
    QFETCH(QStringList, esperado);
    QFETCH(QString, erro);
    // Catches a missing data file, since the reader returns an empty array for it; only the
    // empty-document row is allowed to be empty.
    QVERIFY2(!xml.isEmpty() || !erro.isEmpty(), "entrada ausente");
    CFeRetornado cfe;
    cfe.xml = xml;
    if (assina) {
        SATSimulado sat;
        cfe = sat.assina(xml);
        QCOMPARE(cfe.chave.size(), 44);
        // Placeholders in the expected lines are replaced with the key and QR signature from the
        // simulator's answer, which are known only after signing.
        for (QString& linha : esperado)
            linha.replace(QLatin1String("{chave}"), cfe.chave)
                .replace(QLatin1String("{assinaturaQRCODE}"), cfe.assinaturaQRCODE);
    }
    const Resultado<DadosExtrato> lido = LeExtratoCFe(cfe.xml);
    QCOMPARE(lido.ok(), erro.isEmpty());
    QCOMPARE(lido.erro(), erro);
    // A well-formed document the extract refuses is still read field by field.
    const Resultado<DadosExtrato> campos = LeCamposExtrato(cfe.xml);
    // LeCamposExtrato succeeds whenever LeExtratoCFe does, and also on a well-formed document that
    // is not a sale; for malformed XML both fail with the same message.
    QCOMPARE(campos.ok(), lido.ok() || erro == kNaoEhCFe);
    if (campos)
        QCOMPARE(descreve(*campos), esperado);
    else
        QCOMPARE(campos.erro(), erro);
}

// Fonts need a QGuiApplication; no display is needed for PDF output.
int main(int argc, char** argv) {
    // The offscreen platform is used unless one was set, so the test runs with no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TestExtrato teste;
    return QTest::qExec(&teste, argc, argv);
}
#include "tst_extrato.moc"
