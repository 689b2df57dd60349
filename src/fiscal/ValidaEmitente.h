#pragma once
// The emitter data a CF-e needs, and the postal-code ranges of the states.
#include "config/Configuracoes.h"

#include <QStringList>

namespace emissor {

enum class SituacaoCEP { Valido, Invalido, OutroEstado };

// A code that is not 8 digits (with leading zeros) or is at most 1000000 is invalid; a
// valid one outside the state's ranges of its first three digits belongs to another state.
SituacaoCEP VerificaCEP(qint64 cep, const QString& uf);

// One line per failing item, in the order the box shows them; empty when all pass.
QStringList ErrosEmitente(const TEmitente& emitente);

// Checks configuracoes().emitente and sets execucao().emissaoConfigurada from it alone; with
// exibirErros the failing lines are shown in one box. Answers the flag.
bool ValidaEmitente(bool exibirErros);

}  // namespace emissor
