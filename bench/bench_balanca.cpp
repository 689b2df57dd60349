// One scale reading through the scale simulator on a pseudo-terminal: opening and setting the
// port, ENQ, the answer, closing; and with the line kept open (SempreAtiva). BM_IdaEVolta is the
// device's time alone (the same exchange with bare system calls, BM_IdaEVoltaAberta on a
// descriptor kept open); the difference is the program's own share.
#include "sale/Balanca.h"
#include "sale/BalancaAtiva.h"

#include "ApoioBench.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

using namespace emissor;

namespace {

// The simulator running on a weight file; its device path, or empty.
struct Simulador {
    QTemporaryDir pasta;
    QProcess processo;
    QString porta;
    Simulador() {
        QFile arquivo(pasta.filePath(QStringLiteral("peso.txt")));
        if (!arquivo.open(QIODevice::WriteOnly)) return;
        arquivo.write("1.234\n");
        arquivo.close();
        processo.start(QStringLiteral(BALANCA_SIM),
                       {QStringLiteral("--modelo"), QStringLiteral("toledo"), arquivo.fileName()});
        if (processo.waitForReadyRead(5000))
            porta = QString::fromLocal8Bit(processo.readLine()).trimmed();
    }
    ~Simulador() {
        processo.terminate();
        processo.waitForFinished(3000);
    }
};

bool idaEVolta(int fd) {
    if (write(fd, "\x05", 1) != 1) return false;
    char buf[16];
    int lidos = 0;
    while (lidos == 0 || buf[lidos - 1] != 0x03) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 2000) <= 0) return false;
        const ssize_t n = read(fd, buf + lidos, sizeof buf - size_t(lidos));
        if (n <= 0) return false;
        lidos += int(n);
    }
    return true;
}

void BM_IdaEVolta(benchmark::State& estado) {
    Simulador sim;
    if (sim.porta.isEmpty()) return estado.SkipWithError("o simulador não iniciou");
    for (auto _ : estado) {
        const int fd = open(sim.porta.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        const bool ok = fd >= 0 && idaEVolta(fd);
        if (fd >= 0) close(fd);
        if (!ok) return estado.SkipWithError("pty");
    }
}

void BM_IdaEVoltaAberta(benchmark::State& estado) {
    Simulador sim;
    if (sim.porta.isEmpty()) return estado.SkipWithError("o simulador não iniciou");
    const int fd = open(sim.porta.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (fd < 0) return estado.SkipWithError("pty");
    for (auto _ : estado)
        if (!idaEVolta(fd)) {
            close(fd);
            return estado.SkipWithError("sem resposta");
        }
    close(fd);
}

void BM_LeituraBalanca(benchmark::State& estado) {
    Simulador sim;
    if (sim.porta.isEmpty()) return estado.SkipWithError("o simulador não iniciou");
    ConfigBalanca config;
    config.modelo = balToledo;
    config.porta = sim.porta;
    for (auto _ : estado) {
        const Resultado<DecimalExato> peso = LerPesoBalanca(config);
        if (!peso) return estado.SkipWithError(qPrintable(peso.erro()));
        benchmark::DoNotOptimize(peso.valor());
    }
}

void BM_LeituraBalancaMantida(benchmark::State& estado) {
    Simulador sim;
    if (sim.porta.isEmpty()) return estado.SkipWithError("o simulador não iniciou");
    ConfigBalanca config;
    config.modelo = balToledo;
    config.sempreAtiva = true;
    config.porta = sim.porta;
    BalancaAtiva balanca;
    for (auto _ : estado) {
        const Resultado<DecimalExato> peso = balanca.le(config);
        if (!peso) return estado.SkipWithError(qPrintable(peso.erro()));
        benchmark::DoNotOptimize(peso.valor());
    }
}

}  // namespace

// By the clock: the exchange is mostly waiting on the device (and the kept line's reading
// runs in its own thread), so this thread's processor time is a few microseconds a reading and,
// counted by it, the kept line ran 100000 readings and more, half a minute of wall time.
BENCHMARK(BM_IdaEVolta)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LeituraBalanca)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IdaEVoltaAberta)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LeituraBalancaMantida)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return bench::RodaBenchmarks<QCoreApplication>(argc, argv); }
