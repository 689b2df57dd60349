// The sale XML of an order (SQLite store, an IBPT table of 12000 lines, paid by card and cash):
// BM_ConstroiCFe500 runs ConstroiCFe alone, BM_ConstrucaoCompleta500 the whole construction
// (AbreEst3b, PreencheProdutos, ConstroiCFe); the peak resident memory goes to "pico_kB".
// BM_ConstroiCFePorItem runs ConstroiCFe at 50 and 500 items (the layout's most) with the time
// per item in "s_item". BM_ItensSemLimite runs, at up to 10000 items, what ConstroiCFe does per
// item past its checks (the items' share of the taxes and the XML writer): the items come from
// the prepared 500-item order repeated, since the public road refuses more than 500.
#include "LojaBench.h"
#include "backoffice/FormasRecebimento.h"
#include "fiscal/PedidoTeste.h"
#include "fiscal/ValoresItemCFe.h"
#include "support/InteracaoRoteiro.h"
#include "support/KovainiTeste.h"

#include "ApoioBench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace emissor;
using namespace emissor::teste;

namespace {

// Also the size of the order that BM_ItensSemLimite cycles through when it asks for more items
// than this.
constexpr int kItensPadrao = 500;
constexpr int kLinhasIBPT = 12000;

// An eight-digit code, zero-padded, seven apart per row: i=0 gives "10000000", i=3 gives
// "10000021", and the last of the 12000 rows gives "10083993", so every row has its own code of
// the same width.
QString ncm(int i) { return QStringLiteral("%1").arg(10000000 + i * 7, 8, 10, QLatin1Char('0')); }

// Answers the path of the written table, or an empty string when the file cannot be opened for
// writing.
QString criaIBPT(const QString& pasta) {
    const QString caminho = pasta + QStringLiteral("/ibpt.csv");
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly)) return QString();
    f.write(
        "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;"
        "vigenciainicio\r\n");
    // Row i's first rate is i%20, a point, then i%100 in two digits: i=105 writes "5.05". The
    // description holds a quoted semicolon, so a reader must honour the quotes to find the fields.
    for (int i = 0; i < kLinhasIBPT; ++i)
        f.write(QStringLiteral("%1;;0;\"Produto %2; linha\";%3.%4;9.00;18.00;0.00;20/05/2024\r\n")
                    .arg(ncm(i))
                    .arg(i)
                    .arg(i % 20)
                    .arg(i % 100, 2, 10, QLatin1Char('0'))
                    .toLatin1());
    return caminho;
}

// Money as text with two decimals: the rows below go in as JSON text values.
QString texto(Dinheiro d) { return DecimalExato::de(d).paraTexto(2); }

