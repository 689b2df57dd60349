#pragma once
// ConsultarStatusOperacional through the SAT client, as the daily layout check asks it.
#include "fiscal/ClienteSAT.h"
#include "fiscal/VersaoLayoutSAT.h"

namespace emissor {

// VER_LAYOUT in the answer: after the five standard fields, the 15th status field.
constexpr int kCampoVerLayout = 5 + 14;

// Asks the device; throws std::runtime_error with the reason when there is no readable answer
// (uninitialised client, garbled or foreign answer). A refusal is an answer: its code is kept
// and the version left empty.
RespostaStatusSAT ConsultaStatusOperacional(ClienteSAT& sat);

}  // namespace emissor
