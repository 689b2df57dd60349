#include "frame/ContextoAplicacao.h"

namespace emissor {
namespace {
std::unique_ptr<TContextoAplicacao> g_contexto = std::make_unique<TContextoAplicacao>();
}

TContextoAplicacao& contexto() { return *g_contexto; }

void reiniciaContexto() { g_contexto = std::make_unique<TContextoAplicacao>(); }

}  // namespace emissor
