// Checkouts of one store, each with its own data root, issuing the same order at once through
// the real program's external call: one PostgreSQL store, one SAT. Exactly one CF-e each time;
// the others are refused with the message or find it already issued.
#include "CaixaProcesso.h"
#include "SatDemo.h"
#include "support/LeArquivo.h"
#include "support/LogTeste.h"

#include <memory>
#include <vector>

using namespace emissor;
using namespace emissor::teste;

namespace {

constexpr int kRodadas = 20;

}  // namespace

class TesteEmissaoConcorrente : public QObject {
    Q_OBJECT
private slots:
    void mesmoPedido_data();
    void mesmoPedido();
};

void TesteEmissaoConcorrente::mesmoPedido_data() {
    QTest::addColumn<int>("caixas");
    QTest::newRow("dois caixas") << 2;
    QTest::newRow("quatro caixas") << 4;
}

void TesteEmissaoConcorrente::mesmoPedido() {
    QFETCH(int, caixas);
    LogTeste log;
    std::unique_ptr<BancoDados> loja;
    QVERIFY_THROWS_NO_EXCEPTION(loja = novaLoja(Motor::PostgreSql, log.pasta(), true, true));
    const ParametrosBanco pg = parametrosPg(loja->db().databaseName());
    QStringList raizes;
    for (int i = 0; i < caixas; ++i) {
        raizes << log.pasta() + QStringLiteral("/caixa%1").arg(i);
        preparaCaixa(raizes.last(), pg);
    }
    QVERIFY_THROWS_NO_EXCEPTION(demo::ConfiguraSimuladorSAT(raizes.at(0), SATSIM_BIBLIOTECA));
    // The first checkout's device is every checkout's.
    const QString pastaSat = raizes.at(0) + QLatin1Char('/') + demo::kPastaSatDemo;
    qputenv("SATSIM_DIR", pastaSat.toUtf8());
    const QString config = QStringLiteral("/VIz.uvu/CFe.Config.ini");
    for (int i = 1; i < caixas; ++i) {
        QFile::remove(raizes.at(i) + config);
        QVERIFY(QFile::copy(raizes.at(0) + config, raizes.at(i) + config));
    }
    const int admin =
        valor(*loja, QStringLiteral("select controle from tabuser where nome='admin'"));
    QVERIFY(admin > 0);

    int recusados = 0;
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        const int pedido = copiaPedido(*loja, 1);
        const int antes = proximoNCFe(pastaSat);
        // The device holds the sale a while, so that the other checkouts arrive while the
        // order is claimed and being sent.
        QVERIFY(gravaArquivo(pastaSat + QStringLiteral("/falhas.ini"),
                             "atrasoMs=400\nfuncoes=EnviarDadosVenda\nvezes=1\n"));
        std::vector<std::unique_ptr<QProcess>> processos;
        for (const QString& raiz : raizes) {
            QFile::remove(raiz + QStringLiteral("/VIz.uvu/CFe.log"));
            auto p = std::make_unique<QProcess>();
            iniciaEmissor(*p, raiz, pedido, admin);
            processos.push_back(std::move(p));
        }
        int emitidos = 0, comXML = 0;
        for (int i = 0; i < caixas; ++i) {
            QProcess& p = *processos[i];
            QVERIFY2(p.waitForFinished(120000), "o emissor não terminou");
            const QString saida = QString::fromUtf8(p.readAllStandardOutput());
            const QString registro = leLog(raizes.at(i));
            if (p.exitCode() == 0) {
                ++emitidos;
                QVERIFY2(saida.contains(QStringLiteral("Pedido: %1").arg(pedido)),
                         qPrintable(saida));
                // A checkout that found the CF-e issued by another has no archive copy of it.
                QVERIFY2(saida.contains(QStringLiteral("XML do CF-e: ")), qPrintable(saida));
                comXML += saida.contains(QStringLiteral("XML do CF-e: /"));
            } else {
                ++recusados;
                QVERIFY2(registro.contains(QStringLiteral("O CF-e do pedido %1 est").arg(pedido)) &&
                             registro.contains(QStringLiteral("sendo emitido em outro caixa")),
                         qPrintable(QStringLiteral("caixa %1, código %2:\n%3\n%4")
                                        .arg(i)
                                        .arg(p.exitCode())
                                        .arg(saida, registro.split(QLatin1Char('\n'))
                                                        .filter(QStringLiteral("rro"))
                                                        .join(QLatin1Char('|'))
                                                        .right(3000))));
            }
        }
        QVERIFY(emitidos >= 1);
        QVERIFY(comXML >= 1);  // the checkout that issued it says where its XML is
        QCOMPARE(proximoNCFe(pastaSat), antes + 1);
        const QVariantMap p{{QStringLiteral("p"), pedido}};
        QCOMPARE(valor(*loja, QStringLiteral("select count(*) from TabCFe where LkEst3a=:p"), p),
                 1);
        QCOMPARE(valor(*loja,
                       QStringLiteral("select count(*) from TabCFe where LkEst3a=:p and XML is "
                                      "not null and Cancelado is null"),
                       p),
                 1);
    }
    // The race was met: some checkout found the order claimed by another.
    QVERIFY(recusados >= 1);
    qunsetenv("SATSIM_DIR");
}

QTEST_GUILESS_MAIN(TesteEmissaoConcorrente)
#include "tst_emissaoconcorrente.moc"
