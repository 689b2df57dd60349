#pragma once
// Rules take "now" from here, so tests can set the time.
#include <QDateTime>
#include <functional>

namespace emissor {

QDateTime agora();
// Replaces the clock (tests); an empty function restores the system clock.
void defineRelogio(std::function<QDateTime()> fonte);

}  // namespace emissor
