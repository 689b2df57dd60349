// The SAT log hides the activation code and the AC signature where they stand and nowhere
// else: a CEST equal to the code stays, the XML stays well-formed, and the CF-e an answer
// carries in Base64 is masked too.
#include "fiscal/MascaraRegistroSAT.h"

#include <QTest>
#include <QXmlStreamReader>

using namespace emissor;

namespace {

// The known AC signature in the rows that pass one, and the signAC content in many of them. It is
// 280 'Q's between a fixed prefix and "==", long enough that mascara can check that it never
// survives masking in any row.
const QString kAssinatura =
    QStringLiteral("U0dSLVNBVCBTSVNURU1BIERFIEdFU1RBTyBFIFJFVEFHVUFSREEgRE8gU0FU+/") +
    QString(280, QLatin1Char('Q')) + QStringLiteral("==");

// The CEST is passed as "12345678", the same digits as the activation code in the later rows, so
// masking by value alone would wrongly hit it.
QString venda(const QString& signAC, const QString& cest) {
    return QStringLiteral(
               "<?xml version=\"1.0\"?><CFe><infCFe versaoDadosEnt=\"0.08\"><ide>"
               "<CNPJ>16716114000172</CNPJ><signAC>%1</signAC><numeroCaixa>001</numeroCaixa>"
               "</ide><det nItem=\"1\"><prod><cProd>12345678</cProd><CEST>%2</CEST></prod></det>"
               "</infCFe></CFe>")
        .arg(signAC, cest);
}

// The CF-e as an answer carries it: the UTF-8 bytes of the XML in Base64.
QString base64(const QString& xml) { return QString::fromLatin1(xml.toUtf8().toBase64()); }

// The Base64 CF-e is the seventh '|' field (index 6). The first field holds the call name and the
// session number.
QString resposta(const QString& cfeBase64) {
    return QStringLiteral(
               "Resposta de EnviarDadosVenda: 123456|06000|0000|Emitido com sucesso + "
               "conteúdo notas.|||%1|20240612153000|"
               "CFe35240616716114000172599000001230000011234567|10.00||QRsig")
        .arg(cfeBase64);
}

// Parses from the first '<' to the end. Text with no '<' counts as well-formed, so plain argument
// lines pass.
bool bemFormado(const QString& texto) {
    const qsizetype inicio = texto.indexOf(QLatin1Char('<'));
    if (inicio < 0) return true;
    QXmlStreamReader xml(texto.mid(inicio));
    while (!xml.atEnd()) xml.readNext();
    return !xml.hasError();
}

}  // namespace

class TesteMascaraRegistroSAT : public QObject {
    Q_OBJECT

private slots:
    void mascara_data();
    void mascara();
};

