/*
 * Draws a receipt's text line by line in a fixed-width font and sends it to the default printer.
 * When no printer is installed, it writes a timestamped PDF 80 mm wide instead. The caller gets
 * the printer name or the PDF path, or the error that was logged.
 */
#include "tef/ui/ImpressoraComprovanteTEF.h"

#include "frame/GravaLog.h"
#include "frame/Relogio.h"
#include "tef/ImpressaoComprovanteTEF.h"
#include "tef/PastaTEF.h"

#include <QDir>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace emissor {

Resultado<void> DesenhaComprovanteTEF(QPagedPaintDevice& destino, const QString& comprovante,
                                      int tamanhoFonte) {
    QPainter p;
    if (!p.begin(&destino)) return Falha{QStringLiteral("o dispositivo não pôde ser aberto")};
    QFont fonte = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A size of zero or less falls back to 8 points.
    fonte.setPointSize(tamanhoFonte > 0 ? tamanhoFonte : 8);
    p.setFont(fonte);
    const int altura = p.fontMetrics().lineSpacing();
    // y is a baseline, so the first line starts one line height down.
    int y = altura;
    // CRs are removed so CRLF text splits into the same lines as LF text.
    for (const QString& linha : QString(comprovante).remove(QLatin1Char('\r')).split(u'\n')) {
        // A new page starts once the baseline passes the device height.
        if (y > destino.height()) {
            destino.newPage();
            y = altura;
        }
        p.drawText(0, y, linha);
        y += altura;
    }
    return p.end() ? Resultado<void>{} : Falha{QStringLiteral("falha ao terminar a página")};
}

Resultado<QString> ImprimeComprovanteTEF(const QString& comprovante, int tamanhoFonte) {
    Resultado<void> r;
    QString destino;
    if (!QPrinterInfo::availablePrinters().isEmpty()) {
        QPrinter impressora(QPrinter::HighResolution);
        destino = impressora.printerName();
        r = DesenhaComprovanteTEF(impressora, comprovante, tamanhoFonte);
    } else {
        const QString pasta = pastaTEFPadrao() + QStringLiteral("Comprovantes/");
        QDir().mkpath(pasta);
        // Milliseconds in the name keep two receipts printed in the same second apart.
        destino = pasta + QStringLiteral("comprovante-") +
                  agora().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + QStringLiteral(".pdf");
        QPdfWriter pdf(destino);
        pdf.setPageSize(QPageSize(QSizeF(80, 297), QPageSize::Millimeter));
        r = DesenhaComprovanteTEF(pdf, comprovante, tamanhoFonte);
    }
    if (!r) {
        // Only the log reads it, and the printer does not know which receipt it printed.
        const QString erro = ErroImpressaoComprovanteTEF(ComprovanteTEF::Pagamento, r.erro());
        GravaLog(erro);
        return Falha{erro};
    }
    return destino;
}

}  // namespace emissor
