#pragma once
// Whether the system reports a connection to a network beyond this computer, the way
// Windows answers "connected to the internet": some interface up with a routable address.
#include <functional>

namespace emissor {

bool InternetDisponivel();
// Replaces the answer (tests); an empty function restores the system's.
void defineInternetDisponivel(std::function<bool()> fonte);

}  // namespace emissor
