#pragma once
// The SAT's share of the settings load: the layout version, the maker and its library, and the
// emission-configured flag, read by the fiscal area itself after the general settings.
namespace emissor {

// LerConfiguracoes, then the SAT settings, once per process (execucao().configuracoesLidas).
// An error is logged and ends the load, which still counts as done.
void LerConfiguracoesEmissao();

}  // namespace emissor
