/*
 * Maps the opening check to an action: open the sale window modally, report that the main window
 * should close, or do nothing when refused.
 */
#include "sale/ui/AbreVenda.h"

#include "sale/AberturaVenda.h"
#include "sale/ui/TfrmVenda.h"

namespace emissor {

bool AbreTelaVenda(BancoDados& banco, QWidget* pai) {
    switch (VerificaAberturaVenda(banco)) {
        case AberturaVenda::Abrir: {
            TfrmVenda janela(banco, pai);
            janela.exec();
            return false;
        }
        case AberturaVenda::FecharPrincipal:
            return true;
        case AberturaVenda::NaoAbrir:
            break;
    }
    return false;
}

}  // namespace emissor
