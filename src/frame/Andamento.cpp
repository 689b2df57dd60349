/*
 * Holds the installed Andamento in an atomic pointer; andamento() answers it, or a shared
 * do-nothing instance while none is installed.
 */
#include "frame/Andamento.h"

#include <atomic>

namespace emissor {
namespace {
std::atomic<Andamento*> g_instalado{nullptr};
}  // namespace

Andamento& andamentoNulo() {
    static Andamento nulo;
    return nulo;
}

Andamento& andamento() {
    Andamento* a = g_instalado.load();
    return a ? *a : andamentoNulo();
}

void instalaAndamento(Andamento* a) { g_instalado.store(a); }

}  // namespace emissor
