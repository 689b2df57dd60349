/*
 * Shows the authorization window modally inside naThreadDaInterface; each call builds a new window
 * that lives for one exec.
 */
#include "backoffice/ui/InteracaoBackofficeQt.h"

#include "backoffice/ui/TfrmAutorizar.h"
#include "frame/ui/ThreadInterface.h"

namespace emissor {

void InteracaoBackofficeQt::mostraAutorizar(ControladorAutorizar& controlador) {
    naThreadDaInterface([&controlador] {
        TfrmAutorizar janela(controlador);
        return janela.exec();
    });
}

}  // namespace emissor
