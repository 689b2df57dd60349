#pragma once
// "Efetuar venda" of the main window: the sale window opens only over a store with active
// products; otherwise the back-office program (a setting) may be started to register them.
#include "frame/BancoDados.h"

namespace emissor {

enum class AberturaVenda { Abrir, NaoAbrir, FecharPrincipal };

AberturaVenda VerificaAberturaVenda(BancoDados& banco);

}  // namespace emissor
