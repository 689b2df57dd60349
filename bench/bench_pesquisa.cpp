// The counter's product search: a word of the description, without regard to case and
// accents, first page, on a demo store of 200000 products. SQLite always; PostgreSQL too when
// the tests' throwaway server is running (EMISSOR_PG_ENV names its connection file).
#include "DadosDemo.h"
#include "EsquemaLoja.h"
#include "LojaBench.h"
#include "sale/PesquisaProdutos.h"

#include "ApoioBench.h"
#include "ServidorPg.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

using namespace emissor;

namespace {

constexpr int kProdutos = 200000;

struct Loja {
    QTemporaryDir pasta;
    BancoDados banco;
    explicit Loja(const QString& nome) : banco(nome) {}
};

// The share of tabest1's pages the visibility map marks as seen by every transaction.
double fracaoVisivel(BancoDados& banco) {
    QSqlQuery q = banco.executa(
        QStringLiteral("select relpages, relallvisible from pg_class where relname = 'tabest1'"));
    return q.next() && q.value(0).toDouble() > 0 ? q.value(1).toDouble() / q.value(0).toDouble()
                                                 : 0;
}

// Filled once, on first use; kept until the end of the run (bench::Guarda).
Loja* lojaPg() {
    static Loja* loja = []() -> Loja* {
        auto l = std::make_unique<Loja>(QStringLiteral("bench_pesquisa_pg"));
        if (!bench::conectaBancoNovoPg(l->banco, QStringLiteral("bench_pesquisa"))) return nullptr;
        demo::CriaEsquema(l->banco);
        demo::PopulaLojaDemo(l->banco, demo::OpcoesDemo{kProdutos});
        GaranteIndicesPesquisa(l->banco);
        // A store's table as autovacuum keeps it: statistics, and the visibility map that
        // lets a walk of the ordered index skip the rows. A vacuum right after the load may
        // leave pages unmarked (a snapshot of the server's own workers still sees the load):
        // it is run again until the map is whole, as autovacuum would in a while.
        l->banco.executa(QStringLiteral("vacuum analyze tabest1"));
        for (int i = 0; i < 20 && fracaoVisivel(l->banco) < 1; ++i) {
            QThread::msleep(500);
            l->banco.executa(QStringLiteral("vacuum tabest1"));
        }
        return bench::Guarda(std::move(l));
    }();
    return loja;
}

Loja* lojaSqlite(benchmark::State& estado) {
    static Loja* loja = nullptr;
    if (!loja) {
        auto l = std::make_unique<Loja>(QStringLiteral("bench_pesquisa_sqlite"));
        if (!bench::AbreLojaVazia(l->banco, l->pasta, estado)) return nullptr;
        demo::PopulaLojaDemo(l->banco, demo::OpcoesDemo{kProdutos});
        GaranteIndicesPesquisa(l->banco);  // no "analyze": a store's planner has no statistics
        loja = bench::Guarda(std::move(l));
    }
    return loja;
}

void pesquisa(benchmark::State& estado, Loja* loja, const QString& palavra) {
    if (!loja) {
        estado.SkipWithError("loja indisponível (PostgreSQL: servidor dos testes parado?)");
        return;
    }
    PesquisaProdutos p(loja->banco);
    int achados = 0;
    for (auto _ : estado) {
        achados = int(p.Pagina({palavra, true, {}}, 0).size());
        benchmark::DoNotOptimize(achados);
    }
    estado.counters["linhas"] = achados;
}

// A common word ("cafe" finds "Café", a twelfth of the rows, none before the C), a brand that
// one row in eight holds from the start of the order, and words no row holds in that order.
const QString kComum = QStringLiteral("cafe");
const QString kMarca = QStringLiteral("primor");
const QString kRara = QStringLiteral("lanterna de bolso led media");

void BM_PesquisaSqlite(benchmark::State& e) { pesquisa(e, lojaSqlite(e), kComum); }
void BM_PesquisaSqliteMarca(benchmark::State& e) { pesquisa(e, lojaSqlite(e), kMarca); }
void BM_PesquisaSqliteRara(benchmark::State& e) { pesquisa(e, lojaSqlite(e), kRara); }
void BM_PesquisaPg(benchmark::State& e) {
    pesquisa(e, lojaPg(), kComum);
    if (lojaPg()) e.counters["paginas_visiveis"] = fracaoVisivel(lojaPg()->banco);
}
void BM_PesquisaPgMarca(benchmark::State& e) { pesquisa(e, lojaPg(), kMarca); }
void BM_PesquisaPgRara(benchmark::State& e) { pesquisa(e, lojaPg(), kRara); }

}  // namespace

BENCHMARK(BM_PesquisaSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PesquisaSqliteMarca)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PesquisaSqliteRara)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PesquisaPg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PesquisaPgMarca)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PesquisaPgRara)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench::RodaBenchmarks<QCoreApplication>(argc, argv); }