// assinaturaAC may be empty, to show which masks work from the element or argument alone and which
// need the known value.
void TesteMascaraRegistroSAT::mascara_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("assinaturaAC");
    QTest::addColumn<QString>("esperado");
    // Every hidden value becomes these eight asterisks, whatever its length: both the 8-digit code
    // and the long signature.
    const QString m = QStringLiteral("********");
    const QString prefixo = QStringLiteral("EnviarDadosVenda(42) ");

    // With no signature and an empty signAC there is nothing to hide. The CEST equal to the
    // activation code stays.
    QTest::newRow("CEST igual ao código de ativação fica")
        << prefixo + venda(QString(), QStringLiteral("12345678")) << QString()
        << prefixo + venda(QString(), QStringLiteral("12345678"));
    QTest::newRow("pedido XML: só o conteúdo de signAC")
        << prefixo + venda(kAssinatura, QStringLiteral("12345678")) << kAssinatura
        << prefixo + venda(m, QStringLiteral("12345678"));
    // The signAC content is masked by its element even when no known signature is given.
    QTest::newRow("pedido XML sem a assinatura conhecida")
        << prefixo + venda(kAssinatura, QStringLiteral("0100100")) << QString()
        << prefixo + venda(m, QStringLiteral("0100100"));
    // Empty signAC elements, in both the open-close and the self-closing form, are left as they
    // are.
    QTest::newRow("signAC vazio fica")
        << QStringLiteral("<ide><signAC></signAC><signAC/></ide>") << kAssinatura
        << QStringLiteral("<ide><signAC></signAC><signAC/></ide>");
    QTest::newRow("cancelamento")
        << QStringLiteral(
               "CancelarUltimaVenda(7) CFe3524 <CFeCanc><infCFe chCanc=\"CFe3524\">"
               "<ide><CNPJ>16716114000172</CNPJ><signAC>") +
               kAssinatura + QStringLiteral("</signAC></ide></infCFe></CFeCanc>")
        << kAssinatura
        << QStringLiteral(
               "CancelarUltimaVenda(7) CFe3524 <CFeCanc><infCFe chCanc=\"CFe3524\">"
               "<ide><CNPJ>16716114000172</CNPJ><signAC>") +
               m + QStringLiteral("</signAC></ide></infCFe></CFeCanc>");
    // The expected text is the Base64 of the masked XML. The CF-e is decoded, masked and encoded
    // again inside the answer.
    QTest::newRow("resposta com o CF-e em Base64")
        << resposta(base64(venda(kAssinatura, QStringLiteral("12345678")))) << kAssinatura
        << resposta(base64(venda(m, QStringLiteral("12345678"))));
    // A Base64 field whose XML has no signAC is kept byte for byte.
    QTest::newRow("Base64 sem signAC fica")
        << resposta(base64(QStringLiteral("<CFe>") + QString(80, QLatin1Char('x')) +
                           QStringLiteral("</CFe>")))
        << kAssinatura
        << resposta(base64(QStringLiteral("<CFe>") + QString(80, QLatin1Char('x')) +
                           QStringLiteral("</CFe>")));
    // Only the value after "codigoDeAtivacao=" is masked. The later CNPJ, which starts with the
    // same eight digits, stays.
    QTest::newRow("argumento codigoDeAtivacao")
        << QStringLiteral("AtivarSAT(9) codigoDeAtivacao=12345678 CNPJ 12345678000190") << QString()
        << QStringLiteral("AtivarSAT(9) codigoDeAtivacao=") + m +
               QStringLiteral(" CNPJ 12345678000190");
    QTest::newRow("elemento codigoDeAtivacao")
        << QStringLiteral(
               "<p><codigoDeAtivacao>12345678</codigoDeAtivacao><CEST>12345678</CEST></p>")
        << QString()
        << QStringLiteral("<p><codigoDeAtivacao>") + m +
               QStringLiteral("</codigoDeAtivacao><CEST>12345678</CEST></p>");
    // A bare argument equal to the known signature is masked by its value.
    QTest::newRow("assinatura solta num argumento")
        << QStringLiteral("AssociarAssinatura(5) 16716114000172 ") + kAssinatura << kAssinatura
        << QStringLiteral("AssociarAssinatura(5) 16716114000172 ") + m;
    // A known signature of "123" must not mask the session number that happens to be equal to it.
    QTest::newRow("assinatura curta não apaga números iguais")
        << QStringLiteral("Resposta de ConsultarSAT: 123|08000|Ativo") << QStringLiteral("123")
        << QStringLiteral("Resposta de ConsultarSAT: 123|08000|Ativo");
}

void TesteMascaraRegistroSAT::mascara() {
    QFETCH(QString, texto);
    QFETCH(QString, assinaturaAC);
    QFETCH(QString, esperado);
    const QString mascarado = MascaraRegistroSAT(texto, assinaturaAC);
    QCOMPARE(mascarado, esperado);
    // Only the part before the first '|' is parsed. In answers the XML is Base64 in later fields,
    // and those are not checked here.
    QVERIFY(bemFormado(mascarado.section(QLatin1Char('|'), 0, 0)));
    // No row may let the known signature through, whatever esperado says.
    QVERIFY(!mascarado.contains(kAssinatura));
}

QTEST_GUILESS_MAIN(TesteMascaraRegistroSAT)
#include "tst_mascararegistrosat.moc"
