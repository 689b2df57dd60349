#pragma once
// Setting the computer's clock. The rules reach it through DefineRelogioSistema so tests can
// put a recorder in its place and never touch the real clock.
#include "platform/Resultado.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace emissor {

// Sets the system clock to `quando` (milliseconds kept). Fails with the platform's reason when
// the system refuses (on Linux the process needs CAP_SYS_TIME).
Resultado<void> DefineRelogioSistema(const QDateTime& quando);

using AcertoRelogio = std::function<Resultado<void>(const QDateTime& quando)>;
// Replaces the setter (tests); an empty function restores the system's.
void defineAcertoRelogio(AcertoRelogio acerto);

}  // namespace emissor
