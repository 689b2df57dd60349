#pragma once
// Small reads of the store tables that several areas use. Database errors reach the caller
// as ErroBanco.
#include "frame/BancoDados.h"

namespace emissor {

// The trimmed text stored under `ident` in tabarquivos (the name compared in upper case);
// empty when there is none.
QString LeTextoArquivo(BancoDados& banco, const QString& ident);

// The salesperson's commission rate (tabvend.comissao); 0 when missing or empty.
double ComissaoVendedor(BancoDados& banco, int vendedor);

}  // namespace emissor
