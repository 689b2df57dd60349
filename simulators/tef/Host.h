// The simulated host: numbering, decisions, confirmation and undo.
#pragma once

#include "Transacao.h"

#include <cstdint>
#include <string>

namespace tefsim {

// A pending transaction the scenario says the host holds from an earlier run.
void fabricaPendente(Contexto& c);

// PW_iConfirmation on the transaction awaiting it.
std::int16_t resolvePendente(Contexto& c, std::uint32_t status, const Referencias& ref);

// PIX "copia e cola" text (EMV merchant-presented payload with its CRC).
std::string textoQrPix(const std::string& txid, const std::string& valorCentavos);

std::string nomeOperacao(int operacao);

}  // namespace tefsim
