#pragma once
// Loading the in-memory settings (configuracoes()) once per run.
#include <QString>

namespace emissor {

// Reads the emission, extract, sale, emitter, SAT codes and TEF settings from their stores
// (the fiscal area reads the rest of the SAT set-up: LerConfiguracoesEmissao). Runs once per
// process (execucao().configuracoesLidas); an error is logged and ends the load, which still counts
// as done.
void LerConfiguracoes();

// The digits of a stored postal code as a number (0 when there are none).
qint64 CEPComoNumero(const QString& cep);

}  // namespace emissor
