// The sale XML of a 500-item order (SQLite store, an IBPT table of 12000 lines): ConstroiCFe
// alone, and the whole construction (AbreEst3b, PreencheProdutos, ConstroiCFe). The peak
// resident memory of the process goes to the counter "pico_kB". BM_ConstroiCFePorItem runs
// ConstroiCFe at 50 and 500 items (the layout's most) with the time per item in "s_item".
#include "EsquemaLoja.h"
#include "LojaBench.h"
#include "backoffice/FormasRecebimento.h"
#include "fiscal/ConstroiCFe.h"
#include "fiscal/IBPT.h"
#include "frame/TKOVAINI.h"

#include "ApoioBench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace emissor;

namespace {

constexpr int kItensPadrao = 500;
constexpr int kLinhasIBPT = 12000;

struct Loja {
    QTemporaryDir pasta;
    BancoDados banco{QStringLiteral("bench_constroicfe")};
    std::unique_ptr<TKOVAINI> kovaini;
    QString ibpt;
};

QString ncm(int i) { return QStringLiteral("%1").arg(10000000 + i * 7, 8, 10, QLatin1Char('0')); }

QString criaIBPT(const QString& pasta) {
    const QString caminho = pasta + QStringLiteral("/ibpt.csv");
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly)) return QString();
    f.write(
        "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;"
        "vigenciainicio\r\n");
    for (int i = 0; i < kLinhasIBPT; ++i)
        f.write(QStringLiteral("%1;;0;\"Produto %2; linha\";%3.%4;9.00;18.00;0.00;20/05/2024\r\n")
                    .arg(ncm(i))
                    .arg(i)
                    .arg(i % 20)
                    .arg(i % 100, 2, 10, QLatin1Char('0'))
                    .toLatin1());
    return caminho;
}

void preenche(BancoDados& b, int itens) {
    Transacao t(b);
    b.executa(QStringLiteral(
        "insert into tabest7(Controle, recebimento, fixo) values(1, 'Cartão de crédito', 1)"));
    b.executa(QStringLiteral(
        "insert into tabest7(Controle, recebimento, fixo) values(2, 'Dinheiro', 1)"));
    b.executa(QStringLiteral(
        "insert into tabest3a(Controle, Venda, LkReceb, LkCliente) values(1, 1, 2, 0)"));
    for (int i = 1; i <= itens; ++i) {
        b.executa(
            QStringLiteral(
                "insert into tabest1(Controle, codigo, produto, unidade, cst, icms, codipi, cEan, "
                "cest, origem) "
                "values(:c, :cod, :p, 'UN', '102', 0, :ncm, '7891234567895', '2803800', '0')"),
            {{QStringLiteral("c"), i},
             {QStringLiteral("cod"), QString::number(i)},
             {QStringLiteral("p"), QStringLiteral("PRODUTO %1").arg(i)},
             {QStringLiteral("ncm"), ncm(i * 23 % kLinhasIBPT)}});
        const Dinheiro total = Dinheiro::deCentavos(1000 + i * 37);
        b.executa(QStringLiteral("insert into tabest3b(lkest3a, lkproduto, quantidade, total, "
                                 "totvenda) values(1, :p, :q, :t, :v)"),
                  {{QStringLiteral("p"), i},
                   {QStringLiteral("q"), QStringLiteral("%1.%2").arg(1 + i % 4).arg(i % 1000)},
                   {QStringLiteral("t"), b.dialeto().valorDinheiro(total)},
                   {QStringLiteral("v"),
                    b.dialeto().valorDinheiro(total - Dinheiro::deCentavos(i % 50))}});
    }
    b.executa(QStringLiteral(
        "insert into tabest3r(LkEst3a, LkEst7, Valor, pgTroco) values(1, 1, 1000, 0)"));
    b.executa(QStringLiteral(
        "insert into tabest3r(LkEst3a, LkEst7, Valor, pgTroco) values(1, 2, 1000, 0)"));
    t.confirma();
}

