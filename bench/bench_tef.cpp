// A whole card sale against the payment-library simulator answering at once. BM_VendaCartao
// is the program's path (binding, TEF.log, data capture, the worker, approval, the pending
// record, confirmation); its counter ms_programa is the wall time per sale outside the library
// calls, the client's own share. BM_SimuladorSozinho makes a sale's calls bare, for scale. The
// library is TEFSIM_BIBLIOTECA, else libtefsim.so beside this program.
#include "frame/ContextoAplicacao.h"
#include "platform/ArquivoIni.h"
#include "tef/BibliotecaPGWeb.h"
#include "tef/CapturaTEF.h"
#include "tef/PGWebDefs.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QTemporaryDir>

using namespace emissor;
using namespace emissor::pgweb;

namespace {

// TEFSIM_BIBLIOTECA wins when it is set and non-empty. Otherwise the library is libtefsim.so in
// the canonical folder of the running executable, found through /proc/self/exe.
QString caminhoBiblioteca() {
    const QString env = qEnvironmentVariable("TEFSIM_BIBLIOTECA");
    if (!env.isEmpty()) return env;
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() +
           QStringLiteral("/libtefsim.so");
}

// A data root of its own, TEF.ini naming the simulator, no waits.
struct Loja {
    // The temporary root lives as long as the Loja. VELDAR_DADOS and ambiente().pastaDados both
    // point at it, so code that reads either one after construction sees the same root.
    QTemporaryDir raiz;
    ConfigTEF config;
    Loja() {
        // This is set before any library call, so anything that later reads VELDAR_DADOS from the
        // process environment finds this root.
        qputenv("VELDAR_DADOS", raiz.path().toUtf8());
        ambiente().pastaDados = raiz.path() + QLatin1Char('/');
        config = configTEFPadrao();
        // The first two TemposTEF values are zero (the "no waits" of the struct), and the last two
        // are one minute each.
        config.tempos = TemposTEF{std::chrono::milliseconds(0), std::chrono::milliseconds(0),
                                  std::chrono::minutes(1), std::chrono::minutes(1)};
        // The TEF folder must exist before TEF.ini is written inside it. The GERAL/DLLPayGo entry
        // names the library file that the program loads.
        QDir().mkpath(config.pastaTEF);
        ArquivoIni(config.pastaTEF + QStringLiteral("TEF.ini"))
            .WriteString(QStringLiteral("GERAL"), QStringLiteral("DLLPayGo"), caminhoBiblioteca());
    }
};

// After one untimed warm-up sale, each iteration is a full sale of 1234 centavos plus its
// confirmation. The library's own time, read from BibliotecaPGWeb's counter, is subtracted from
// the wall time to leave the program's share.
void BM_VendaCartao(benchmark::State& state) {
    Loja loja;
    // The warm-up sale takes the one-time installation outside the timed loop, so iterations
    // measure steady-state sales. Its confirmation result is ignored.
    RetornoTEF primeira = CapturaCartao(1, false, QStringLiteral("11222333000181"),
                                        Dinheiro::deCentavos(100), true, loja.config);  // installs
    (void)ConfirmaTransacaoTEF(primeira, loja.config);
    // Both the library counter and the wall clock are read after the warm-up, so both spans cover
    // exactly the loop.
    const qint64 bibliotecaAntes = BibliotecaPGWeb::nanossegundosNaBiblioteca();
    const auto inicio = std::chrono::steady_clock::now();
    for (auto _ : state) {
        RetornoTEF r = CapturaCartao(1, false, QStringLiteral("11222333000181"),
                                     Dinheiro::deCentavos(1234), true, loja.config);
        // Because of the short-circuit, a sale that is not approved is never confirmed. Either
        // failure stops the run with an error.
        if (!r.aprovado() || !ConfirmaTransacaoTEF(r, loja.config)) {
            state.SkipWithError("venda não aprovada");
            break;
        }
    }
    const double total =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio)
            .count();
    const double biblioteca =
        double(BibliotecaPGWeb::nanossegundosNaBiblioteca() - bibliotecaAntes) / 1e6;
    // This avoids a division by zero when no iteration was counted.
    const double n = double(std::max<int64_t>(1, state.iterations()));
    // Example: 100 ms of wall time over 10 sales, with 30 ms inside the library, gives ms_programa
    // 7 and ms_biblioteca 3.
    state.counters["ms_programa"] = (total - biblioteca) / n;
    state.counters["ms_biblioteca"] = biblioteca / n;
}
BENCHMARK(BM_VendaCartao)->Unit(benchmark::kMillisecond);

