#pragma once
// Maintenance of the store database shared with the back-office software: a column this
// program needs is added when an older database lacks it.
#include "frame/BancoDados.h"

namespace emissor {

// Adds the column when the table lacks it; failures are logged, never shown. Answers true
// when the column existed already, false when it was missing (added or not) or when the
// probe itself failed (then nothing is altered: the column's state is unknown).
bool VerificaCampo(BancoDados& banco, const QString& tabela, const QString& coluna,
                   const QString& tipo);

// True when a database error text reports that this column does not exist.
bool ErroCampoInexistente(const QString& erro, const QString& coluna);

}  // namespace emissor
