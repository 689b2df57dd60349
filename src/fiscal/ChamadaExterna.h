#pragma once
// The external call: the back-office software has one of its orders issued without a cashier.
// The user named on the command line must exist and be active, and never gets more than their
// own level; no login dialog and no access log.
#include "fiscal/EmissaoCFe.h"

namespace emissor {

// Process exit codes of an external call: the caller may read them instead of the database.
enum CodigoChamadaExterna : int {
    kChamadaEmitida = 0,          // the order's CF-e was issued (now or before)
    kChamadaNaoEmitida = 1,       // the road stopped or the SAT refused
    kChamadaUsuarioInvalido = 2,  // the command line's user is missing or inactive
    kChamadaNaoConfigurada = 3,   // the emission is not configured
};

// Takes the command line's user from tabuser (active only) with the lower of the two levels.
bool ValidaUsuarioChamada(BancoDados& banco);

// The whole external call on the current order: user, gate, payment methods, the road.
// emissao (optional) receives the road that ran, for the status window's timer.
int ExecutaChamadaExterna(BancoDados& banco, Andamento& andamento, EmissaoCFe** emissao = nullptr);

// The files of the order's emitted CF-e: its archive copy and its extract as PDF (each empty
// when there is none; a missing or empty PDF is drawn again from the stored CF-e), for the
// caller's output.
struct ArquivosCFe {
    QString xml, extrato;
};
ArquivosCFe ArquivosCFeDoPedido(BancoDados& banco, qint64 pedido);

// The lines the call prints for its caller, each also logged: the order (the one chosen when
// `informado` was below 1) and, when its CF-e was issued, its XML and extract paths.
QStringList RelatorioChamadaExterna(BancoDados& banco, int informado, int escolhido, bool emitido);

}  // namespace emissor
