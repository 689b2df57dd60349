#pragma once
// The dialogs of the back-office area. The program installs the Qt windows (backoffice/ui),
// tests a scripted fake; without either nobody can authorise anything.
#include "backoffice/Autorizar.h"

#include <memory>

namespace emissor {

class InteracaoBackoffice {
public:
    virtual ~InteracaoBackoffice() = default;
    // TfrmAutorizar, modal, driving the controller; answers when it closes. Unattended: no
    // supervisor is present, so the operation is not authorised.
    virtual void mostraAutorizar(ControladorAutorizar& controlador);
};

InteracaoBackoffice& interacaoBackoffice();
// Answers the one it replaces.
std::shared_ptr<InteracaoBackoffice> instalaInteracaoBackoffice(
    std::shared_ptr<InteracaoBackoffice> nova);

}  // namespace emissor
