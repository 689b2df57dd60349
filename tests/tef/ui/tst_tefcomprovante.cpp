// What the TEF windows draw, read back as a customer would: the PIX QR code decoded by
// zbarimg, the card receipt's PDF read by pdftotext.
#include "fiscal/LeituraPDF.h"
#include "frame/ContextoAplicacao.h"
#include "tef/ui/ImpressoraComprovanteTEF.h"
#include "tef/ui/TfrmQRCode.h"

#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

// Each private slot below is one test case, run in declaration order by the main function that
// QTEST_MAIN generates.
class TstTefComprovante : public QObject {
    Q_OBJECT
private slots:
    // The PIX payload is drawn by DesenhaQRCodePIX, saved as a PNG in a temporary folder, then
    // read back with the zbarimg tool, and it must come back unchanged.
    void qrCodeLegivel() {
        const QString pix = QStringLiteral(
            "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-42665544000052040000"
            "5303986540525.905802BR5913LOJA TESTE6009SAO PAULO62070503***6304ABCD");
        const Resultado<QImage> img = DesenhaQRCodePIX(pix);
        QVERIFY(img.ok());
        QTemporaryDir d;
        const QString png = d.filePath(QStringLiteral("qr.png"));
        // The image is saved at eight times its drawn size. The test fails if the PNG cannot be
        // written.
        QVERIFY(img.valor().scaled(img.valor().size() * 8).save(png));
        bool ok = false;
        const QString lido = roda(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png}, &ok);
        // roda must report through ok that the tool ran before its output is compared.
        QVERIFY(ok);
        // With -q, zbarimg prints only the symbol type, a colon and the data. trimmed drops the
        // trailing newline.
        QCOMPARE(lido.trimmed(), QStringLiteral("QR-Code:") + pix);
    }

    void comprovanteEmPDF() {
        // The receipt becomes a PDF only when no printer is installed, so the test refuses to run
        // rather than print on a real printer.
        QVERIFY2(QPrinterInfo::availablePrinters().isEmpty(), "a printer would take the receipt");
        QTemporaryDir raiz;
        // The data folder is pointed at the temporary root, so the PDF is written under it. It is
        // given as a folder prefix with its trailing slash.
        ambiente().pastaDados = raiz.path() + QLatin1Char('/');
        const QString texto =
            QStringLiteral("LOJA DE TREINAMENTO\nVENDA CREDITO\nVALOR: R$ 12,34\n");
        const Resultado<QString> r = ImprimeComprovanteTEF(texto, 8);
        QVERIFY(r.ok());
        QVERIFY(r.valor().startsWith(raiz.path() + QStringLiteral("/TEF/Comprovantes/")));
        bool ok = false;
        const QString lido =
            roda(QStringLiteral("pdftotext"), {r.valor(), QStringLiteral("-")}, &ok);
        QVERIFY(ok);
        // Only the content lines are checked, not their layout or the first line.
        QVERIFY(lido.contains(QStringLiteral("VENDA CREDITO")));
        QVERIFY(lido.contains(QStringLiteral("VALOR: R$ 12,34")));
    }
};

QTEST_MAIN(TstTefComprovante)
#include "tst_tefcomprovante.moc"
