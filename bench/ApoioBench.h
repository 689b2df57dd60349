#pragma once
// What the benchmark programs share: the peak-memory counter and a main that runs them inside
// the Qt application object they need.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <vector>

namespace emissor::bench {

// The process's peak resident memory so far, in the counter "pico_kB".
inline void PicoMemoria(benchmark::State& estado) {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    estado.counters["pico_kB"] = static_cast<double>(uso.ru_maxrss);
}

// What the benchmarks keep across their runs (a filled store), let go by RodaBenchmarks while
// the application still exists: a connection closed at static destruction would look for Qt
// SQL's list of connections, which may already be gone.
inline std::vector<std::shared_ptr<void>>& guardados() {
    static std::vector<std::shared_ptr<void>> g;
    return g;
}

template <class T>
T* Guarda(std::unique_ptr<T> objeto) {
    T* p = objeto.get();
    guardados().push_back(std::shared_ptr<T>(std::move(objeto)));
    return p;
}

inline void LiberaGuardados() {
    auto& g = guardados();
    while (!g.empty()) g.pop_back();  // the last kept goes first
}

// Qt SQL drivers need a QCoreApplication; fonts need a QGuiApplication.
template <class Aplicacao>
int RodaBenchmarks(int argc, char** argv) {
    Aplicacao app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    LiberaGuardados();
    return 0;
}

}  // namespace emissor::bench
