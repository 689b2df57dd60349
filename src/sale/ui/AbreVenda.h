#pragma once
// "Efetuar venda": the check for active products, then the sale window, modal. True when
// the main window should close (the back-office program was started instead).
#include "frame/BancoDados.h"

class QWidget;

namespace emissor {

bool AbreTelaVenda(BancoDados& banco, QWidget* pai);

}  // namespace emissor
