#pragma once
// A cancellation sent to the SAT and not yet marked in the register. Its session is written in
// the data root before the SAT is called, so that after a crash, a lost answer or a failed
// database write the next start (or the next cancellation) asks the SAT what became of it,
// instead of trying again and meeting "already cancelled".
#include "frame/BancoDados.h"
#include "platform/Resultado.h"

#include <QString>
#include <optional>

namespace emissor {

class ClienteSAT;

struct CancelamentoPendente {
    qint64 controle = 0;  // the TabCFe row of the sale
    QString chave;        // the sale's access key
    int sessao = 0;       // the session of the cancellation request
};

Resultado<void> GravaCancelamentoPendente(const CancelamentoPendente& pendente);
std::optional<CancelamentoPendente> LeCancelamentoPendente();
void ApagaCancelamentoPendente();

// Settles a pending cancellation with the SAT: marked cancelled when the SAT cancelled it,
// forgotten when it refused or never received it, kept when it cannot tell. True when nothing
// remains pending. Uses `cliente` when given (already initialised), else a client of its own.
bool ReconciliaCancelamento(BancoDados& banco, ClienteSAT* cliente = nullptr);

}  // namespace emissor
