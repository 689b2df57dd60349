// Checkouts of one store, each with its own data root, issuing the same order at once through
// the real program's external call: one PostgreSQL store, one SAT. Exactly one CF-e each time;
// the others are refused with the message or find it already issued.
#include "ArquivosDemo.h"
#include "SatDemo.h"
#include "frame/ConfigConexao.h"
#include "platform/ArquivoIni.h"
#include "support/BancoTeste.h"
#include "support/LogTeste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

constexpr int kRodadas = 20;

int valor(BancoDados& b, const QString& sql, const QVariantMap& p = {}) {
    QSqlQuery q = b.executa(sql, p);
    return q.next() ? q.value(0).toInt() : -1;
}

// The order 1 of the demo store copied (header, items, payments) as a new order awaiting
// emission.
int copiaPedido(BancoDados& b, int modelo) {
    const auto copia = [&](const QString& tabela, const QString& chave, qint64 para) {
        const QSqlRecord r = b.db().record(tabela);
        QStringList colunas;
        for (int i = 0; i < r.count(); ++i)
            if (r.fieldName(i).compare(QLatin1String("controle"), Qt::CaseInsensitive) != 0)
                colunas << r.fieldName(i);
        QStringList origem = colunas;
        if (!chave.isEmpty()) origem.replace(colunas.indexOf(chave), QString::number(para));
        return QStringLiteral("insert into %1(%2) select %3 from %1 where %4=%5")
            .arg(tabela, colunas.join(QLatin1Char(',')), origem.join(QLatin1Char(',')),
                 chave.isEmpty() ? QStringLiteral("controle") : chave)
            .arg(modelo);
    };
    const qint64 id = b.insereComIdentidade(copia(QStringLiteral("tabest3a"), {}, 0));
    b.executa(QStringLiteral("update tabest3a set pedido=%1 where controle=%1").arg(id));
    for (const char* t : {"tabest3b", "tabest3r"})
        b.executa(copia(QString::fromLatin1(t), QStringLiteral("lkest3a"), id));
    return int(id);
}

// A checkout: the demo files with the connection to the test's PostgreSQL store.
void preparaCaixa(const QString& raiz, const ParametrosBanco& pg) {
    QVERIFY(QDir().mkpath(raiz));
    escreveArquivosDemoTeste(raiz, Motor::Sqlite);
    ArquivoIni veldar(raiz + QStringLiteral("/veldar.ini"));
    veldar.WriteString(kSecaoConexao, QStringLiteral("Motor"), QStringLiteral("PostgreSQL"));
    veldar.WriteString(kSecaoConexao, QStringLiteral("Servidor"), pg.servidor);
    veldar.WriteString(kSecaoConexao, QStringLiteral("Banco"), pg.banco);
    veldar.WriteString(kSecaoConexao, QStringLiteral("Login"), pg.login);
    veldar.WriteString(kSecaoConexao, QStringLiteral("Password"), pg.senha);
    ArquivoIni(raiz + QStringLiteral("/VIz.uvu/CFe.Preferencias.ini"))
        .WriteInteger(QStringLiteral("Extrato"), QStringLiteral("Metodo"), 1);  // no PDF
}

int proximoNCFe(const QString& pastaSat) {
    QFile f(QDir(pastaSat).filePath(QStringLiteral("estado.ini")));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const auto m = QRegularExpression(QStringLiteral(R"(proximoNCFe\s*=\s*(\d+))"))
                       .match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString leLog(const QString& raiz) {
    QFile f(raiz + QStringLiteral("/VIz.uvu/CFe.log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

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

    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        const int pedido = copiaPedido(*loja, 1);
        const int antes = proximoNCFe(pastaSat);
        std::vector<std::unique_ptr<QProcess>> processos;
        for (const QString& raiz : raizes) {
            QFile::remove(raiz + QStringLiteral("/VIz.uvu/CFe.log"));
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
            amb.insert(QStringLiteral("VELDAR_DADOS"), raiz);
            amb.insert(QStringLiteral("EMISSOR_AUTOMATICO"), QStringLiteral("1"));
            amb.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            p->setProcessEnvironment(amb);
            p->start(QStringLiteral(EMISSOR_PROGRAMA),
                     {QString::number(pedido), QString::number(admin), QStringLiteral("3")});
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
    qunsetenv("SATSIM_DIR");
}

QTEST_GUILESS_MAIN(TesteEmissaoConcorrente)
#include "tst_emissaoconcorrente.moc"