// The bare calls of the same sale.
struct Bare {
    // f resolves a symbol and casts it to the function-pointer type the caller names, so that type
    // must match the library's export.
    QLibrary lib{caminhoBiblioteca()};
    template <class F>
    F f(const char* nome) {
        return reinterpret_cast<F>(lib.resolve(nome));
    }
};

void BM_SimuladorSozinho(benchmark::State& state) {
    Loja loja;
    // The same warm-up sale goes through the program, so the library and the TEF folder are in
    // place before the bare calls begin.
    RetornoTEF primeira = CapturaCartao(1, false, QStringLiteral("11222333000181"),
                                        Dinheiro::deCentavos(100), true, loja.config);
    (void)ConfirmaTransacaoTEF(primeira, loja.config);
    Bare b;
    auto init = b.f<int16_t (*)(const char*)>("PW_iInit");
    auto end = b.f<int16_t (*)(const char*)>("PW_End");
    auto nova = b.f<int16_t (*)(uint8_t)>("PW_iNewTransac");
    auto add = b.f<int16_t (*)(uint16_t, const char*)>("PW_iAddParam");
    auto exec = b.f<int16_t (*)(TPW_GetData*, int16_t*)>("PW_iExecTransac");
    auto res = b.f<int16_t (*)(uint16_t, char*, uint32_t)>("PW_iGetResult");
    auto conf =
        b.f<int16_t (*)(uint32_t, const char*, const char*, const char*, const char*, const char*)>(
            "PW_iConfirmation");
    auto evento = b.f<int16_t (*)(char*, uint32_t)>("PW_iPPEventLoop");
    auto cartao = b.f<int16_t (*)(uint16_t)>("PW_iPPGetCard");
    auto pin = b.f<int16_t (*)(uint16_t)>("PW_iPPGetPIN");
    auto retira = b.f<int16_t (*)()>("PW_iPPRemoveCard");
    std::vector<TPW_GetData> dados(kRegistrosGetData);
    std::vector<char> display(kTamanhoDisplay), buf(kTamanhoResultado);
    const QByteArray pasta = loja.config.pastaTEF.toLocal8Bit();
    // Each iteration pairs PW_iInit with PW_End around one sale: the parameters, the execution
    // loop, the results and the confirmation.
    for (auto _ : state) {
        init(pasta.constData());
        nova(PWOPER_SALE);
        for (auto [id, v] : {std::pair{PWINFO_AUTNAME, "viz.uvu"},
                             {PWINFO_AUTVER, "1.3"},
                             {PWINFO_AUTDEV, "X"},
                             {PWINFO_AUTCAP, "4"},
                             {PWINFO_MERCHCNPJCPF, "11222333000181"},
                             {PWINFO_PAYMNTTYPE, "1"},
                             {PWINFO_TOTAMNT, "1234"},
                             {PWINFO_CARDTYPE, "01"},
                             {PWINFO_FINTYPE, "01"}})
            add(id, v);
        int16_t r;
        // PWRET_MOREDATA means the library wants data, and only the first record's type is
        // checked. A card, PIN or card-removal request starts a pin-pad step whose events are then
        // polled. Any other answer or type ends the loop, leaving r with the last execution
        // result.
        do {
            // n is reset on each pass because it goes in and out of PW_iExecTransac as the record
            // count.
            int16_t n = 10;
            r = exec(dados.data(), &n);
            if (r != PWRET_MOREDATA) break;
            const uint8_t tipo = dados[0].bTipoDeDado;
            int16_t passo = tipo == PWDAT_CARDINF    ? cartao(0)
                            : tipo == PWDAT_PPENCPIN ? pin(0)
                            : tipo == PWDAT_PPREMCRD ? retira()
                                                     : int16_t(-1);
            if (passo != 0) break;
            // This polls without sleeping until the pin-pad step answers PWRET_OK.
            while (evento(display.data(), uint32_t(display.size())) != PWRET_OK) {
            }
        } while (true);
        // These are the five references of the sale, passed in this order to PW_iConfirmation.
        char ref[5][64] = {};
        const uint16_t ids[5] = {PWINFO_REQNUM, PWINFO_AUTLOCREF, PWINFO_AUTEXTREF,
                                 PWINFO_VIRTMERCH, PWINFO_AUTHSYST};
        for (int i = 0; i < 5; ++i) res(ids[i], ref[i], sizeof ref[i]);
        res(PWINFO_CNFREQ, buf.data(), uint32_t(buf.size()));
        // A sale counts only if the final execution returned PWRET_OK and the automatic
        // confirmation returned 0.
        if (r != PWRET_OK || conf(PWCNF_CNF_AUTO, ref[0], ref[1], ref[2], ref[3], ref[4]) != 0) {
            state.SkipWithError("venda sozinha não aprovada");
            break;
        }
        end(pasta.constData());
    }
}
BENCHMARK(BM_SimuladorSozinho)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
