// The full extract of a 100-item CF-e written to PDF on 80 mm paper (layout, QR code, barcode,
// file). The peak resident memory of the process goes to the counter "pico_kB".
// BM_ExtratoPrimeiraChamada: the first extract of a fresh process (fonts found, layout set up),
// timed inside a child started as `bench_extrato --primeira-chamada <pdf>`, with the program's
// own fonts as a run without a display has them; ...FontesSistema with the system's fonts.
#include "fiscal/ExtratoCFe.h"
#include "fiscal/FontesExtrato.h"

#include "ApoioBench.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

using namespace emissor;

namespace {

DadosExtrato cfeDeCemItens() {
    DadosExtrato d;
    d.xFant = QStringLiteral("LOJA DEMONSTRACAO");
    d.xNome = QStringLiteral("LOJA DEMONSTRACAO COMERCIO LTDA");
    d.xLgr = QStringLiteral("RUA DAS FLORES");
    d.nro = QStringLiteral("100");
    d.xBairro = QStringLiteral("CENTRO");
    d.xMun = QStringLiteral("SAO PAULO");
    d.cep = QStringLiteral("01001000");
    d.cnpjEmit = QStringLiteral("08723218000186");
    d.ie = QStringLiteral("149626224113");
    d.chave = QStringLiteral("35240608723218000186599001234560000011981912");
    d.nCFe = QStringLiteral("000001");
    d.nserieSAT = QStringLiteral("900123456");
    d.dEmi = QStringLiteral("20240612");
    d.hEmi = QStringLiteral("153045");
    d.tpAmb = QStringLiteral("2");
    d.assinaturaQRCODE = QString(344, QLatin1Char('A'));
    for (int i = 1; i <= 100; ++i) {
        ItemExtrato it;
        it.nItem = QString::number(i);
        it.cProd = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        it.xProd = QStringLiteral("PRODUTO DE DEMONSTRACAO NUMERO %1 COM DESCRICAO LONGA").arg(i);
        it.qCom = QStringLiteral("1.0000");
        it.uCom = QStringLiteral("UN");
        it.vUnCom = it.vProd = QStringLiteral("2.50");
        it.vItem12741 = QStringLiteral("0.80");
        d.itens.append(it);
    }
    d.vProdTotal = d.vCFe = QStringLiteral("250.00");
    d.vCFeLei12741 = QStringLiteral("80.00");
    d.pagamentos = {{QStringLiteral("01"), QStringLiteral("300.00")}};
    d.vTroco = QStringLiteral("50.00");
    return d;
}

void BM_ExtratoPDF100Itens(benchmark::State& estado) {
    const ExtratoCFe extrato(cfeDeCemItens(), FormaExtrato::Completo, PapelExtrato{});
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("extrato.pdf"));
    for (auto _ : estado)
        if (const Resultado<void> r = GravaExtratoPDF(extrato, caminho); !r)
            estado.SkipWithError(qPrintable(r.erro()));
    bench::PicoMemoria(estado);
}
BENCHMARK(BM_ExtratoPDF100Itens)->Unit(benchmark::kMillisecond);

// The child's side: one extract, its time in ns on stdout. "--primeira-chamada" runs as the
// program does without a display (only its own fonts); "--primeira-chamada-sistema" with the
// system's font configuration, as a run with windows.
int primeiraChamada(int argc, char** argv) {
    if (std::strcmp(argv[1], "--primeira-chamada") == 0) UsaSoFontesProprias();
    QGuiApplication app(argc, argv);
    QElapsedTimer relogio;
    relogio.start();
    const std::clock_t cpu = std::clock();
    const ExtratoCFe extrato(cfeDeCemItens(), FormaExtrato::Completo, PapelExtrato{});
    if (!GravaExtratoPDF(extrato, QString::fromLocal8Bit(argv[2]))) return 1;
    std::printf("%lld %lld\n", static_cast<long long>(relogio.nsecsElapsed()),
                static_cast<long long>((std::clock() - cpu) * (1000000000LL / CLOCKS_PER_SEC)));
    return 0;
}

void primeiraChamadaFilho(benchmark::State& estado, const char* modo) {
    QTemporaryDir pasta;
    const QString programa = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    double msCPU = 0;
    for (auto _ : estado) {
        QProcess filho;
        filho.start(programa,
                    {QString::fromLatin1(modo), pasta.filePath(QStringLiteral("extrato.pdf"))});
        const QList<QByteArray> tempos = filho.waitForFinished(60000)
                                             ? filho.readAllStandardOutput().trimmed().split(' ')
                                             : QList<QByteArray>{};
        bool ok = tempos.size() == 2 && filho.exitCode() == 0;
        const qint64 ns = ok ? tempos.at(0).toLongLong(&ok) : 0;
        if (!ok) {
            estado.SkipWithError("o processo filho falhou");
            break;
        }
        estado.SetIterationTime(double(ns) / 1e9);
        msCPU += double(tempos.at(1).toLongLong()) / 1e6;
    }
    // The child's own processor time: what the extract costs apart from waiting for a core.
    estado.counters["cpu_ms"] =
        msCPU / double(std::max<benchmark::IterationCount>(estado.iterations(), 1));
}

void BM_ExtratoPrimeiraChamada(benchmark::State& estado) {
    primeiraChamadaFilho(estado, "--primeira-chamada");
}
void BM_ExtratoPrimeiraChamadaFontesSistema(benchmark::State& estado) {
    primeiraChamadaFilho(estado, "--primeira-chamada-sistema");
}
BENCHMARK(BM_ExtratoPrimeiraChamada)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3);
BENCHMARK(BM_ExtratoPrimeiraChamadaFontesSistema)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::strncmp(argv[1], "--primeira-chamada", 18) == 0)
        return primeiraChamada(argc, argv);
    return emissor::bench::RodaBenchmarks<QGuiApplication>(argc, argv);
}
