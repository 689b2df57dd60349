// Checks and pieces shared by the device functions.
#pragma once

#include "AssinaXml.h"
#include "Chamada.h"
#include "Rejeicao.h"

#include <optional>
#include <string>

namespace satsim {

std::string texto(const char* c);  // null-safe

inline const std::string kCodigoInvalido = "Código de ativação inválido.";

// Refusal when the activation code is wrong (sufixoCodigo, `mensagem`) or the device is locked
// for wrong codes. Wrong codes in a row are counted in the state; at the configured number
// every code is refused until the lock's time has passed; a right one clears the count.
std::optional<std::string> confereCodigo(Contexto& ctx, const std::string& codigo, int sufixoCodigo,
                                         const std::string& mensagem = kCodigoInvalido);

// Refusal when the device is not active (sufixoInativo) or the code is refused (confereCodigo).
std::optional<std::string> exigeAtivacao(Contexto& ctx, const std::string& codigo,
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

// Stored CF-e files (`cfe/CFe<chave>.xml`). registraCFe keeps a new one with the session's
// answer and saves the state that numbers it (set by the caller): the CF-e and the answer go to
// temporary files, the state is saved, then the files take their names. A call killed before the
// state is saved leaves its number unused and the session unknown; killed after, the next call
// puts the CF-e and the session's answer in place, as a device's memory would hold them. Either
// way no number is reused and an issued CF-e can be asked of the session.
void registraCFe(Contexto& ctx, const std::string& chave, const std::string& xml,
                 const std::string& resposta);
std::string leCFe(const Contexto& ctx, const std::string& chave);

}  // namespace satsim