// One order of `itens` items, paid by card (half) and cash (the rest), with every method of the
// registry: what the construction's checks ask of a real order.
void preenche(BancoDados& b, int itens) {
    // Every row of the order goes in under one transaction, committed only at the end.
    Transacao t(b);
    // The payment rows below point at methods 1 and 2 of this table through LkEst7.
    insereLinhas(b, QStringLiteral("tabest7"), formasPadrao());
    // Controle 1 is the order that every item line and payment refers to, and the "1" that
    // AbreEst3b opens.
    insereLinhas(b, QStringLiteral("tabest3a"),
                 {QJsonObject{{QStringLiteral("Controle"), 1},
                              {QStringLiteral("Venda"), 1},
                              {QStringLiteral("LkCliente"), 0},
                              {QStringLiteral("LkReceb"), 2}}});
    QJsonArray produtos, linhas;
    Dinheiro soma;
    // Counting from 1 keeps each product's Controle equal to the lkproduto of its line.
    for (int i = 1; i <= itens; ++i) {
        produtos.append(
            QJsonObject{{QStringLiteral("Controle"), i},
                        {QStringLiteral("codigo"), QString::number(i)},
                        {QStringLiteral("produto"), QStringLiteral("PRODUTO %1").arg(i)},
                        {QStringLiteral("unidade"), QStringLiteral("UN")},
                        {QStringLiteral("cst"), QStringLiteral("102")},
                        {QStringLiteral("icms"), 0},
                        {QStringLiteral("codipi"), ncm(i * 23 % kLinhasIBPT)},
                        {QStringLiteral("cEan"), QStringLiteral("7891234567895")},
                        {QStringLiteral("cest"), QStringLiteral("2803800")},
                        {QStringLiteral("origem"), QStringLiteral("0")}});
        // i=1: total 10.37, sale 10.36 (one cent off, i%50); the sale values add up in soma.
        const Dinheiro total = Dinheiro::deCentavos(1000 + i * 37);
        const Dinheiro venda = total - Dinheiro::deCentavos(i % 50);
        soma = soma + venda;
        // i=5 gives "2.5", i=1003 gives "4.3".
        linhas.append(QJsonObject{
            {QStringLiteral("lkest3a"), 1},
            {QStringLiteral("lkproduto"), i},
            {QStringLiteral("quantidade"), QStringLiteral("%1.%2").arg(1 + i % 4).arg(i % 1000)},
            {QStringLiteral("total"), texto(total)},
            {QStringLiteral("totvenda"), texto(venda)}});
    }
    insereLinhas(b, QStringLiteral("tabest1"), produtos);
    insereLinhas(b, QStringLiteral("tabest3b"), linhas);
    // Half the sum, cut down to whole cents in integer ten-thousandths: a sum of 10.37 is 103700,
    // /200 gives 518, *100 gives 51800, so the card pays 5.18 and cash the remaining 5.19.
    const Dinheiro cartao = Dinheiro::deDezMilesimos(soma.dezMilesimos() / 200 * 100);
    insereLinhas(b, QStringLiteral("tabest3r"),
                 {QJsonObject{{QStringLiteral("LkEst3a"), 1},
                              {QStringLiteral("LkEst7"), 1},
                              {QStringLiteral("Valor"), texto(cartao)},
                              {QStringLiteral("pgTroco"), QStringLiteral("0")}},
                  QJsonObject{{QStringLiteral("LkEst3a"), 1},
                              {QStringLiteral("LkEst7"), 2},
                              {QStringLiteral("Valor"), texto(soma - cartao)},
                              {QStringLiteral("pgTroco"), QStringLiteral("0")}}});
    t.confirma();
}

// Members are destroyed in reverse order, so the connection in banco goes before the temporary
// folder that holds its file; e carries the emission state from prepara to constroi.
struct Loja {
    QTemporaryDir pasta;
    BancoDados banco{QStringLiteral("bench_constroicfe")};
    RoteiroInstalado roteiro;
    std::unique_ptr<KovainiInstalado> kovaini;
    ParametrosProdutos parametros;
    EstadoEmissao e;

    // Puts the global formasRecebimento() back to a default TFormasRecebimento when the store
    // goes, so the next case does not start with this one's registry.
    ~Loja() { formasRecebimento() = TFormasRecebimento{}; }

    // The first box shown (the reason of a refusal) fails the case loudly.
    bool falhou(benchmark::State& estado, const char* etapa) {
        // Always answers false, so a caller can return its result straight away.
        const QList<CaixaMensagem> caixas = roteiro->caixas();
        const QString motivo =
            QString::fromLatin1(etapa) + QStringLiteral(": ") +
            (caixas.isEmpty() ? QStringLiteral("sem mensagem") : caixas.first().texto);
        estado.SkipWithError(motivo.toUtf8().constData());
        return false;
    }

    // Must run before constroi. BM_ConstroiCFe500 runs it once and rebuilds from the same state;
    // BM_ConstrucaoCompleta500 runs it on every iteration, which is why e is reset first.
    bool prepara(benchmark::State& estado) {
        e = EstadoEmissao{};
        if (!AbreEst3b(banco, QStringLiteral("1"), e)) return falhou(estado, "AbreEst3b");
        if (!PreencheProdutos(banco, e, parametros)) return falhou(estado, "PreencheProdutos");
        return true;
    }

    bool constroi(benchmark::State& estado) {
        if (ConstroiCFe(banco, e, TDadosDestinatario{}, identificacao())) return true;
        return falhou(estado, "ConstroiCFe");
    }

    // Static so that documentoGrande can use it without a store.
    static DadosIdentificacaoCFe identificacao() {
        return identificacaoTeste(RegimeTributario::SimplesNacional, QStringLiteral("0.08"));
    }
};

