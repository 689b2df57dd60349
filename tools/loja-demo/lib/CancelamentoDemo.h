#pragma once
// The demo's admin pressing "&Cancelar último CF-e emitido" on a machine with no one in front
// of it: the program's own start-up (automatic login by the launch token, as the back-office
// software starts it), the main window's first activation and the button's rules, with the
// confirmation answered Yes. The data root is VELDAR_DADOS, as for the program.
#include <QString>
#include <functional>

namespace emissor::demo {

// `usuario` is the Controle of the user the launch token logs in. Every box and status text goes
// to `saida`; true when a CF-e was cancelled. The default (unattended) interaction is installed
// afterwards and the single-copy lock released.
bool CancelaUltimoCFeDemo(int usuario, const std::function<void(const QString&)>& saida);

}  // namespace emissor::demo
