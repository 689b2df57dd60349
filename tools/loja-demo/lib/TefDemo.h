#pragma once
// The demo store's payment library: the project's simulator, so that a cashier can sell by
// card and PIX at once (Integrador=1).
#include <QString>

namespace emissor::demo {

// Writes <raiz>/TEF/TEF.ini (the library's path) and turns the card integration on in
// <raiz>/VIz.uvu/CFe.Config.ini. Throws ErroBanco with the reason.
void ConfiguraSimuladorTEF(const QString& raiz, const QString& bibliotecaSimulador);

}  // namespace emissor::demo
