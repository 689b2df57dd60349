// The device functions behind the exported entry points; each runs inside executa().
#pragma once

#include "Chamada.h"

namespace satsim {

// subComando 1 activates at once. Subcommands 2 and 3 only create a key and a request, and
// ComunicarCertificadoICPBRASIL completes them.
std::string ativa(Contexto& ctx, int subComando, const std::string& codigo, const std::string& cnpj,
                  int cUF);
std::string comunicaCertificado(Contexto& ctx, const std::string& codigo,
                                const std::string& certificado);
// cnpjs is the 28-digit pair: software house CNPJ, then contributor CNPJ.
std::string associaAssinatura(Contexto& ctx, const std::string& codigo, const std::string& cnpjs,
                              const std::string& assinatura);
// opcao 1 checks codigo against the current code and opcao 2 checks it against the emergency code;
// novo must equal confirmacao.
std::string trocaCodigo(Contexto& ctx, const std::string& codigo, int opcao,
                        const std::string& novo, const std::string& confirmacao);

std::string enviaDadosVenda(Contexto& ctx, const std::string& codigo, const std::string& dados);
std::string testaFimAFim(Contexto& ctx, const std::string& codigo, const std::string& dados);
std::string cancelaUltimaVenda(Contexto& ctx, const std::string& codigo, const std::string& chave,
                               const std::string& dados);

std::string consultaSAT(Contexto& ctx);
std::string consultaStatus(Contexto& ctx, const std::string& codigo);
// sessaoConsultada is the earlier session being looked up, not the caller's own.
std::string consultaSessao(Contexto& ctx, const std::string& codigo, int sessaoConsultada);
std::string consultaUltimaSessaoFiscal(Contexto& ctx, const std::string& codigo);
std::string configuraRede(Contexto& ctx, const std::string& codigo, const std::string& dados);
std::string atualizaSoftware(Contexto& ctx, const std::string& codigo);
std::string extraiLogs(Contexto& ctx, const std::string& codigo);
// Each function returns the full answer text, already formatted, to executa.
std::string bloqueia(Contexto& ctx, const std::string& codigo);
std::string desbloqueia(Contexto& ctx, const std::string& codigo);

}  // namespace satsim
