/*
 * Owns the three process-wide context objects behind accessor functions. reiniciaContexto replaces
 * them with default-built ones, so references obtained earlier dangle afterwards.
 */
#include "frame/ContextoAplicacao.h"

namespace emissor {
namespace {
std::unique_ptr<AmbienteAplicacao> g_ambiente = std::make_unique<AmbienteAplicacao>();
std::unique_ptr<SessaoUsuario> g_sessao = std::make_unique<SessaoUsuario>();
std::unique_ptr<ExecucaoAplicacao> g_execucao = std::make_unique<ExecucaoAplicacao>();
}  // namespace

AmbienteAplicacao& ambiente() { return *g_ambiente; }
SessaoUsuario& sessao() { return *g_sessao; }
ExecucaoAplicacao& execucao() { return *g_execucao; }

void reiniciaContexto() {
    g_ambiente = std::make_unique<AmbienteAplicacao>();
    g_sessao = std::make_unique<SessaoUsuario>();
    g_execucao = std::make_unique<ExecucaoAplicacao>();
}

}  // namespace emissor
