#pragma once
// The settings files that point the program at the demo store: veldar.ini in the data root and
// the workstation files in its VIz.uvu folder.
#include "frame/BancoDados.h"

namespace emissor::demo {

// The SQLite store's file, relative to the data root.
inline const QString kArquivoSqlite = QStringLiteral("loja-demo.sqlite");

// PostgreSQL connection from PGHOST, PGPORT, PGDATABASE, PGUSER and PGPASSWORD; throws
// ErroBanco when PGDATABASE is not set.
ParametrosBanco ParametrosPgAmbiente();

// Where loja-demo connects for the engine: the SQLite file in the data root, or the PG* variables.
ParametrosBanco ParametrosDemo(Motor motor, const QString& raiz);

// Writes the connection into veldar.ini and the demo keys of the workstation files.
void EscreveArquivosDemo(const QString& raiz, Motor motor);

}  // namespace emissor::demo
