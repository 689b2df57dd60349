// The demo run with no display: an order issued by the external call the way the back office
// starts the program, then the last CF-e cancelled by the demo's button press (program start-up
// with the launch token, main window rules, question confirmed). The order of the calls follows
// scripts/demo.
#include "ArquivosDemo.h"
#include "CancelamentoDemo.h"
#include "DadosDemo.h"
#include "SatDemo.h"
#include "config/Configuracoes.h"
#include "fiscal/ArquivoXML.h"
#include "fiscal/ChamadaExterna.h"
#include "frame/ContextoAplicacao.h"
#include "frame/Inicializa.h"
#include "frame/InteracaoAutomatica.h"
#include "platform/ServicosPlataforma.h"
#include "support/BancoTeste.h"
#include "support/LogTeste.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// The demo's data root with its store, settings files and activated simulator.
struct RaizDemo {
    LogTeste log;
    QTemporaryDir programa;
    QString raiz = log.pasta();

    RaizDemo() {
        qunsetenv("SATSIM_DIR");
        qputenv("VELDAR_DADOS", raiz.toLocal8Bit());
        criaLojaDemoSqlite(raiz);
        const QString biblioteca = programa.filePath(QStringLiteral("libsatsim.so"));
        QFile::copy(QStringLiteral(SATSIM_BIBLIOTECA), biblioteca);
        demo::ConfiguraSimuladorSAT(raiz, biblioteca);
    }
    ~RaizDemo() { qunsetenv("VELDAR_DADOS"); }

    // The program started by the back office for one order, unattended: its exit code.
    int emite(int pedido, int usuario) {
        instalaInteracao(std::make_shared<InteracaoAutomatica>());
        auto inicio = Inicializa(
            {QString::number(pedido), QString::number(usuario), QStringLiteral("3")}, {});
        const int codigo =
            execucao().terminar ? -1 : ExecutaChamadaExterna(*inicio->banco, andamentoNulo());
        inicio.reset();
        LiberaInstancia();
        instalaInteracao(nullptr);
        reiniciaContexto();
        reiniciaConfiguracoes();
        return codigo;
    }
    QStringList cancela(int usuario, bool* cancelado) {
        QStringList saida;
        *cancelado =
            demo::CancelaUltimoCFeDemo(usuario, [&saida](const QString& t) { saida << t; });
        reiniciaContexto();
        reiniciaConfiguracoes();
        return saida;
    }
    QList<QVariant> linha(const QString& sql) {
        BancoDados b(QStringLiteral("tst_cancelademo_leitura"));
        const Resultado<void> conexao = b.conecta(demo::ParametrosDemo(Motor::Sqlite, raiz));
        if (!conexao) qFatal("%s", qPrintable(conexao.erro()));
        QSqlQuery q = b.executa(sql);
        QList<QVariant> valores;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i) valores << q.value(i);
        return valores;
    }
    int usuario(const QString& nome) {
        return linha(QStringLiteral("select Controle from tabuser where nome='%1'").arg(nome))
            .value(0)
            .toInt();
    }
};

}  // namespace

class TesteCancelaDemo : public QObject {
    Q_OBJECT
private slots:
    void emiteECancela();
};

void TesteCancelaDemo::emiteECancela() {
    RaizDemo demo;
    const int admin = demo.usuario(QStringLiteral("admin"));
    const int caixa = demo.usuario(QStringLiteral("caixa"));
    QVERIFY(admin > 0 && caixa > 0);
    QCOMPARE(demo.emite(1, admin), int(kChamadaEmitida));
    const QList<QVariant> cfe =
        demo.linha(QStringLiteral("select Chave, Emitido from TabCFe where LkEst3a=1"));
    QCOMPARE(cfe.size(), 2);
    const QString chave = cfe.at(0).toString();
    QCOMPARE(chave.size(), 44);

    // The cashier (level 1) cannot reach the query.
    bool cancelado = true;
    QStringList saida = demo.cancela(caixa, &cancelado);
    QVERIFY(!cancelado);
    QVERIFY2(saida.contains(QStringLiteral("Seu nível de acesso não permite cancelar CF-e.")),
             qPrintable(saida.join('\n')));
    QVERIFY(demo.linha(QStringLiteral("select Cancelado from TabCFe where LkEst3a=1"))
                .value(0)
                .isNull());

    saida = demo.cancela(admin, &cancelado);
    QVERIFY2(cancelado, qPrintable(saida.join('\n')));
    QVERIFY(saida.contains(QStringLiteral("-> Sim")));
    QVERIFY(saida.contains(QStringLiteral("O CF-e ") + chave +
                           QStringLiteral(" foi cancelado com sucesso")));
    QVERIFY(!demo.linha(QStringLiteral("select Cancelado from TabCFe where LkEst3a=1"))
                 .value(0)
                 .isNull());
    const QList<QVariant> pedido =
        demo.linha(QStringLiteral("select Cancelada, nota from tabest3a where Controle=1"));
    QCOMPARE(pedido.value(0).toInt(), 1);
    QVERIFY(pedido.value(1).isNull());
    // The SAT's cancellation CF-e in the month's "Cancelados", and the access log keeps the act.
    const QString cancelados = QDir(demo.raiz)
                                   .filePath(QStringLiteral("CFe/%1/%2/Cancelados"))
                                   .arg(demo::CnpjEmitenteDemo(),
                                        cfe.at(1).toDateTime().toString(QStringLiteral("yyyy-MM")));
    QCOMPARE(QDir(cancelados).entryList({QStringLiteral("AD*.xml")}, QDir::Files).size(), 1);
    const QString acoes =
        demo.linha(QStringLiteral("select Acoes from TABLOG order by Controle desc"))
            .value(0)
            .toString();
    QVERIFY2(acoes.contains(QStringLiteral("Cancelar último CF-e emitido")), qPrintable(acoes));
    QVERIFY(acoes.contains(QStringLiteral("foi cancelado com sucesso")));

    // Asked again: nothing left to cancel.
    saida = demo.cancela(admin, &cancelado);
    QVERIFY(!cancelado);
    QVERIFY(saida.contains(
        QStringLiteral("Não existe Cupom Fiscal Eletrônico (CF-e) para cancelamento.")));
}

QTEST_GUILESS_MAIN(TesteCancelaDemo)
#include "tst_cancelademo.moc"
