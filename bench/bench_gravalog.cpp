// Cost of one event-log write with a log of 500000 lines against an empty one: appending
// must cost the same whatever the size. The once-per-run scan of a big log is shown apart.
#include "frame/GravaLog.h"

#include <benchmark/benchmark.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <string>

using emissor::RegistroEventos;

namespace {

const QString kTexto = QStringLiteral("Enviando dados da venda ao SAT... Sessão 123456");

bool escreveLinhas(const QString& caminho, qint64 linhas) {
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray linha("19/12/2024 14:05:09 - Enviando dados da venda ao SAT...\r\n");
    QByteArray bloco;
    for (int i = 0; i < 1000; ++i) bloco += linha;
    for (qint64 n = 0; n < linhas; n += 1000)
        if (f.write(n + 1000 <= linhas ? bloco : linha.repeated(int(linhas - n))) < 0) return false;
    return true;
}

struct LogPreparado {
    QTemporaryDir pasta;
    QString caminho;
    std::unique_ptr<RegistroEventos> log;
};

// The file and the run's first write (the scan) happen before the timed loop.
std::unique_ptr<LogPreparado> prepara(qint64 linhas, benchmark::State& estado) {
    auto p = std::make_unique<LogPreparado>();
    p->caminho = p->pasta.filePath(QStringLiteral("CFe.log"));
    if (!p->pasta.isValid() || (linhas > 0 && !escreveLinhas(p->caminho, linhas))) {
        estado.SkipWithError("não foi possível preparar o arquivo de log");
        return nullptr;
    }
    p->log = std::make_unique<RegistroEventos>(p->caminho, QStringLiteral("1.0.0.1"));
    p->log->grava(QStringLiteral("abertura"));
    return p;
}

void escritas(benchmark::State& estado, qint64 linhas) {
    auto p = prepara(linhas, estado);
    if (!p) return;
    for (auto _ : estado) p->log->grava(kTexto);
    estado.counters["tamanho_final_MB"] = double(QFileInfo(p->caminho).size()) / (1024 * 1024);
}

void BM_GravaLogVazio(benchmark::State& estado) { escritas(estado, 0); }
void BM_GravaLog500mil(benchmark::State& estado) { escritas(estado, 500000); }

// The first write of a run reads the whole old log once.
void BM_PrimeiraEscrita500mil(benchmark::State& estado) {
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("CFe.log"));
    for (auto _ : estado) {
        estado.PauseTiming();
        const bool ok = escreveLinhas(caminho, 500000);
        RegistroEventos log(caminho, QStringLiteral("1.0.0.1"));
        estado.ResumeTiming();
        if (!ok) {
            estado.SkipWithError("não foi possível preparar o arquivo de log");
            break;
        }
        log.grava(kTexto);
    }
}

BENCHMARK(BM_GravaLogVazio);
BENCHMARK(BM_GravaLog500mil);
BENCHMARK(BM_PrimeiraEscrita500mil)->Unit(benchmark::kMillisecond)->Iterations(10);

// Keeps each benchmark's time per write so the ratio can be printed at the end.
class RelatorioRazao : public benchmark::ConsoleReporter {
public:
    RelatorioRazao() : ConsoleReporter(OO_Tabular) {}  // plain text, fit for a report
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) tempos[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> tempos;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RelatorioRazao relatorio;
    benchmark::RunSpecifiedBenchmarks(&relatorio);
    const auto vazio = relatorio.tempos.find("BM_GravaLogVazio");
    const auto grande = relatorio.tempos.find("BM_GravaLog500mil");
    if (vazio != relatorio.tempos.end() && grande != relatorio.tempos.end() && vazio->second > 0)
        std::printf("Razão 500000 linhas / vazio, por escrita: %.2f\n",
                    grande->second / vazio->second);
    benchmark::Shutdown();
    return 0;
}
