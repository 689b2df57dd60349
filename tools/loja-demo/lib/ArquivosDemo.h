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

// A loopback port where no time server listens: the clock check of a data root that must stay
// on this computer (tests, benchmarks) asks it, hears nothing and goes on.
inline const QString kServidorHoraLoopback = QStringLiteral("127.0.0.1:9");

// The clock check's servers, [Geral] ServidorDH1 and ServidorDH2 of the data root's CFe.Config.ini.
void EscreveServidoresHora(const QString& raiz, const QString& servidor1, const QString& servidor2);
// Every network peer of the data root on loopback: the time servers at kServidorHoraLoopback
// (the store's database is already the SQLite file or the PG* server given).
void IsolaNoLoopback(const QString& raiz);

}  // namespace emissor::demo
