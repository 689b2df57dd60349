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

// Nobody can answer the dialog, and the SAT refuses a delivery group without number or
// district: the CF-e goes without it, with the customer's document and name.
EnderecoRespondido InteracaoFiscal::completaEnderecoCliente(
    const TDadosDestinatario& destinatario) {
    GravaLog(QStringLiteral(
                 "Endereço do cliente incompleto e sem operador para completá-lo: o CF-e será "
                 "emitido sem os dados de entrega (") +
             destinatario.Nome + QLatin1Char(')'));
    TDadosDestinatario semEntrega = destinatario;
    semEntrega.Logradouro.clear();
    semEntrega.Numero.clear();
    semEntrega.Complemento.clear();
    semEntrega.Bairro.clear();
    semEntrega.Municipio.clear();
    semEntrega.UF.clear();
    semEntrega.CEPString.clear();
    semEntrega.CEP = 0;
    return {semEntrega, false};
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

std::optional<QString> InteracaoFiscal::escolheArquivoSalvar(const QString& nomeProposto) {
    GravaLog(QStringLiteral("Salvar arquivo: nenhum operador para escolher onde salvar ") +
             nomeProposto);
    return std::nullopt;
}

bool InteracaoFiscal::abreTelaConfiguracoes() { return false; }

}  // namespace emissor
