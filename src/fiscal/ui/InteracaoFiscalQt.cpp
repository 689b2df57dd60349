#include "fiscal/ui/InteracaoFiscalQt.h"

#include "fiscal/ui/ImpressoraExtratoQt.h"
#include "fiscal/ui/TfrmConfiguracoes.h"
#include "fiscal/ui/TfrmEnderecoCliente.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/ui/ThreadInterface.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace emissor {

EnderecoRespondido InteracaoFiscalQt::completaEnderecoCliente(
    const TDadosDestinatario& destinatario) {
    return naThreadDaInterface([&] {
        CursorSeta seta;
        TfrmEnderecoCliente janela(destinatario, trazAplicacaoParaFrente());
        janela.exec();
        return janela.resposta();
    });
}

ResultadoImpressora InteracaoFiscalQt::imprimeExtrato(const ExtratoCFe& extrato) {
    return naThreadDaInterface([&] { return ImprimeExtratoNaImpressora(extrato); });
}

void InteracaoFiscalQt::abrePasta(const QString& pasta) {
    GravaLog(QStringLiteral("ExportaXML: pasta ") + pasta);
    // A machine without a file manager still learns where the files are.
    const bool aberta =
        naThreadDaInterface([&] { return QDesktopServices::openUrl(QUrl::fromLocalFile(pasta)); });
    if (!aberta)
        ExibeMensagem(QStringLiteral("Os arquivos XML estão na pasta:\r\r") +
                      QDir::toNativeSeparators(pasta));
}

bool InteracaoFiscalQt::abreTelaConfiguracoes() {
    return naThreadDaInterface([&] {
        CursorSeta seta;
        TfrmConfiguracoes janela(banco(), trazAplicacaoParaFrente());
        return janela.exec() == QDialog::Accepted;
    });
}

}  // namespace emissor
