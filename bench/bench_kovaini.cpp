// 1000 TKOVAINI reads with each read method on a TABKOVAINI of 2000 rows (SQLite store).
#include "EsquemaLoja.h"
#include "LojaBench.h"
#include "frame/TKOVAINI.h"

#include "ApoioBench.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QTemporaryDir>

using namespace emissor;

namespace {

// The 2000 rows are spread over 20 sections, Secao0 to Secao19, by i % 20.
constexpr int kLinhas = 2000;
constexpr int kLeituras = 1000;

struct Loja {
    QTemporaryDir pasta;
    BancoDados banco{QStringLiteral("bench_kovaini")};
};

std::unique_ptr<Loja> criaLoja(benchmark::State& estado) {
    auto l = std::make_unique<Loja>();
    if (!bench::AbreLojaVazia(l->banco, l->pasta, estado)) return nullptr;
    // All inserts run in one transaction, committed by confirma before the store is returned.
    Transacao t(l->banco);
    for (int i = 0; i < kLinhas; ++i)
        l->banco.executa(
            QStringLiteral("insert into TABKOVAINI(Secao,Ident,Valor) values(:s,:i,:v)"),
            {{QStringLiteral("s"), QStringLiteral("Secao%1").arg(i % 20)},
             {QStringLiteral("i"), QStringLiteral("Ident%1").arg(i)},
             {QStringLiteral("v"), QString::number(i)}});
    t.confirma();
    return l;
}

void leituras(benchmark::State& estado, TMetodoLeitura metodo) {
    auto loja = criaLoja(estado);
    if (!loja) return;
    TKOVAINI k(loja->banco);
    k.setMetodoLeitura(metodo);
    for (auto _ : estado) {
        k.Encerrar();  // each round starts from a closed table, as a new run would
        int soma = 0;
        for (int n = 0; n < kLeituras; ++n) {
            // Since 7 and 2000 share no factor, the 1000 indexes are all distinct but jump around.
            // For example, n = 300 gives 2100 % 2000 = 100. Section and ident names are asked in a
            // case different from the stored one.
            const int i = (n * 7) % kLinhas;
            soma += k.ReadInteger(QStringLiteral("SECAO%1").arg(i % 20),
                                  QStringLiteral("ident%1").arg(i), -1);
        }
        // The sum keeps the reads from being dropped as unused.
        benchmark::DoNotOptimize(soma);
    }
    // Reads per iteration, to turn time per iteration into time per read.
    estado.counters["leituras"] = kLeituras;
}

void BM_KovainiTabelaAberta(benchmark::State& e) { leituras(e, TMetodoLeitura::mlTabelaAberta); }
void BM_KovainiConsulta(benchmark::State& e) { leituras(e, TMetodoLeitura::mlConsulta); }

BENCHMARK(BM_KovainiTabelaAberta)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KovainiConsulta)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return emissor::bench::RodaBenchmarks<QCoreApplication>(argc, argv);
}
