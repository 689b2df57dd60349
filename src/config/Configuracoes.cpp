/*
 * Owns the process-wide settings, which reiniciaConfiguracoes swaps for fresh defaults, and pads
 * the numeric postal code back to eight digits, e.g. 1310100 to 01310100.
 */
#include "config/Configuracoes.h"

#include <memory>

namespace emissor {
namespace {
std::unique_ptr<TConfiguracoes> g_configuracoes = std::make_unique<TConfiguracoes>();
}

TConfiguracoes& configuracoes() { return *g_configuracoes; }

void reiniciaConfiguracoes() { g_configuracoes = std::make_unique<TConfiguracoes>(); }

QString TEmitente::cepTexto() const {
    return QStringLiteral("%1").arg(cep, 8, 10, QLatin1Char('0'));
}

}  // namespace emissor
