#include "fiscal/InteracaoFiscal.h"

#include "frame/GravaLog.h"
#include "frame/Interacao.h"

#include <QMutex>

namespace emissor {
namespace {
QMutex travaInteracao;
std::shared_ptr<InteracaoFiscal> instalada;
}  // namespace

// Install at start-up or in a test's set-up, not while a dialog is open.
InteracaoFiscal& interacaoFiscal() {
    static InteracaoFiscal automatica;
    QMutexLocker trava(&travaInteracao);
    return instalada ? *instalada : automatica;
}

std::shared_ptr<InteracaoFiscal> instalaInteracaoFiscal(std::shared_ptr<InteracaoFiscal> nova) {
    QMutexLocker trava(&travaInteracao);
    std::swap(instalada, nova);
    return nova;
}

// Nobody can answer the dialog: the address stays as it is.
EnderecoRespondido InteracaoFiscal::completaEnderecoCliente(
    const TDadosDestinatario& destinatario) {
    GravaLog(QStringLiteral("Endereço do cliente incompleto, mantido como está: ") +
             destinatario.Nome);
    return {destinatario, false};
}

// The option list of the general interaction, which answers unattended runs itself.
DestinoExtrato InteracaoFiscal::escolheExtrato() {
    PedidoSelOpcao p;
    p.tituloJanela = QStringLiteral("Selecione o tipo de extrato");
    p.opcoes = {QStringLiteral("&Imprimir extrato (cupom)"),
                QStringLiteral("&Enviar extrato (cupom) por e-mail"),
                QStringLiteral("&Finalizar sem extrato (tecle ESC)")};
    switch (interacao().escolheSelOpcao(p)) {
        case 0:
            return DestinoExtrato::Imprimir;
        case 1:
            return DestinoExtrato::Email;
        default:
            return DestinoExtrato::Nenhum;
    }
}

ResultadoImpressora InteracaoFiscal::imprimeExtrato(const ExtratoCFe&) {
    return ResultadoImpressora::SomentePDF;
}

void InteracaoFiscal::abrePasta(const QString& pasta) {
    GravaLog(QStringLiteral("ExportaXML: pasta ") + pasta);
}

bool InteracaoFiscal::abreTelaConfiguracoes() { return false; }

}  // namespace emissor
