// Recording a 100-item sale with two payment lines (cash, and the rest on account in three
// instalments) on SQLite and on PostgreSQL, in a store that has recorded 1 000 or 100 000 sales
// before: the time should not grow with the store. PostgreSQL: the server named by the file in
// EMISSOR_PG_ENV (scripts/pg-teste inicia <folder>, then EMISSOR_PG_ENV=<folder>/conexao.env).
#include "ApoioBench.h"
#include "EsquemaLoja.h"
#include "sale/CaixaVenda.h"
#include "sale/GravaVenda.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <map>

using namespace emissor;

namespace {

// Each of the 100 items is 2 units at 5.00, so a line is worth 1000 cents and the sale totals
// 100000 cents.
constexpr int kItens = 100;
// Payment form key of the on-account payment. BM_GravaVenda also sets it as formas.LkRecebPrazo,
// so the two must keep the same value.
constexpr int kPrazo = 5;

// Yields a row source with column n running from 1 to n, for use after "from". PostgreSQL gets
// generate_series. The other engine gets a recursive common table expression that adds 1 until it
// reaches n. With n = 1000 both give the rows 1..1000 under the alias s.
QString serie(Motor m, int n) {
    if (m == Motor::PostgreSql) return QStringLiteral("generate_series(1,%1) as s(n)").arg(n);
    return QStringLiteral(
               "(with recursive r(n) as (select 1 union all select n+1 from r where "
               "n<%1) select n from r) as s")
        .arg(n);
}

// The rows earlier sales left: header, three lines, two payments, three receivables, cash.
void preencheHistorico(BancoDados& b, int vendas) {
    // Every insert reads the same series, so the rows of earlier sale n all carry n as their link
    // to the header (lkest3a/LkEst3a). They share one fixed timestamp.
    const QString s = serie(b.motor(), vendas);
    const QString quando = QStringLiteral("'2025-01-01 10:00:00'");
    b.executa(QStringLiteral("insert into tabest3a(Data,Hora,Venda,LkReceb,LkUser,LkTipo,"
                             "LkCliente,pedido) select %1,%1,1,0,1,3,1,n from %2")
                  .arg(quando, s));
    // Three passes, one per line of a sale: the line sells product k (1 to 3), and a matching
    // receivable is added.
    for (int k = 1; k <= 3; ++k) {
        b.executa(QStringLiteral("insert into tabest3b(datainc,lkest3a,lkproduto,quantidade,"
                                 "totvenda,total,lucro,acrescimo) select %1,n,%2,1,0,0,0,0 from %3")
                      .arg(quando)
                      .arg(k)
                      .arg(s));
        // numdoc = n*3+k keeps document numbers distinct across sales. Sale 2 gives 7, 8 and 9,
        // and sale 3 starts at 10. parcela reads '01/03' to '03/03'.
        b.executa(QStringLiteral("insert into tabcr1(data,numdoc,lkcliente,valor,divida,vencimento,"
                                 "parcela,lkest3a) select %1,cast(n*3+%2 as varchar(20)),1,0,0,%1,"
                                 "'0%2/03',n from %3")
                      .arg(quando)
                      .arg(k)
                      .arg(s));
    }
    // One payment row per earlier sale, all with form 2 and value 0.
    b.executa(QStringLiteral("insert into tabest3r(LkEst3a,LkEst7,Valor,pgTroco) select n,2,0,0 "
                             "from %1")
                  .arg(s));
    // One cash entry per earlier sale, whose numdoc is the sale number n.
    b.executa(QStringLiteral("insert into tabcx1(data,historico,numdoc,valor,operacao,lkconta,"
                             "lkcaixa,lkuser,lkest3a,datalanc) select %1,'Venda',cast(n as "
                             "varchar(20)),0,'C',1,1,1,n,%1 from %2")
                  .arg(quando, s));
}

// Product keys 1..kItens match item.lkProduto in venda(), each with a stock of 1000000000. Cash
// row 1 and client 1 are the keys venda() and the history refer to.
void preencheCadastros(BancoDados& b) {
    for (int i = 1; i <= kItens; ++i)
        b.executa(QStringLiteral("insert into tabest1(Controle,codigo,produto,quantidade) "
                                 "values(%1,'%1','PRODUTO %1',1000000000)")
                      .arg(i));
    b.executa(QStringLiteral("insert into tabcx3(Controle,saldo) values(1,0)"));
    b.executa(QStringLiteral("insert into tabcli(Controle,nome) values(1,'CLIENTE')"));
}

// The same sale is recorded on every iteration. Its total is 100000 cents: 40000 in cash and 60000
// on account, split by VencimentosParcelas into 3 due dates from 2026-03-10.
VendaParaGravar venda() {
    VendaParaGravar v;
    v.lkUsuario = 1;
    v.lkCliente = 1;
    v.nomeCliente = QStringLiteral("CLIENTE");
    v.pagamentoMisto = true;
    v.lancarNoCaixa = true;
    v.lkConta = 1;
    v.lkCaixa = 1;
    v.receber.geraNumDoc = true;
    for (int i = 1; i <= kItens; ++i) {
        ItemParaGravar item;
        item.lkProduto = i;
        item.produto = QStringLiteral("PRODUTO %1").arg(i);
        item.quantidade = DecimalExato::inteiro(2);
        item.valorUnitario = item.valorOriginal = Dinheiro::deCentavos(500);
        item.custo = Dinheiro::deCentavos(300);
        item.valorTotal = Dinheiro::deCentavos(1000);
        v.itens.append(item);
    }
    v.total = Dinheiro::deCentavos(1000 * kItens);
    PagamentoParaGravar dinheiro;
    dinheiro.lkEst7 = LkRecebDinheiro;
    dinheiro.valor = Dinheiro::deCentavos(40000);
    PagamentoParaGravar prazo;
    prazo.lkEst7 = kPrazo;
    // 100000 - 40000 = 60000 cents on account.
    prazo.valor = v.total - dinheiro.valor;
    prazo.vencimentos = VencimentosParcelas(QDate(2026, 3, 10), 3, 30, 30);
    v.pagamentos = {dinheiro, prazo};
    return v;
}

// Reads KEY=VALUE lines from the file named by EMISSOR_PG_ENV and returns nullopt when it cannot
// be opened. Lines without '=' are skipped, each line is split at its first '=', and both sides
// are trimmed. A repeated key keeps its last value.
std::optional<ParametrosBanco> parametrosPg(const QString& banco) {
    QFile f(qEnvironmentVariable("EMISSOR_PG_ENV"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
    QMap<QString, QString> v;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.contains('='))
            v.insert(QString::fromUtf8(l.left(l.indexOf('='))).trimmed(),
                     QString::fromUtf8(l.mid(l.indexOf('=') + 1)).trimmed());
    ParametrosBanco p;
    p.motor = Motor::PostgreSql;
    // Host and port joined by a comma, e.g. "localhost,5432".
    p.servidor =
        v.value(QStringLiteral("PGHOST")) + QLatin1Char(',') + v.value(QStringLiteral("PGPORT"));
    p.login = v.value(QStringLiteral("PGUSER"), QStringLiteral("postgres"));
    p.banco = banco;
    return p;
}

// One store per engine and size, kept for the whole run.
struct Loja {
    QTemporaryDir pasta;
    BancoDados banco;
    QString erro;
    // The connection name carries engine and sale count, so each store held at once has its own
    // connection.
    Loja(Motor m, int vendas) : banco(QStringLiteral("bench_%1_%2").arg(int(m)).arg(vendas)) {
        ParametrosBanco p;
        if (m == Motor::Sqlite) {
            p.motor = Motor::Sqlite;
            p.banco = pasta.filePath(QStringLiteral("loja.sqlite"));
            p.criarArquivo = true;
        } else {
            // Process id and sale count in the name keep the databases of the two sizes and of
            // runs at the same time apart.
            const QString nome = QStringLiteral("bench_gravavenda_%1_%2")
                                     .arg(QCoreApplication::applicationPid())
                                     .arg(vendas);
            const auto admin = parametrosPg(QStringLiteral("postgres"));
            if (!admin) {
                erro = QStringLiteral("EMISSOR_PG_ENV sem servidor PostgreSQL");
                return;
            }
            BancoDados a(QStringLiteral("bench_admin"));
            if (!a.conecta(*admin)) {
                erro = QStringLiteral("servidor PostgreSQL inacessível");
                return;
            }
            a.executa(QStringLiteral("create database %1").arg(nome));
            p = *parametrosPg(nome);
        }
        // Any failure is left in erro, and BM_GravaVenda turns it into a skipped benchmark.
        if (const Resultado<void> c = banco.conecta(p); !c) {
            erro = c.erro();
            return;
        }
        // The schema must exist before the fixed rows are added, and the history refers to
        // product, client and cash keys created by preencheCadastros.
        demo::CriaEsquema(banco);
        preencheCadastros(banco);
        preencheHistorico(banco, vendas);
    }
};

// Stores are cached per (engine, sale count) and built on first request, then handed to
// bench::Guarda for the rest of the run. A store that failed stays cached with its erro, so it is
// not retried.
Loja& loja(Motor m, int vendas) {
    static std::map<std::pair<int, int>, Loja*> lojas;
    Loja*& l = lojas[{int(m), vendas}];
    if (!l) l = bench::Guarda(std::make_unique<Loja>(m, vendas));
    return *l;
}

void BM_GravaVenda(benchmark::State& estado) {
    // range(0) 0 selects SQLite and 1 selects PostgreSQL; range(1) is the number of earlier sales.
    const Motor m = estado.range(0) == 0 ? Motor::Sqlite : Motor::PostgreSql;
    Loja& l = loja(m, static_cast<int>(estado.range(1)));
    if (!l.erro.isEmpty()) {
        estado.SkipWithError(qPrintable(l.erro));
        return;
    }
    TFormasRecebimento formas;
    formas.LkRecebPrazo = kPrazo;
    const VendaParaGravar v = venda();
    // Every iteration adds one more sale, so the store grows past its history by the number of
    // iterations.
    for (auto _ : estado) {
        const Resultado<VendaGravada> r = GravaVenda(l.banco, v, formas);
        if (!r) {
            estado.SkipWithError(qPrintable(r.erro()));
            return;
        }
    }
    // Puts the peak resident memory of the process into the pico_kB counter.
    bench::PicoMemoria(estado);
}

}  // namespace

// Four cases, {SQLite, PostgreSQL} × {1000, 100000} earlier sales. Real time is used because
// PostgreSQL's work happens in another process.
BENCHMARK(BM_GravaVenda)
    ->ArgNames({"motor", "vendas"})
    ->ArgsProduct({{0, 1}, {1000, 100000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) { return bench::RodaBenchmarks<QCoreApplication>(argc, argv); }