// The order matters: KovainiInstalado needs the connected store, PegaLkReceb needs the payment
// rows, and the IBPT path goes into the parameters last. Answers null when the store did not open;
// the case has already been marked skipped by then.
std::unique_ptr<Loja> criaLoja(benchmark::State& estado, int itens = kItensPadrao) {
    auto l = std::make_unique<Loja>();
    l->roteiro->defineFalhaImediata(false);
    if (!bench::AbreLojaVazia(l->banco, l->pasta, estado)) return nullptr;
    l->kovaini = std::make_unique<KovainiInstalado>(l->banco);
    preenche(l->banco, itens);
    PegaLkReceb(l->banco);
    l->parametros = {RegimeTributario::SimplesNacional, QStringLiteral("5.102"),
                     criaIBPT(l->pasta.path())};
    return l;
}

void BM_ConstroiCFe500(benchmark::State& estado) {
    auto loja = criaLoja(estado);
    if (!loja || !loja->prepara(estado)) return;
    for (auto _ : estado) {
        if (!loja->constroi(estado)) break;
        benchmark::DoNotOptimize(loja->e.xmlPendente.size());
    }
    // The size of the XML left by the last build.
    estado.counters["bytes_xml"] = static_cast<double>(loja->e.xmlPendente.size());
    bench::PicoMemoria(estado);
}

void BM_ConstrucaoCompleta500(benchmark::State& estado) {
    auto loja = criaLoja(estado);
    if (!loja) return;
    for (auto _ : estado) {
        if (!loja->prepara(estado) || !loja->constroi(estado)) break;
        benchmark::DoNotOptimize(loja->e.xmlPendente.size());
    }
    bench::PicoMemoria(estado);
}

// A rate of items over elapsed time, inverted: 100 iterations of 500 items in 2 s is 25000 items a
// second, shown as 40 µs an item.
void porItem(benchmark::State& estado, int itens) {
    estado.counters["s_item"] =
        benchmark::Counter(double(estado.iterations()) * itens,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ConstroiCFePorItem(benchmark::State& estado) {
    const int itens = static_cast<int>(estado.range(0));
    auto loja = criaLoja(estado, itens);
    if (!loja || !loja->prepara(estado)) return;
    for (auto _ : estado)
        if (!loja->constroi(estado)) break;
    porItem(estado, itens);
}

// The prepared items of the 500-item order repeated up to `itens`, numbered again.
DocumentoVendaCFe documentoGrande(const EstadoEmissao& e, int itens) {
    // e.produtos must not be empty. With 500 products and 1200 items, item 501 is the first
    // product again, renumbered 501.
    DocumentoVendaCFe doc;
    doc.identificacao = Loja::identificacao();
    doc.cst = {QStringLiteral("49"), QStringLiteral("49")};
    doc.itens.reserve(itens);
    for (int i = 0; i < itens; ++i) {
        doc.itens.append(e.produtos.at(i % e.produtos.size()));
        doc.itens.last().nItem = i + 1;
    }
    doc.pagamentos = {{QStringLiteral("01"), DecimalExato::inteiro(1)}};
    return doc;
}

void BM_ItensSemLimite(benchmark::State& estado) {
    const int itens = static_cast<int>(estado.range(0));
    auto loja = criaLoja(estado);
    if (!loja || !loja->prepara(estado)) return;
    DocumentoVendaCFe doc = documentoGrande(loja->e, itens);
    QList<DecimalExato> exatos;
    DecimalExato soma;
    // Each item's exact tax value, and their sum.
    for (const TDadosProduto& p : doc.itens) {
        exatos.append(p.TributosAproximados);
        soma += p.TributosAproximados;
    }
    // The total is rounded once, outside the loop. Each iteration then hands it out among the
    // items through DistribuiCentavos, one value per item, before the XML is written.
    doc.vCFeLei12741 = ArredondaABNT(soma, 2);
    for (auto _ : estado) {
        const QList<DecimalExato> centavos = DistribuiCentavos(exatos, doc.vCFeLei12741);
        for (qsizetype i = 0; i < doc.itens.size(); ++i)
            doc.itens[i].ValorTributosAproximados = centavos.at(i);
        benchmark::DoNotOptimize(EscreveVendaCFe(doc).size());
    }
    porItem(estado, itens);
    bench::PicoMemoria(estado);
}

BENCHMARK(BM_ConstroiCFe500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConstroiCFePorItem)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItensSemLimite)
    ->Arg(50)
    ->Arg(500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConstrucaoCompleta500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return emissor::bench::RodaBenchmarks<QCoreApplication>(argc, argv);
}
