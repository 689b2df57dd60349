// The program killed (SIGKILL) in the middle of the SAT's work, at the device's two steps:
// before it commits its numbering, and after it but before the CF-e file is in place. Run
// again, the order has exactly one CF-e: one in the device, one emitted row, the order marked,
// its XML archived where the run says.
#include "CaixaProcesso.h"
#include "SatDemo.h"
#include "support/LeArquivo.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include <memory>

using namespace emissor;
using namespace emissor::teste;

namespace {

// The demo store in a data root of its own, on the engine asked for.
std::unique_ptr<BancoDados> preparaLoja(Motor motor, const QString& pasta, const QString& raiz) {
    if (motor == Motor::PostgreSql) {
        auto loja = novaLoja(Motor::PostgreSql, pasta, true, true);
        preparaCaixa(raiz, parametrosPg(loja->db().databaseName()));
        return loja;
    }
    criaLojaDemoSqlite(raiz);
    ArquivoIni(raiz + QStringLiteral("/VIz.uvu/CFe.Preferencias.ini"))
        .WriteInteger(QStringLiteral("Extrato"), QStringLiteral("Metodo"), 1);  // no PDF
    auto loja = std::make_unique<BancoDados>(QStringLiteral("loja_interrompida"));
    if (const Resultado<void> r = loja->conecta(demo::ParametrosDemo(Motor::Sqlite, raiz)); !r)
        throw ErroBanco(r.erro());
    return loja;
}

QString caminhoXML(const QString& saida) {
    const auto m = QRegularExpression(QStringLiteral("XML do CF-e: (\\S+)")).match(saida);
    return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace

class TesteEmissaoInterrompida : public QObject {
    Q_OBJECT
private slots:
    void mortoNoSAT_data();
    void mortoNoSAT();
};

void TesteEmissaoInterrompida::mortoNoSAT_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QByteArray>("ponto");
    for (Motor m : motoresDeTeste())
        for (const char* ponto : {"antesDoEstado", "antesDoCFe"})
            QTest::addRow("%s %s", nomeMotor(m), ponto) << m << QByteArray(ponto);
}

void TesteEmissaoInterrompida::mortoNoSAT() {
    QFETCH(Motor, motor);
    QFETCH(QByteArray, ponto);
    qunsetenv("SATSIM_DIR");  // the device follows the data root
    LogTeste log;
    QVERIFY(log.valido());
    const QString raiz = log.pasta() + QStringLiteral("/caixa");
    QVERIFY(QDir().mkpath(raiz));
    std::unique_ptr<BancoDados> loja;
    QVERIFY_THROWS_NO_EXCEPTION(loja = preparaLoja(motor, log.pasta(), raiz));
    QVERIFY_THROWS_NO_EXCEPTION(demo::ConfiguraSimuladorSAT(raiz, SATSIM_BIBLIOTECA));
    const QString pastaSat = raiz + QLatin1Char('/') + demo::kPastaSatDemo;
    const int admin =
        valor(*loja, QStringLiteral("select controle from tabuser where nome='admin'"));
    const int pedido = copiaPedido(*loja, 1);
    const int antes = proximoNCFe(pastaSat);
    QVERIFY(antes > 0);

    QVERIFY(gravaArquivo(pastaSat + QStringLiteral("/falhas.ini"),
                         "interrompe=" + ponto + "\nfuncoes=EnviarDadosVenda\nvezes=1\n"));
    QProcess morto;
    iniciaEmissor(morto, raiz, pedido, admin);
    QVERIFY(morto.waitForFinished(120000));
    QCOMPARE(morto.exitStatus(), QProcess::CrashExit);

    QProcess segundo;
    iniciaEmissor(segundo, raiz, pedido, admin);
    QVERIFY(segundo.waitForFinished(120000));
    const QString saida = QString::fromUtf8(segundo.readAllStandardOutput());
    QVERIFY2(segundo.exitStatus() == QProcess::NormalExit && segundo.exitCode() == 0,
             qPrintable(saida + leLog(raiz).right(2000)));

    QCOMPARE(proximoNCFe(pastaSat), antes + 1);
    const QVariantMap p{{QStringLiteral("p"), pedido}};
    QCOMPARE(valor(*loja, QStringLiteral("select count(*) from TabCFe where LkEst3a=:p"), p), 1);
    QCOMPARE(valor(*loja,
                   QStringLiteral("select count(*) from TabCFe where LkEst3a=:p and XML is not "
                                  "null and Cancelado is null"),
                   p),
             1);
    QVERIFY(valor(*loja, QStringLiteral("select nota from tabest3a where controle=:p"), p) > 0);
    const QString xml = caminhoXML(saida);
    QVERIFY2(!xml.isEmpty() && QFile::exists(xml), qPrintable(saida));
    QVERIFY(leArquivo(xml).contains("<Signature"));
}

QTEST_GUILESS_MAIN(TesteEmissaoInterrompida)
#include "tst_emissaointerrompida.moc"
