/*
 * Implements the TEF interaction on Qt, running the waiting, acquirer and print windows on the GUI
 * thread and blocking the caller until they end.
 */
#include "tef/ui/InteracaoTEFQt.h"

#include "frame/ExibeMensagem.h"
#include "frame/ui/ThreadInterface.h"
#include "tef/ui/ImpressoraComprovanteTEF.h"
#include "tef/ui/TfrmAviso.h"
#include "tef/ui/TfrmSelAdquirente.h"

namespace emissor {

QString InteracaoTEFQt::executaOperacao(const PedidoOperacaoTEF& pedido) {
    // Answers the window's authorisation code, which is empty when the window closed without the
    // worker's end.
    return naThreadDaInterface([&] { return TfrmAviso::Execute(pedido); });
}

// Asked from the payment's worker thread: the window opens on the GUI thread, the worker waits.
QString InteracaoTEFQt::escolheAdquirente(const QStringList& nomes, const QString& titulo) {
    return naThreadDaInterface([&] { return TfrmSelAdquirente::Execute(nomes, titulo); });
}

bool InteracaoTEFQt::confirmaAppPIX() {
    // True only when the operator picks OK.
    return ExibeMensagem(QStringLiteral("Por favor, peça ao cliente para abrir o APP do banco no "
                                        "celular.\r\rAguarde até que o APP esteja na tela de "
                                        "\"PIX QRCODE\"."),
                         QString(), EstiloWin::MB_ICONWARNING | EstiloWin::MB_OKCANCEL) == mrOk;
}

bool InteracaoTEFQt::imprimeComprovante(const QString& comprovante, int tamanhoFonte) {
    // Only success or failure reaches the caller; the error text goes to the log.
    return naThreadDaInterface(
        [&] { return ImprimeComprovanteTEF(comprovante, tamanhoFonte).ok(); });
}

}  // namespace emissor
