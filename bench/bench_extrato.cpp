// The full extract of a 100-item CF-e written to PDF on 80 mm paper (layout, QR code, barcode,
// file). The peak resident memory of the process goes to the counter "pico_kB".
#include "fiscal/ExtratoCFe.h"

#include "ApoioBench.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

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

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return emissor::bench::RodaBenchmarks<QGuiApplication>(argc, argv);
}
