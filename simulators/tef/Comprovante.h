// The receipts the simulated host answers (merchant's and cardholder's copies).
#pragma once

#include "Configuracao.h"

#include <ctime>
#include <string>

namespace tefsim {

struct DadosComprovante {
    std::string titulo;  // "VENDA", "CANCELAMENTO", "PIX"
    std::string cartao;  // brand and kind, or empty
    std::string valorCentavos;
    std::string parcelas;
    std::string nsu, autorizacao;
    std::time_t quando = 0;
};

std::string comprovante(const Configuracao& cfg, const DadosComprovante& d, bool viaCliente);

// 1234 -> "12,34"
std::string valorEmReais(const std::string& centavos);

}  // namespace tefsim
