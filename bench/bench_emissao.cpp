// A whole external-call emission of a 20-item order on the demo store (SQLite) with the SAT
// simulator answering at once: the wall time of the road and the program's own share (the
// wall time less the time spent inside the device library).
#include "ArquivosDemo.h"
#include "DadosDemo.h"
#include "EsquemaLoja.h"
#include "SatDemo.h"
#include "fiscal/ChamadaExterna.h"
#include "fiscal/ClienteSAT.h"
#include "frame/ContextoAplicacao.h"
#include "frame/Inicializa.h"
#include "frame/InteracaoAutomatica.h"
#include "platform/ServicosPlataforma.h"

#include "ApoioBench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace emissor;

namespace {

constexpr int kItens = 20;

// SATSIM_BIBLIOTECA when set, otherwise libsatsim.so beside the running executable.
QString simulador() {
    const QString env = qEnvironmentVariable("SATSIM_BIBLIOTECA");
    return env.isEmpty() ? QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() +
                               QStringLiteral("/libsatsim.so")
                         : env;
}

// Throws ErroBanco when the SQLite file cannot be opened or created.
void criaLoja(const QString& raiz) {
    BancoDados b(QStringLiteral("bench_emissao_prep"));
    ParametrosBanco p = demo::ParametrosDemo(Motor::Sqlite, raiz);
    p.criarArquivo = true;
    const Resultado<void> conexao = b.conecta(p);
    if (!conexao) throw ErroBanco(conexao.erro());
    demo::CriaEsquema(b);
    demo::PopulaLojaDemo(b, demo::OpcoesDemo{});
    demo::EscreveArquivosDemo(raiz, Motor::Sqlite);
    demo::IsolaNoLoopback(raiz);  // a benchmark never reaches beyond this computer
    demo::ConfiguraSimuladorSAT(raiz, simulador());
}

// A new sale of 20 active products paid in cash, awaiting its CF-e.
qint64 novoPedido(BancoDados& b) {
    // Unlike the order of preenche, these inserts are not grouped in a transaction.
    const Dialeto& d = b.dialeto();
    const qint64 pedido = b.insereComIdentidade(
        QStringLiteral(
            "insert into tabest3a(Data, Hora, Venda, LkReceb, LkUser) values(:d, :h, 1, 2, 1)"),
        {{QStringLiteral("d"), d.valorDataHora(QDateTime::currentDateTime())},
         {QStringLiteral("h"), d.valorDataHora(QDateTime::currentDateTime())}});
    QSqlQuery produtos =
        b.executa(QStringLiteral("select controle from tabest1 where ((inativo is null) or "
                                 "(inativo=0)) and precovenda > 0 order by controle"));
    // n counts the lines actually added. With fewer than 20 active priced products the order is
    // smaller, and the cash payment stays at 2.50 times n: 20 lines pay 50.00.
    int n = 0;
    while (n < kItens && produtos.next()) {
        const QVariantMap p{{QStringLiteral("p"), pedido},
                            {QStringLiteral("i"), produtos.value(0)},
                            {QStringLiteral("v"), d.valorDinheiro(Dinheiro::deCentavos(250))}};
        b.executa(
            QStringLiteral("insert into tabest3b(lkest3a, lkproduto, quantidade, total, totvenda) "
                           "values(:p, :i, 1, :v, :v)"),
            p);
        ++n;
    }
    b.executa(QStringLiteral("insert into tabest3r(LkEst3a, LkEst7, Valor) values(:p, 2, :v)"),
              {{QStringLiteral("p"), pedido},
               {QStringLiteral("v"), d.valorDinheiro(Dinheiro::deCentavos(250 * n))}});
    return pedido;
}

void BM_EmissaoChamadaExterna(benchmark::State& estado) {
    QTemporaryDir pasta;
    const QString raiz = pasta.path();
    // Set before Inicializa, so the program finds its data in the temporary root.
    qputenv("VELDAR_DADOS", raiz.toLocal8Bit());
    instalaInteracao(std::make_shared<InteracaoAutomatica>());
    criaLoja(raiz);
    // The same three arguments as an external call; inicio is kept alive until every iteration is
    // done.
    auto inicio = Inicializa({QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("3")}, {});
    if (execucao().terminar) {
        estado.SkipWithError("a inicialização não terminou");
        return;
    }
    qint64 nsSat = 0;
    int emitidos = 0;
    for (auto _ : estado) {
        // Making the order and reading the library clock stay outside the measured time.
        estado.PauseTiming();
        execucao().pedidoAtual = static_cast<int>(novoPedido(banco()));
        const qint64 antes = TempoNaBibliotecaSAT();
        estado.ResumeTiming();
        // Counts the calls that answered kChamadaEmitida; any shortfall against the iteration
        // count marks the case as failed after the loop.
        emitidos += ExecutaChamadaExterna(banco(), andamentoNulo()) == kChamadaEmitida;
        estado.PauseTiming();
        nsSat += TempoNaBibliotecaSAT() - antes;
        estado.ResumeTiming();
    }
    if (emitidos != estado.iterations()) estado.SkipWithError("uma emissão não foi concluída");
    // The total is divided by the iteration count: 30 emissions with 600 ms inside the library
    // show 20 ms.
    estado.counters["sat_ms"] =
        benchmark::Counter(double(nsSat) / 1e6, benchmark::Counter::kAvgIterations);
    inicio.reset();
    LiberaInstancia();  // the lock lives in the temporary data root
}

// A fixed 30 iterations, each one a new order in the same store.
BENCHMARK(BM_EmissaoChamadaExterna)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
    return emissor::bench::RodaBenchmarks<QCoreApplication>(argc, argv);
}
