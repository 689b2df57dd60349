// Several checkouts recording sales of the same products at once, each a process of its own
// (this program run again with "--filho"): no stock movement, receivable number or cash-book
// entry may be lost or taken twice.
#include "sale/LojaVendaTeste.h"
#include "support/LogTeste.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <cstdio>

using namespace emissor;
using namespace emissor::teste;

namespace {

constexpr int kItensPorVenda = 3;
constexpr int kUnidades = 2;  // of each item line

// Sale n of a checkout: three overlapping products, 10,00 in cash, the rest on account (even
// sales, numbered by their own row) or by bank billing (odd sales, numbered by the bank).
VendaParaGravar vendaDoFilho(int processo, int n) {
    VendaParaGravar v = vendaTeste();
    v.itens.clear();
    for (int i = 0; i < kItensPorVenda; ++i)
        v.itens.append(itemTeste((processo + n + i) % kProdutos + 1, kUnidades));
    v.total = Dinheiro::deCentavos(1000 * kUnidades * kItensPorVenda);
    v.lkReceb = 0;
    v.pagamentoMisto = true;
    v.lkCliente = kCliente;
    v.nomeCliente = QStringLiteral("MARIA DA SILVA");
    const int forma = n % 2 == 0 ? kPrazo : kCobranca;
    v.pagamentos = {pagamento(2, 1000),
                    pagamento(forma, 1000 * kUnidades * kItensPorVenda - 1000, 0, 2)};
    v.receber.geraNumDoc = true;
    v.receber.lkBanco = kBanco;
    return v;
}

int filho(const QStringList& args) {
    // --filho <motor> <database> <process> <sales>
    LogTeste log;
    ParametrosBanco p;
    const bool sqlite = args.value(2) == QLatin1String("sqlite");
    if (sqlite) {
        p.motor = Motor::Sqlite;
        p.banco = args.value(3);
    } else {
        p = parametrosPg(args.value(3));
    }
    BancoDados banco(QStringLiteral("filho"));
    const Resultado<void> c = banco.conecta(p);
    if (!c) {
        std::fprintf(stderr, "conexão: %s\n", qPrintable(c.erro()));
        return 2;
    }
    const int processo = args.value(4).toInt();
    const int vendas = args.value(5).toInt();
    int falhas = 0;
    for (int n = 0; n < vendas; ++n) {
        const Resultado<VendaGravada> r =
            GravaVenda(banco, vendaDoFilho(processo, n), formasTeste());
        if (!r) {
            std::fprintf(stderr, "venda %d: %s\n", n, qPrintable(r.erro()));
            ++falhas;
        }
    }
    return falhas == 0 ? 0 : 1;
}

}  // namespace

class TesteGravaConcorrente : public QObject {
    Q_OBJECT
private slots:
    void concorrentes_data();
    void concorrentes();
};

void TesteGravaConcorrente::concorrentes_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<int>("processos");
    QTest::addColumn<int>("vendas");
    QTest::newRow("sqlite") << Motor::Sqlite << 2 << 250;
    QTest::newRow("postgresql") << Motor::PostgreSql << 4 << 250;
}

void TesteGravaConcorrente::concorrentes() {
    QFETCH(Motor, motor);
    QFETCH(int, processos);
    QFETCH(int, vendas);
    LogTeste log;
    std::unique_ptr<BancoDados> loja;
    QVERIFY_THROWS_NO_EXCEPTION(loja = novaLoja(motor, log.pasta()));
    BancoDados& b = *loja;
    populaLojaVenda(b);
    std::vector<std::unique_ptr<QProcess>> filhos;
    for (int i = 0; i < processos; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--filho"), QString::fromLatin1(nomeMotor(motor)),
                  b.db().databaseName(), QString::number(i), QString::number(vendas)});
        filhos.push_back(std::move(p));
    }
    for (auto& p : filhos) {
        QVERIFY(p->waitForFinished(540000));
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                 p->readAllStandardError().left(2000).constData());
    }
    const int total = processos * vendas;
    QCOMPARE(conta(b, QStringLiteral("tabest3a")), total);
    QCOMPARE(conta(b, QStringLiteral("tabcx1")), total);
    QCOMPARE(conta(b, QStringLiteral("tabcr1")), total * 2);
    // Every product's stock is its start less what the recorded lines took.
    const QStringList estoque =
        linhas(b,
               QStringLiteral("select p.Controle, p.quantidade, (select sum(i.quantidade) from "
                              "tabest3b i where i.lkproduto=p.Controle) from tabest1 p order by 1"),
               QStringLiteral("iqq"));
    int vendido = 0;
    for (const QString& l : estoque) {
        const QStringList c = l.split(QLatin1Char('|'));
        QCOMPARE(c[1].toDouble(), kEstoqueInicial - c[2].toDouble());
        vendido += qRound(c[2].toDouble());
    }
    QCOMPARE(vendido, total * kItensPorVenda * kUnidades);
    // Every sale has its one cash-book entry; the cash box saw every one.
    QCOMPARE(linhas(b,
                    QStringLiteral("select count(*) from tabest3a a where (select count(*) from "
                                   "tabcx1 c where c.lkest3a=a.Controle) <> 1"),
                    QStringLiteral("i")),
             QStringList{QStringLiteral("0")});
    QCOMPARE(linhas(b, QStringLiteral("select saldo from tabcx3"), QStringLiteral("d")),
             QStringList{Dinheiro::deCentavos(20000 + 1000 * total).paraTexto()});
    // Receivable numbers: unique among the store's own and among the bank's.
    QCOMPARE(linhas(b,
                    QStringLiteral("select count(*) - count(distinct numdoc) from tabcr1 where "
                                   "lkbanco is null"),
                    QStringLiteral("i")),
             QStringList{QStringLiteral("0")});
    QCOMPARE(linhas(b,
                    QStringLiteral("select count(*), count(distinct numdoc), max(numdoc) from "
                                   "tabcr1 where lkbanco=1"),
                    QStringLiteral("iii")),
             QStringList{
                 QStringLiteral("%1|%1|%2").arg(total).arg(122 + total, 6, 10, QLatin1Char('0'))});
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--filho")) return filho(args);
    TesteGravaConcorrente teste;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&teste, argc, argv);
}

#include "tst_gravaconcorrente.moc"
