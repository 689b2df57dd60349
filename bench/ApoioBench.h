#pragma once
// What the benchmark programs share: the peak-memory counter and a main that runs them inside
// the Qt application object they need.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace emissor::bench {

// The process's peak resident memory so far, in the counter "pico_kB".
inline void PicoMemoria(benchmark::State& estado) {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    estado.counters["pico_kB"] = static_cast<double>(uso.ru_maxrss);
}

// Qt SQL drivers need a QCoreApplication; fonts need a QGuiApplication.
template <class Aplicacao>
int RodaBenchmarks(int argc, char** argv) {
    Aplicacao app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace emissor::bench
