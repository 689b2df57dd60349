/*
 * Prints the sale receipt lines through QPrinter, or writes them to a PDF through
 * GravaComprovantePDF when the system lists no printer at all. The returned DestinoComprovante
 * says where the receipt went: caminhoPDF for the PDF, cancelado when the operator gave up, or
 * impressora with the name of the printer used.
 */
#include "sale/ui/ImpressoraComprovanteQt.h"

#include "frame/GravaLog.h"
#include "sale/ComprovanteVenda.h"

#include <QApplication>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace emissor {

Resultado<DestinoComprovante> ImprimeComprovanteNaImpressora(
    const QStringList& linhas, const OpcoesImpressaoComprovante& opcoes) {
    DestinoComprovante destino;
    // With no printer installed, the print dialog and the paper check are skipped, and a PDF
    // failure comes back as the Falha.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        const Resultado<QString> pdf = GravaComprovantePDF(linhas, opcoes);
        if (!pdf) return Falha{pdf.erro()};
        destino.caminhoPDF = *pdf;
        return destino;
    }
    QPrinter impressora(QPrinter::HighResolution);
    if (!opcoes.impressora.isEmpty()) impressora.setPrinterName(opcoes.impressora);
    if (opcoes.selecionaImpressora) {
        QPrintDialog dialogo(&impressora, QApplication::activeWindow());
        if (dialogo.exec() != QDialog::Accepted) {
            GravaLog(QStringLiteral("Impressão do comprovante de venda cancelada pelo operador"));
            destino.cancelado = true;
            return destino;
        }
    }
    // Asked once, about the printer the receipt goes to.
    if (opcoes.via == 1 &&
        !ConfirmaTamanhoPapel(impressora.pageLayout().paintRect(QPageLayout::Millimeter).height() /
                              10)) {
        destino.cancelado = true;
        return destino;
    }
    GravaLog(QStringLiteral("Iniciando impressão do comprovante de venda (novo) - BeginDoc - "
                            "Impressora: ") +
             impressora.printerName());
    const Resultado<void> r =
        DesenhaComprovante(linhas, impressora, opcoes.logotipo, opcoes.ajustaLogotipo);
    if (!r) return Falha{r.erro()};
    GravaLog(QStringLiteral("EndDoc"));
    destino.impressora = impressora.printerName();
    return destino;
}

}  // namespace emissor
