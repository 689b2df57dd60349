#pragma once
// The fiscal dialogs of the program itself: the customer-address window, the printer and the
// print dialog, the system's file manager.
#include "fiscal/InteracaoFiscal.h"

namespace emissor {

class InteracaoFiscalQt final : public InteracaoFiscal {
public:
    // Safe from any thread: the windows are shown on the GUI thread.
    EnderecoRespondido completaEnderecoCliente(const TDadosDestinatario& destinatario) override;
    ResultadoImpressora imprimeExtrato(const ExtratoCFe& extrato) override;
    void abrePasta(const QString& pasta) override;
    std::optional<QString> escolheArquivoSalvar(const QString& nomeProposto) override;
    // TfrmConfiguracoes, modal; true when it closed after saving or with nothing to save.
    bool abreTelaConfiguracoes() override;
};

}  // namespace emissor
