#pragma once
// The settings screen's SQL: the account and cash-box lists, the CST -> CFOP table and the
// tax regime of TabConfig2. Throws ErroBanco; the caller's operation catches it.
#include "fiscal/ValoresConfiguracoes.h"
#include "frame/BancoDados.h"

namespace emissor {

// Credit accounts of tabcx2 (operacao 'C') and the active cash boxes of tabcx3.
QList<ItemContaCaixa> ContasLancamento(BancoDados& banco);
QList<ItemContaCaixa> CaixasLancamento(BancoDados& banco);

QList<LinhaCSTCFOP> LeCSTCFOP(BancoDados& banco);
// Makes TabCSTCFOP hold the rows given: stored rows left out or emptied are deleted, the
// others updated or inserted.
void GravaCSTCFOP(BancoDados& banco, const QList<LinhaCSTCFOP>& linhas);

// "CFe.CRT" of every configuration set; a set without the key gets it. False when there is
// no configuration set at all.
bool GravaRegimeTributario(BancoDados& banco, RegimeTributario regime);

}  // namespace emissor
