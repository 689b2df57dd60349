// Exclusive use of the device: a process-wide mutex plus flock on `satsim.lock` of the state
// folder, held for the whole call.
#pragma once

#include <mutex>
#include <string>

namespace satsim {

class Trava {
public:
    explicit Trava(const std::string& pasta);
    ~Trava();
    Trava(const Trava&) = delete;
    Trava& operator=(const Trava&) = delete;

private:
    int fd_ = -1;
};

// Held around everything a call does inside this process.
std::mutex& mutexDispositivo();

}  // namespace satsim
