/*
 * Implements the fiscal interaction with Qt windows. Each method wraps its GUI work in
 * naThreadDaInterface and hands the lambda's value back to the calling thread. The dialogs are
 * modal and get their parent from trazAplicacaoParaFrente.
 */
#include "fiscal/ui/InteracaoFiscalQt.h"

#include "fiscal/ui/ImpressoraExtratoQt.h"
#include "fiscal/ui/TfrmConfiguracoes.h"
#include "fiscal/ui/TfrmEnderecoCliente.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/ui/ThreadInterface.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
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
    // The folder is logged before the attempt to open it, so the log has it even when opening
    // fails.
    GravaLog(QStringLiteral("ExportaXML: pasta ") + pasta);
    // A machine without a file manager still learns where the files are.
    const bool aberta =
        naThreadDaInterface([&] { return QDesktopServices::openUrl(QUrl::fromLocalFile(pasta)); });
    // When openUrl fails, the path is shown in a message instead, with the platform's native
    // separators.
    if (!aberta)
        ExibeMensagem(QStringLiteral("Os arquivos XML estão na pasta:\r\r") +
                      QDir::toNativeSeparators(pasta));
}

std::optional<QString> InteracaoFiscalQt::escolheArquivoSalvar(const QString& nomeProposto) {
    return naThreadDaInterface([&]() -> std::optional<QString> {
        CursorSeta seta;
        const QString caminho = QFileDialog::getSaveFileName(
            trazAplicacaoParaFrente(), QStringLiteral("Salvar arquivo compactado"),
            QDir::home().filePath(nomeProposto), QStringLiteral("Arquivo zip (*.zip)"), nullptr,
            QFileDialog::DontConfirmOverwrite);
        // A cancelled dialog returns an empty path, which is answered as no file.
        if (caminho.isEmpty()) return std::nullopt;
        return caminho;
    });
}

bool InteracaoFiscalQt::abreTelaConfiguracoes() {
    return naThreadDaInterface([&] {
        CursorSeta seta;
        TfrmConfiguracoes janela(banco(), trazAplicacaoParaFrente());
        // Only Accepted counts; closing with Sair, which rejects, answers false.
        return janela.exec() == QDialog::Accepted;
    });
}

}  // namespace emissor
