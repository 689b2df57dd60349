#pragma once
// Loading the in-memory settings (configuracoes()) once per run.
#include <QString>

namespace emissor {

// Reads the emission, extract, sale, emitter, SAT and TEF settings from their stores,
// works out the SAT library and the emission-configured flag. Runs once per process
// (contexto().configuracoesLidas); an error is logged and ends the load, which still counts
// as done.
void LerConfiguracoes();

// The digits of a stored postal code as a number (0 when there are none).
qint64 CEPComoNumero(const QString& cep);

}  // namespace emissor
