#pragma once
// The demo store's tables, created from the engine's SQL file embedded as ":/esquema/<engine>.sql".
#include "frame/BancoDados.h"

#include <QStringList>

namespace emissor::demo {

// The engine's schema file split into statements (comment lines dropped). Without the IP
// column, the statement that adds TABLOG.IP is left out. Throws ErroBanco when the file is missing.
QStringList ComandosEsquema(Motor motor, bool comColunaIP = true);

// The tables the schema creates, in file order.
QStringList TabelasEsquema(Motor motor);

// Creates every table and index in one transaction; throws ErroBanco on failure.
void CriaEsquema(BancoDados& banco, bool comColunaIP = true);

// Drops the schema's tables that exist (a PostgreSQL store rebuilt in place).
void RemoveEsquema(BancoDados& banco);

}  // namespace emissor::demo
