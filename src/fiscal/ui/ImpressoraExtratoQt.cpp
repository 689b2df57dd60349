#include "fiscal/ui/ImpressoraExtratoQt.h"

#include "config/Configuracoes.h"
#include "frame/GravaLog.h"

#include <QApplication>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace emissor {

ResultadoImpressora ImprimeExtratoNaImpressora(const ExtratoCFe& extrato) {
    if (QPrinterInfo::availablePrinters().isEmpty()) return ResultadoImpressora::SemImpressora;
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setPageLayout(QPageLayout(PaginaExtrato(extrato), QPageLayout::Portrait, QMarginsF()));
    if (configuracoes().extrato.selecionaImpressora) {
        QPrintDialog dialogo(&impressora, QApplication::activeWindow());
        if (dialogo.exec() != QDialog::Accepted) return ResultadoImpressora::Cancelado;
    }
    QString erro;
    if (!extrato.desenha(impressora, &erro)) {
        GravaLog(QStringLiteral("Erro ao imprimir o extrato em ") + impressora.printerName() +
                 QStringLiteral(": ") + erro);
        return ResultadoImpressora::SemImpressora;  // the PDF still keeps it
    }
    return ResultadoImpressora::Impresso;
}

}  // namespace emissor
