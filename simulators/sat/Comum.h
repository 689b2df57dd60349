// Checks and pieces shared by the device functions.
#pragma once

#include "AssinaXml.h"
#include "Chamada.h"
#include "Rejeicao.h"

#include <optional>
#include <string>

namespace satsim {

std::string texto(const char* c);  // null-safe

// Refusal when the device is not active (sufixoInativo) or the code is wrong (sufixoCodigo).
std::optional<std::string> exigeAtivacao(const Contexto& ctx, const std::string& codigo,
                                         int sufixoInativo, int sufixoCodigo);

// Refusal when blocked: sufixos for taxpayer, SEFAZ (and deactivation) and autonomous blocks.
std::optional<std::string> recusaBloqueado(const Contexto& ctx, int contribuinte, int sefaz,
                                           int autonomo);

// Content rejection: EEEEE with the CCCC and text configured for the rule (1999 by default).
std::string rejeita(const Contexto& ctx, int sufixo, const Rejeicao& r);

// The signing key and certificate in use.
Credenciais credenciais(const Contexto& ctx);

std::string seisDigitos(int n);
std::string novoArquivo(const Contexto& ctx,
                        const std::string& prefixo);  // unique name in the folder

// Stored CF-e files (`cfe/CFe<chave>.xml`).
void guardaCFe(const Contexto& ctx, const std::string& chave, const std::string& xml);
std::string leCFe(const Contexto& ctx, const std::string& chave);

}  // namespace satsim
