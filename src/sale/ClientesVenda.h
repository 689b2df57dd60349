#pragma once
// The customer a sale is assigned to, read by its Controle.
#include "frame/BancoDados.h"

#include <optional>

namespace emissor {

struct ClienteVenda {
    int controle = 0;
    QString nome;
    QString cgc;  // CPF or CNPJ as stored (masked)
};

std::optional<ClienteVenda> LeClienteVenda(BancoDados& banco, int controle);

}  // namespace emissor
