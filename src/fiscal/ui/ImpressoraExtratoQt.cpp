#include "fiscal/ui/ImpressoraExtratoQt.h"

#include "config/Configuracoes.h"
#include "frame/GravaLog.h"

#include <QApplication>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace emissor {

bool PreparaImpressao(QPrinter& impressora, bool selecionaImpressora) {
    if (!selecionaImpressora) return true;
    QPrintDialog dialogo(&impressora, QApplication::activeWindow());
    return dialogo.exec() == QDialog::Accepted;
}

ResultadoImpressora ImprimeExtratoEm(const ExtratoCFe& extrato, QPrinter& impressora,
                                     bool escolherImpressora) {
    if (!PreparaImpressao(impressora, escolherImpressora)) return ResultadoImpressora::Cancelado;
    // After the dialog: choosing a printer there resets the page to that printer's default.
    // Margins of the paper count from its edge; symbols fall on the printer's dots.
    const int dpi = impressora.resolution();
    impressora.setFullPage(extrato.papel().margensDaBorda);
    impressora.setPageLayout(
        QPageLayout(PaginaExtrato(extrato, dpi), QPageLayout::Portrait, QMarginsF()));
    const Resultado<void> desenho = extrato.desenha(impressora, dpi);
    if (!desenho) {
        GravaLog(QStringLiteral("Erro ao imprimir o extrato em ") + impressora.printerName() +
                 QStringLiteral(": ") + desenho.erro());
        return ResultadoImpressora::SemImpressora;  // the PDF still keeps it
    }
    return ResultadoImpressora::Impresso;
}

ResultadoImpressora ImprimeExtratoNaImpressora(const ExtratoCFe& extrato) {
    if (QPrinterInfo::availablePrinters().isEmpty()) return ResultadoImpressora::SemImpressora;
    QPrinter impressora(QPrinter::HighResolution);
    return ImprimeExtratoEm(extrato, impressora, configuracoes().extrato.selecionaImpressora);
}

}  // namespace emissor
