#pragma once
// The demo store's SAT: the project's simulator, configured in CFe.Config.ini and activated
// for the demo emitter, so the program can issue CF-e against it at once.
#include <QString>

namespace emissor::demo {

// The simulator's state folder, relative to the data root (where the library looks for it).
inline const QString kPastaSatDemo = QStringLiteral("SAT");
// The demo activation code (8 to 32 characters).
inline const QString kCodigoAtivacaoDemo = QStringLiteral("12345678");
constexpr int kUFDemo = 35;

// Writes the SAT keys of <raiz>/VIz.uvu/CFe.Config.ini (owner-only) and activates a fresh
// state in <raiz>/SAT for the demo emitter through the program's own SAT client. Nothing is
// written beside the library: it finds that state by the data root (VELDAR_DADOS) of the
// program that loads it. Throws ErroBanco with the reason.
void ConfiguraSimuladorSAT(const QString& raiz, const QString& bibliotecaSimulador);

}  // namespace emissor::demo
