#pragma once
// Setting the computer's clock. The rules reach it through DefineRelogioSistema so tests can
// put a recorder in its place and never touch the real clock.
#include <QDateTime>
#include <QString>
#include <functional>

namespace emissor {

// Sets the system clock to `quando` (milliseconds kept). False, with the platform's reason in
// *erro, when the system refuses (on Linux the process needs CAP_SYS_TIME).
bool DefineRelogioSistema(const QDateTime& quando, QString* erro = nullptr);

using AcertoRelogio = std::function<bool(const QDateTime& quando, QString* erro)>;
// Replaces the setter (tests); an empty function restores the system's.
void defineAcertoRelogio(AcertoRelogio acerto);

}  // namespace emissor
