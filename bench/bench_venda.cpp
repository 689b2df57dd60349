// Adding an item by code to one sale on a store of 200000 products: the cost of a line must
// not grow with the lines already in the sale (lines 1-10 against lines 991-1000).
#include "ApoioBench.h"
#include "DadosDemo.h"
#include "EsquemaLoja.h"
#include "ServidorPg.h"
#include "frame/TKOVAINI.h"
#include "sale/ControladorVenda.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

using namespace emissor;

namespace {

// kProdutos is the size of the demo store, and kLote is the number of lines added in each timed
// iteration.
constexpr int kProdutos = 200000;
constexpr int kLote = 10;

// This screen does nothing, so only the sale controller's own work is measured.
struct TelaMuda final : TelaVenda {
    void focarPagamento(bool) override {}
    void selecionaColuna(int) override {}
    void fecha() override {}
    void mostraTotal(const QString&) override {}
    void mostraStatus(const QString&, const QString&, const QString&) override {}
};

// One store per engine for the whole run (building it takes a while) and the codes of 1000
// products; PostgreSQL on the tests' throwaway server, nothing when it is not running.
struct Loja {
    // Declared before banco, so the folder holding the SQLite file exists before the connection
    // opens and outlives it.
    QTemporaryDir pasta;
    BancoDados banco;
    QStringList codigos;
    // The connection name includes the engine number, so the SQLite and PostgreSQL stores can
    // exist side by side.
    explicit Loja(Motor motor) : banco(QStringLiteral("bench_venda_%1").arg(int(motor))) {
        if (motor == Motor::PostgreSql) {
            // A failed connection returns early with no codes, which itemPorCodigo treats as an
            // unavailable store.
            if (!bench::conectaBancoNovoPg(banco, QStringLiteral("bench_venda"))) return;
        } else {
            ParametrosBanco p;
            p.motor = Motor::Sqlite;
            p.banco = pasta.filePath(QStringLiteral("loja.sqlite"));
            p.criarArquivo = true;
            const Resultado<void> conexao = banco.conecta(p);
            if (!conexao) throw ErroBanco(conexao.erro());
        }
        demo::CriaEsquema(banco);
        demo::PopulaLojaDemo(banco, demo::OpcoesDemo{kProdutos});
        // analyze refreshes the planner's statistics after the bulk load.
        if (motor == Motor::PostgreSql) banco.executa(QStringLiteral("analyze"));
        // Codes of active products sold above cost with controle above 100, in controle order;
        // only the first 1000 are kept.
        QSqlQuery q = banco.executa(QStringLiteral(
            "select codigo from tabest1 where ((inativo is null) or (inativo=0)) and "
            "precovenda > precocusto and controle > 100 order by controle"));
        while (codigos.size() < 1000 && q.next()) codigos << q.value(0).toString();
    }
};

// Function-local statics build each store on first use and keep it for the whole run. The
// PostgreSQL store is built only when it is asked for.
Loja& loja(Motor motor) {
    static Loja sqlite(Motor::Sqlite);
    if (motor == Motor::Sqlite) return sqlite;
    static Loja pg(Motor::PostgreSql);
    return pg;
}

void itemPorCodigo(benchmark::State& estado, Motor motor) {
    Loja& l = loja(motor);
    // All 1000 codes are needed: with antes = 990 the timed lines read indexes 990 to 999.
    if (l.codigos.size() < 1000) {
        estado.SkipWithError("loja indisponível (PostgreSQL: servidor dos testes parado?)");
        return;
    }
    // The store's settings, as the program installs them at start-up (the sale reads them).
    TKOVAINI kovaini(l.banco);
    instalaKovaini(&kovaini);
    // The guard uninstalls the settings on every return, including the early skip. It is destroyed
    // before kovaini because it is declared after it.
    struct Desinstala {
        ~Desinstala() { instalaKovaini(nullptr); }
    } desinstala;
    TelaMuda tela;
    ControladorVenda controlador(l.banco, tela);
    ConfigVenda config;
    config.ChkQuantidade = true;
    config.NCEstNeg = true;
    controlador.Ativar(config, DireitosVenda{3, true, true, true, 0});
    // antes is the number of lines entered before timing starts, either 0 or 990. The modulo wraps
    // over the codes.
    const int antes = static_cast<int>(estado.range(0));
    for (int i = 0; i < antes; ++i)
        controlador.EnterNaGrade(ItensVenda::colProduto, l.codigos.at(i % l.codigos.size()));
    if (controlador.itens().quantidade() != antes) {
        estado.SkipWithError("a linha de preparo não foi gravada");
        return;
    }
    for (auto _ : estado) {
        for (int i = 0; i < kLote; ++i)
            controlador.EnterNaGrade(ItensVenda::colProduto, l.codigos.at(antes + i));
        // The reset is untimed. It cancels the line being edited, deletes lines from the end down
        // to antes, then appends a fresh line with quantity 1, so every iteration starts from
        // antes lines.
        estado.PauseTiming();
        ItensVenda& itens = controlador.itens();
        itens.cancela();
        while (itens.quantidade() > antes) itens.apaga(itens.quantidade() - 1);
        itens.anexa();
        itens.buffer().Quantidade = DecimalExato::inteiro(1);
        estado.ResumeTiming();
    }
    // The counter is kLote per iteration, as an iteration-invariant rate and then inverted. For
    // example, 20 ms per iteration of 10 lines gives 0.002 s_por_linha.
    estado.counters["s_por_linha"] = benchmark::Counter(
        kLote, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    bench::PicoMemoria(estado);
}

void BM_ItemPorCodigo(benchmark::State& e) { itemPorCodigo(e, Motor::Sqlite); }
void BM_ItemPorCodigoPg(benchmark::State& e) { itemPorCodigo(e, Motor::PostgreSql); }

}  // namespace

BENCHMARK(BM_ItemPorCodigo)->Arg(0)->Arg(990)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemPorCodigoPg)->Arg(0)->Arg(990)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench::RodaBenchmarks<QCoreApplication>(argc, argv); }
