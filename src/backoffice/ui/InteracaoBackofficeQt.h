#pragma once
// The back-office dialogs as Qt windows.
#include "backoffice/InteracaoBackoffice.h"

namespace emissor {

class InteracaoBackofficeQt final : public InteracaoBackoffice {
public:
    // Safe from any thread: the window is shown on the GUI thread.
    void mostraAutorizar(ControladorAutorizar& controlador) override;
};

}  // namespace emissor
