// The library's process-wide session and the frame every exported call runs in: one call at a
// time (a mutex plus a lock file in the state folder), state loaded fresh, errors turned into
// a code instead of crossing the C boundary.
#pragma once

#include "Transacao.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace tefsim {

// Answered when the simulator itself fails (unreadable state, full disk): never a success.
constexpr std::int16_t kFalhaInterna = -2500;

struct Sessao {
    bool inicializada = false;
    std::optional<Transacao> transacao;
};

using Corpo = std::function<std::int16_t(Contexto&, Sessao&)>;

// Runs `corpo`; `exigeInicio` answers kNaoInicializada before PW_iInit.
std::int16_t chama(bool exigeInicio, const Corpo& corpo);

// Copies `texto` into a caller's buffer, zero-terminated; false when it does not fit.
bool copiaTexto(const std::string& texto, char* destino, std::size_t tamanho);

}  // namespace tefsim
