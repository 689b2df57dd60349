#pragma once
// Fresh store databases for the tests, on SQLite and on the throwaway PostgreSQL server of the
// "pg" CTest fixture (its address in the file named by EMISSOR_PG_ENV).
#include "frame/BancoDados.h"

#include <QList>
#include <memory>

namespace emissor::teste {

QList<Motor> motoresDeTeste();

// Connection to database `banco` of the fixture server; throws ErroBanco when the fixture's
// file is missing or unreadable.
ParametrosBanco parametrosPg(const QString& banco);

// The settings files of the demo store as loja-demo writes them, with every network peer on
// loopback (the time servers at a closed loopback port): no test's data root reaches beyond
// this computer. Throws ErroBanco when a file cannot be written.
void escreveArquivosDemoTeste(const QString& raiz, Motor motor);

// The demo store as loja-demo leaves it in a data root: the SQLite file with the demo data and
// the settings files that point the program at it (qFatal when it cannot be made).
void criaLojaDemoSqlite(const QString& raiz);

// A new store with the schema (and the demo data when asked): SQLite a new file in pastaTemp,
// PostgreSQL a new database with a unique name. Throws ErroBanco with a clear message when the
// store cannot be made (server down, fixture missing): use inside QVERIFY_THROWS_NO_EXCEPTION.
std::unique_ptr<BancoDados> novaLoja(Motor motor, const QString& pastaTemp, bool comColunaIP = true,
                                     bool comDemo = false);

const char* nomeMotor(Motor motor);

}  // namespace emissor::teste