std::unique_ptr<Loja> criaLoja(benchmark::State& estado, int itens = kItensPadrao) {
    auto l = std::make_unique<Loja>();
    if (!bench::AbreLojaVazia(l->banco, l->pasta, estado)) return nullptr;
    preenche(l->banco, itens);
    l->kovaini = std::make_unique<TKOVAINI>(l->banco);
    instalaKovaini(l->kovaini.get());
    PegaLkReceb(l->banco);
    l->ibpt = criaIBPT(l->pasta.path());
    return l;
}

DadosIdentificacaoCFe identificacao() {
    DadosIdentificacaoCFe id;
    id.cnpjSoftwareHouse = QStringLiteral("16716114000172");
    id.signAC = QStringLiteral("SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT");
    id.emitCNPJ = QStringLiteral("08723218000186");
    id.emitIE = QStringLiteral("149626224113");
    id.versaoDadosEnt = QStringLiteral("0.08");
    return id;
}

void BM_ConstroiCFe500(benchmark::State& estado) {
    auto loja = criaLoja(estado);
    if (!loja) return;
    EstadoEmissao e;
    const ParametrosProdutos parametros{RegimeTributario::SimplesNacional, QStringLiteral("5.102"),
                                        loja->ibpt};
    if (!AbreEst3b(loja->banco, QStringLiteral("1"), e) ||
        !PreencheProdutos(loja->banco, e, parametros)) {
        estado.SkipWithError("pedido não preparado");
        return;
    }
    for (auto _ : estado) {
        if (!ConstroiCFe(loja->banco, e, TDadosDestinatario{}, identificacao()))
            estado.SkipWithError("ConstroiCFe falhou");
        benchmark::DoNotOptimize(e.xmlPendente.size());
    }
    estado.counters["bytes_xml"] = static_cast<double>(e.xmlPendente.size());
    bench::PicoMemoria(estado);
    instalaKovaini(nullptr);
}

void BM_ConstrucaoCompleta500(benchmark::State& estado) {
    auto loja = criaLoja(estado);
    if (!loja) return;
    const ParametrosProdutos parametros{RegimeTributario::SimplesNacional, QStringLiteral("5.102"),
                                        loja->ibpt};
    for (auto _ : estado) {
        EstadoEmissao e;
        const bool ok = AbreEst3b(loja->banco, QStringLiteral("1"), e) &&
                        PreencheProdutos(loja->banco, e, parametros) &&
                        ConstroiCFe(loja->banco, e, TDadosDestinatario{}, identificacao());
        if (!ok) estado.SkipWithError("construção falhou");
        benchmark::DoNotOptimize(e.xmlPendente.size());
    }
    bench::PicoMemoria(estado);
    instalaKovaini(nullptr);
}

void BM_ConstroiCFePorItem(benchmark::State& estado) {
    const int itens = static_cast<int>(estado.range(0));
    auto loja = criaLoja(estado, itens);
    if (!loja) return;
    EstadoEmissao e;
    const ParametrosProdutos parametros{RegimeTributario::SimplesNacional, QStringLiteral("5.102"),
                                        loja->ibpt};
    if (!AbreEst3b(loja->banco, QStringLiteral("1"), e) ||
        !PreencheProdutos(loja->banco, e, parametros)) {
        estado.SkipWithError("pedido não preparado");
        return;
    }
    for (auto _ : estado)
        if (!ConstroiCFe(loja->banco, e, TDadosDestinatario{}, identificacao()))
            estado.SkipWithError("ConstroiCFe falhou");
    estado.counters["s_item"] =
        benchmark::Counter(double(estado.iterations()) * itens,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    instalaKovaini(nullptr);
}

BENCHMARK(BM_ConstroiCFe500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConstroiCFePorItem)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConstrucaoCompleta500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return emissor::bench::RodaBenchmarks<QCoreApplication>(argc, argv);
}
