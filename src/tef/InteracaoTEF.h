#pragma once
// The dialogs of the TEF area: the waiting window that runs an operation, the acquirer choice,
// the customer prompt before a PIX and the card receipt's printing. The program installs the
// Qt windows (tef/ui), tests a scripted fake; this base is the unattended behaviour: the
// operation runs on a worker with nobody to cancel it, no acquirer is chosen, the PIX prompt
// takes its default (OK) and a receipt is only logged.
#include "tef/OperacaoTEF.h"

#include <memory>

namespace emissor {

// How an operation is shown: a PIX offers the QR code, a cancellation no Cancel button.
struct PedidoOperacaoTEF {
    TVendaMethod metodo;
    std::shared_ptr<ControleTEF> controle;
    bool pix = false;
    bool cancelamento = false;
};

class InteracaoTEF {
public:
    virtual ~InteracaoTEF() = default;
    // Runs the operation off the GUI thread and answers its text, or an empty text when the
    // window closed before it ended (the operator cancelled).
    virtual QString executaOperacao(const PedidoOperacaoTEF& pedido);
    // TfrmSelAdquirente: the chosen name, or empty.
    virtual QString escolheAdquirente(const QStringList& nomes, const QString& titulo);
    // "Por favor, peça ao cliente para abrir o APP do banco..." answered OK.
    virtual bool confirmaAppPIX();
    // Prints a card receipt (or writes it as PDF); false with nothing printed.
    virtual bool imprimeComprovante(const QString& comprovante, int tamanhoFonte);
};

InteracaoTEF& interacaoTEF();
// Answers the one it replaces.
std::shared_ptr<InteracaoTEF> instalaInteracaoTEF(std::shared_ptr<InteracaoTEF> nova);

}  // namespace emissor
