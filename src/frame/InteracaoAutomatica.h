#pragma once
// Unattended runs: every box and option list goes to the event log and gets its default
// answer, so the program can run on a machine with no one (and no display) in front of it.
#include "frame/Interacao.h"

namespace emissor {

class InteracaoAutomatica : public Interacao {
public:
    int mostraCaixa(const CaixaMensagem& caixa) override;
    // Nothing is chosen (-1); the request is logged.
    int escolheTelaOpcoes(const PedidoTelaOpcoes& pedido) override;
    int escolheSelOpcao(const PedidoSelOpcao& pedido) override;
    // Answered empty, as if the operator confirmed an empty box.
    std::optional<QString> pedeTexto(const PedidoTexto& pedido) override;
    // No one can type a name and password: the login is cancelled (and logged).
    ResultadoLogin mostraLogin() override;
    // Logged; the record is left as it is (false).
};

}  // namespace emissor
