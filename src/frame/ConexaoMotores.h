#pragma once
// Opening a Qt SQL connection for each engine.
#include "frame/BancoDados.h"

namespace emissor {

// ODBC connection text for SQL Server. Every value is brace-quoted, so a value holding ";"
// or "}" cannot add attributes of its own.
QString TextoConexaoOdbc(const ParametrosBanco& p);

// Adds and opens the connection `nome`; on failure the answer is closed and carries the error.
QSqlDatabase abreConexao(const ParametrosBanco& p, const QString& nome);

}  // namespace emissor
