#pragma once
// Cancelling the last CF-e: the button's rules (level, time limit, question) and CancelaCFe,
// which sends the cancellation to the SAT and marks the CF-e and its order.
#include "frame/Andamento.h"
#include "frame/BancoDados.h"

#include <QDateTime>
#include <QSqlRecord>
#include <functional>

namespace emissor {

// The whole minutes (seconds dropped) between emission and now, either way, are 30 or fewer.
// A clock set back puts the emission in the future: the same absolute distance applies.
bool DentroDoPrazoCancelamento(const QDateTime& emitido, const QDateTime& momento);

// "&Cancelar último CF-e emitido": the newest emitted, not cancelled CF-e by its emission time;
// true when the SAT cancelled it.
bool CancelarUltimoCFe(BancoDados& banco, Andamento& andamento);

// What follows the cancellation of the last CF-e for its order (the void of its card payment):
// app/main.cpp installs it, as this area cannot see the sale's payments.
using AposCancelarCFe = std::function<void(BancoDados& banco, qint64 pedido)>;
void defineAposCancelarCFe(AposCancelarCFe depois);

// Cancels the TabCFe row given (Controle, numero, Emitido, Chave, XML, LkEst3a); true when the
// SAT accepted it.
bool CancelaCFe(BancoDados& banco, const QSqlRecord& cfe, Andamento& andamento);

}  // namespace emissor
