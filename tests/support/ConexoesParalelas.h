#pragma once
// Several checkouts on one store at once: threads, each with its own connection to the store
// another connection is open on (the same SQLite file or PostgreSQL database).
#include "frame/BancoDados.h"

#include <QStringList>
#include <functional>

namespace emissor::teste {

// Runs passo(connection, thread number) on n threads released together; answers the errors
// (a connection refused, an ErroBanco thrown), one line each, empty when all went well.
QStringList emParalelo(const BancoDados& loja, int n,
                       const std::function<void(BancoDados&, int)>& passo);

}  // namespace emissor::teste
