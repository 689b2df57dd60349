// The whole external call as the back-office software makes it: build/emissor started as a
// child process for a 20-item order, side by side with a bare start and exit of the same
// program (emissor --versao) and the device's own time, on a fresh demo store and on an aged one:
// 20000 CF-e in TabCFe, a 12000-line IBPT table, a 300 MB SAT.log and a 499000-line CFe.log. The
// aged store is built once in <temp>/emissor-bench-loja-envelhecida and reused; its logs are set
// back to their aged size each run (SAT.log before each emission).
#include "LojaProcesso.h"
#include "frame/Inicializa.h"

#include "ApoioBench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include <sys/resource.h>

using namespace emissor;

namespace {

constexpr int kItens = 20;
constexpr int kCFeAntigos = 20000;
constexpr int kLinhasIBPT = 12000;
constexpr qint64 kBytesLogSAT = 300ll * 1024 * 1024;
constexpr int kLinhasLog = 499000;

QString pastaEnvelhecida() {
    return QDir::temp().filePath(QStringLiteral("emissor-bench-loja-envelhecida"));
}

void cfeAntigos(const QString& raiz) {
    BancoDados b(QStringLiteral("bench_envelhece"));
    if (!b.conecta(demo::ParametrosDemo(Motor::Sqlite, raiz))) throw ErroBanco(raiz);
    const Dialeto& d = b.dialeto();
    const QString xml =
        QStringLiteral("<CFe>") + QString(3000, QLatin1Char('x')) + QStringLiteral("</CFe>");
    Transacao t(b);
    for (int i = 0; i < kCFeAntigos; ++i)
        b.executa(
            QStringLiteral("insert into TabCFe(LkEst3a, DataHora, XML, AMBIENTE, numero, "
                           "CHAVE, Emitido) values(:p, :d, :x, 2, :n, :c, :d)"),
            {{QStringLiteral("p"), 1000000 + i},
             {QStringLiteral("d"), d.valorDataHora(QDateTime::currentDateTime())},
             {QStringLiteral("x"), xml},
             {QStringLiteral("n"), i + 1},
             {QStringLiteral("c"),
              QStringLiteral("CFe3524120872321800018659900000%1").arg(i, 13, 10, QChar('0'))}});
    t.confirma();
}

void tabelaIBPTGrande(const QString& raiz) {
    const QString caminho = raiz + QStringLiteral("/IBPT/TabelaIBPTaxSP24.2.F.csv");
    QDir().mkpath(QFileInfo(caminho).path());
    if (!InstalaTabelaIBPT(caminho)) throw ErroBanco(caminho);
    QFile f(caminho);
    if (!f.open(QIODevice::Append)) throw ErroBanco(caminho);
    for (int i = 0; i < kLinhasIBPT; ++i)
        f.write(QStringLiteral("9%1;;0;\"Produto %2; antigo\";4.20;9.00;18.00;0.00\r\n")
                    .arg(i, 7, 10, QChar('0'))
                    .arg(i)
                    .toLatin1());
}

void logAntigo(const QString& raiz) {
    const QString caminho = raiz + QStringLiteral("/VIz.uvu/CFe.log");
    // The older logs set aside and the kept count; the settings files stay.
    for (const QString& velho :
         QDir(raiz + QStringLiteral("/VIz.uvu"))
             .entryList({QStringLiteral("CFe.*.log"), QStringLiteral("CFe.log.*")}, QDir::Files))
        QFile::remove(raiz + QStringLiteral("/VIz.uvu/") + velho);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw ErroBanco(caminho);
    const QByteArray linha = "13/12/2026 18:35:12 - Resposta do SAT registrada em outro dia\r\n";
    QByteArray bloco;
    for (int i = 0; i < 1000; ++i) bloco += linha;
    for (int i = 0; i < kLinhasLog / 1000; ++i) f.write(bloco);
}

// Sparse: the size of a store's years of sales without the time to write them.
void logSATAntigo(const QString& raiz) {
    const QString pasta = raiz + QStringLiteral("/VIz.uvu/");
    for (const QString& velho : QDir(pasta).entryList({QStringLiteral("SAT.*")}, QDir::Files))
        QFile::remove(pasta + velho);
    QFile f(pasta + QStringLiteral("SAT.log"));
    if (!f.open(QIODevice::WriteOnly) || !f.resize(kBytesLogSAT)) throw ErroBanco(f.fileName());
}

struct Lojas {
    QTemporaryDir nova;
    QString envelhecida = pastaEnvelhecida();
    bool prontas = false;
};

Lojas& lojas() {
    static Lojas l;
    if (l.prontas) return l;
    bench::criaLojaDemo(l.nova.path(), QStringLiteral("bench_loja_nova"));
    const QString marca = l.envelhecida + QStringLiteral("/.pronta");
    if (!QFile::exists(marca)) {
        QDir(l.envelhecida).removeRecursively();
        QDir().mkpath(l.envelhecida);
        bench::criaLojaDemo(l.envelhecida, QStringLiteral("bench_loja_velha"));
        cfeAntigos(l.envelhecida);
        tabelaIBPTGrande(l.envelhecida);
        if (!QFile(marca).open(QIODevice::WriteOnly)) throw ErroBanco(marca);
    }
    logAntigo(l.envelhecida);
    l.prontas = true;
    return l;
}

struct Chamada {
    QString raiz;
    QStringList argumentos;
};

// A new order of the store (and, aged, its SAT.log set back to 300 MB), not measured.
Chamada pedidoNovo(const QString& raiz, bool envelhecida) {
    BancoDados b(QStringLiteral("bench_pedido"));
    if (!b.conecta(demo::ParametrosDemo(Motor::Sqlite, raiz))) throw ErroBanco(raiz);
    const qint64 pedido = bench::novoPedido(b, kItens);
    if (envelhecida) logSATAntigo(raiz);
    return {raiz, {QString::number(pedido), QStringLiteral("3"), QStringLiteral("3")}};
}

// The bare start's mean of its last repetition, in ms: the emissions are set beside it.
double g_msInicioVazio = 0;

// The processor time of the children waited for so far, in ms: a child's own work, apart from
// its wait for a core on a busy machine.
double msCPUFilhos() {
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    const auto ms = [](const timeval& t) {
        return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
    };
    return ms(r.ru_utime) + ms(r.ru_stime);
}

// Manual time: only the child process, from its start to its end, is measured. An emission also
// reports the device's own time ("sat_ms", from its log) and its time over the bare start plus
// the device's ("razao", the target being 1.5 at most); every case its child's processor time
// ("cpu_ms").
void mede(benchmark::State& estado, const std::function<Chamada()>& prepara, bool emissao) {
    try {
        lojas();
        // The first run of each store leaves what later runs reuse (the IBPT table's compact
        // form, the log's count): it is not measured.
        Chamada c = prepara();
        if (bench::rodaEmissor(c.raiz, c.argumentos, 0) < 0) {
            estado.SkipWithError("a primeira execução falhou");
            return;
        }
        double msTotal = 0, msSAT = 0, msCPU = 0;
        for (auto _ : estado) {
            c = prepara();
            const double cpuAntes = msCPUFilhos();
            const qint64 ns = bench::rodaEmissor(c.raiz, c.argumentos, 0);
            msCPU += msCPUFilhos() - cpuAntes;
            const double sat = emissao ? bench::msNoSAT(c.raiz) : 0;
            if (ns < 0 || sat < 0) {
                estado.SkipWithError(ns < 0 ? "o emissor falhou" : "tempo do SAT fora do log");
                break;
            }
            estado.SetIterationTime(double(ns) / 1e9);
            msTotal += double(ns) / 1e6;
            msSAT += sat;
        }
        const double n = double(std::max<benchmark::IterationCount>(estado.iterations(), 1));
        estado.counters["cpu_ms"] = msCPU / n;
        if (!emissao) {
            g_msInicioVazio = msTotal / n;
            return;
        }
        estado.counters["sat_ms"] = msSAT / n;
        if (g_msInicioVazio > 0)
            estado.counters["razao"] = (msTotal / n) / (g_msInicioVazio + msSAT / n);
    } catch (const ErroBanco& e) {
        estado.SkipWithError(qPrintable(e.texto()));
    }
}

void BM_InicioVazio(benchmark::State& estado) {
    mede(
        estado,
        [] {
            return Chamada{lojas().nova.path(), {QStringLiteral("--versao")}};
        },
        false);
}

void BM_EmissaoLojaNova(benchmark::State& estado) {
    mede(
        estado, [] { return pedidoNovo(lojas().nova.path(), false); }, true);
}

void BM_EmissaoLojaEnvelhecida(benchmark::State& estado) {
    mede(
        estado, [] { return pedidoNovo(lojas().envelhecida, true); }, true);
}

#define MEDIDA(nome) \
    BENCHMARK(nome)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)
MEDIDA(BM_InicioVazio);
MEDIDA(BM_EmissaoLojaNova);
MEDIDA(BM_EmissaoLojaEnvelhecida);

}  // namespace
int main(int argc, char** argv) {
    return emissor::bench::RodaBenchmarks<QCoreApplication>(argc, argv);
}
