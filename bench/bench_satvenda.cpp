// EnviarDadosVenda of a 100-item sale against the SAT simulator, loaded by path like a maker's
// library. BM_ClienteSAT is the program's whole path (coding, call, parsing, Base64, saving the
// AD file, SAT.log); BM_BibliotecaSAT is the bare library call with the same input. The
// client's own share is the difference. The library is SATSIM_BIBLIOTECA, else libsatsim.so
// beside this program.
#include "fiscal/BibliotecaSAT.h"
#include "fiscal/ClienteSAT.h"
#include "fiscal/ConfiguraSAT.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace emissor;

namespace {

// Number of items in the sale, reported in the "itens" counter.
constexpr int kItens = 100;
// The same activation code is used to activate the device and in every call.
const QByteArray kCodigo = "12345678";
const QString kCnpj = QStringLiteral("08723218000186");

// SATSIM_BIBLIOTECA wins when set and not empty. Otherwise libsatsim.so is taken from the folder
// of this executable's resolved path.
QString caminhoBiblioteca() {
    const QString env = qEnvironmentVariable("SATSIM_BIBLIOTECA");
    if (!env.isEmpty()) return env;
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() +
           QStringLiteral("/libsatsim.so");
}

// Item n, with cProd zero-padded to 4 digits (7 gives 0007) and a unit price of 3.49.
QByteArray item(int n) {
    return QStringLiteral(
               "<det nItem=\"%1\"><prod><cProd>%2</cProd><xProd>PRODUTO DE TESTE %1</xProd>"
               "<NCM>48202000</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.0000</qCom>"
               "<vUnCom>3.49</vUnCom><indRegra>A</indRegra></prod><imposto>"
               "<vItem12741>0.10</vItem12741>"
               "<ICMS><ICMSSN102><Orig>0</Orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>"
               "<PIS><PISSN><CST>49</CST></PISSN></PIS><COFINS><COFINSSN><CST>49</CST></COFINSSN>"
               "</COFINS></imposto></det>")
        .arg(n)
        .arg(n, 4, 10, QLatin1Char('0'))
        .toUtf8();
}

// 100 items at 3.49 sum to 349.00, paid with 500.00 in cash. vCFeLei12741 is 100 × 0.10 = 10.00.
QByteArray vendaGrande() {
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe><infCFe versaoDadosEnt=\"0.07\">"
        "<ide><CNPJ>16716114000172</CNPJ><signAC>" +
        kSignACTeste.toUtf8() + "</signAC><numeroCaixa>001</numeroCaixa></ide><emit><CNPJ>" +
        kCnpj.toUtf8() +
        "</CNPJ><IE>149626224113</IE><IM>123123</IM><indRatISSQN>N</indRatISSQN></emit><dest/>";
    for (int i = 1; i <= kItens; ++i) xml += item(i);
    xml +=
        "<total><vCFeLei12741>10.00</vCFeLei12741></total><pgto><MP><cMP>01</cMP>"
        "<vMP>500.00</vMP></MP></pgto></infCFe></CFe>";
    return xml;
}

// A private, activated device for the whole run.
struct Dispositivo {
    QTemporaryDir estado;
    QTemporaryDir dados;
    QString erro;

    // SATSIM_DIR is pointed at this object's temporary folder before the library is loaded.
    Dispositivo() {
        qputenv("SATSIM_DIR", estado.path().toUtf8());
        BibliotecaSAT b;
        const Resultado<void> carga = b.carrega(caminhoBiblioteca(), ConvencaoChamadaSAT::Cdecl);
        if (!carga) {
            erro = carga.erro();
            return;
        }
        const auto a = b.AtivarSAT(1, 1, kCodigo, kCnpj.toLatin1(), 35);
        const auto v = b.AssociarAssinatura(2, kCodigo, (kCNPJSoftwareHouse + kCnpj).toLatin1(),
                                            kSignACTeste.toLatin1());
        // Activation counts as done only when the replies contain "|04000|" and "|13000|".
        // Otherwise erro holds both replies, with an empty string for a missing one.
        if (!a || !a->contains("|04000|") || !v || !v->contains("|13000|"))
            erro = QStringLiteral("ativação recusada: ") +
                   QString::fromUtf8(a.value_or("") + v.value_or(""));
    }
    // Client settings, with the log and the saved sales kept in this object's dados folder.
    ConfiguracaoSAT configuracao() const {
        ConfiguracaoSAT c;
        c.fabricante = kFabricanteSimulador;
        c.convencao = ConvencaoChamadaSAT::Cdecl;
        c.biblioteca = caminhoBiblioteca();
        c.arquivoLog = dados.filePath(QStringLiteral("SAT.log"));
        c.pastaVendas = dados.filePath(QStringLiteral("XML"));
        c.salvaVendas = true;
        c.codigoDeAtivacao = [] { return kCodigo; };
        c.signAC = [] { return kSignACTeste.toLatin1(); };
        c.configurada = true;
        return c;
    }
};

// Function-local static, built on first use, so both benchmarks share one activated device and its
// folders.
Dispositivo& dispositivo() {
    static Dispositivo d;
    return d;
}

void BM_ClienteSAT(benchmark::State& state) {
    Dispositivo& d = dispositivo();
    ClienteSAT sat(d.configuracao());
    // A failed device setup is reported as the skip reason instead of initialising the client.
    const Resultado<void> inicio = d.erro.isEmpty() ? sat.Inicializar() : Falha{d.erro};
    if (!inicio) {
        state.SkipWithError(inicio.erro().toStdString().c_str());
        return;
    }
    const QByteArray venda = vendaGrande();
    for (auto _ : state) {
        const ResultadoSAT r = sat.EnviarDadosVenda(venda);
        if (!r.aceito) {
            state.SkipWithError(r.erro.toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(r.cfe.xml.data());
    }
    state.counters["itens"] = kItens;
}

void BM_BibliotecaSAT(benchmark::State& state) {
    Dispositivo& d = dispositivo();
    BibliotecaSAT b;
    const Resultado<void> carga = d.erro.isEmpty()
                                      ? b.carrega(caminhoBiblioteca(), ConvencaoChamadaSAT::Cdecl)
                                      : Falha{d.erro};
    if (!carga) {
        state.SkipWithError(carga.erro().toStdString().c_str());
        return;
    }
    const QByteArray venda = vendaGrande();
    // Sessions start at 101 on the first call and wrap back to 100 after 999999.
    int sessao = 100;
    for (auto _ : state) {
        sessao = sessao >= 999999 ? 100 : sessao + 1;
        const std::optional<QByteArray> r = b.EnviarDadosVenda(sessao, kCodigo, venda);
        // A reply without "|06000|" stops the benchmark, showing at most its first 300 bytes.
        if (!r || !r->contains("|06000|")) {
            state.SkipWithError(r ? r->left(300).constData() : "sem EnviarDadosVenda");
            return;
        }
        benchmark::DoNotOptimize(r->data());
    }
    state.counters["itens"] = kItens;
}

}  // namespace

BENCHMARK(BM_ClienteSAT)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BibliotecaSAT)->Unit(benchmark::kMillisecond);
// No Qt application object is created here.
BENCHMARK_MAIN();
