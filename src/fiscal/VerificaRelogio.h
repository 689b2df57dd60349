#pragma once
// The clock check run by the main thread before the operations that depend on the time
// (emission gate, cancellation, settings, system information).

namespace emissor {

// When the internet time is known and the clock is more than the tolerance off, fetches the
// time again, sets the system clock to it and warns the operator when the clock stays off.
// The caller goes on whatever happens.
void VerificaRelogio();

}  // namespace emissor
