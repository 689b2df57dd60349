#pragma once
// Typed reads and writes of the catalogue's keys, each in its own store. A read answers the
// default when the key is missing, its text is empty or does not convert to the type; without
// a default argument the catalogue's is used (empty, 0 or false when it has none).
#include "config/CatalogoConfiguracoes.h"

#include <QDate>
#include <QString>

namespace emissor {

class ArquivoIni;

QString leTexto(ChaveConfig chave);
QString leTexto(ChaveConfig chave, const QString& padrao);
int leInteiro(ChaveConfig chave);
int leInteiro(ChaveConfig chave, int padrao);
bool leBooleano(ChaveConfig chave);
bool leBooleano(ChaveConfig chave, bool padrao);
double leReal(ChaveConfig chave);
double leReal(ChaveConfig chave, double padrao);
QDate leData(ChaveConfig chave, const QDate& padrao = QDate());

// Each store's own encoding (INI booleans "1"/"0", TABKOVAINI "-1"/"0", reals with a
// comma, dates dd/MM/yyyy). False when the store refused or is not open; for TabConfig2,
// false also when no row holds the key.
bool gravaTexto(ChaveConfig chave, const QString& valor);
bool gravaInteiro(ChaveConfig chave, int valor);
bool gravaBooleano(ChaveConfig chave, bool valor);
bool gravaReal(ChaveConfig chave, double valor);
bool gravaData(ChaveConfig chave, const QDate& valor);

// The catalogue's default converted to each type.
QString padraoTexto(ChaveConfig chave);
int padraoInteiro(ChaveConfig chave);
bool padraoBooleano(ChaveConfig chave);
double padraoReal(ChaveConfig chave);

// The open INI file of a store (ambiente()), or nullptr.
ArquivoIni* arquivoDoArmazem(ArmazemConfig armazem);

}  // namespace emissor
