#include "payment/PagamentoEscolhido.h"

namespace emissor {

// Uses the first line with that Controle; with no such line the answer is a zero Dinheiro.
Dinheiro PagamentoEscolhido::valorDe(int controle) const {
    for (const LinhaEscolhida& l : linhas)
        if (l.Controle == controle) return l.Valor;
    return {};
}

}  // namespace emissor
