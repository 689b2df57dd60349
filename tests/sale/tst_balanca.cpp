/*
 * Tests reading a scale against an external simulator that serves the weight written in a file
 * over a pseudo-terminal. SimuladorBalanca starts the simulator for one model and file, and takes
 * the device path from its first output line. Tests rewrite the file to change what the scale
 * answers next. The cases cover the one-shot reader LerPesoBalanca in both line modes,
 * BalancaAtiva's kept line across timeouts and closing, configuration errors that need no device,
 * and the parsing and log description of raw answers.
 */
#include "sale/Balanca.h"
#include "sale/BalancaAtiva.h"
#include "support/LogTeste.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace emissor;
using emissor::teste::LogTeste;

namespace {

// The scale simulator on a pseudo-terminal, weighing what the file says.
class SimuladorBalanca {
public:
    SimuladorBalanca(const QString& modelo, const QString& arquivo) {
        m_processo.start(QStringLiteral(BALANCA_SIM),
                         {QStringLiteral("--modelo"), modelo, arquivo});
        // Waits up to 5 s for the device path; if none comes the port stays empty and each test's
        // "/dev/" check fails.
        if (m_processo.waitForReadyRead(5000))
            m_porta = QString::fromLocal8Bit(m_processo.readLine()).trimmed();
    }
    ~SimuladorBalanca() {
        // Asks the simulator to end and kills it after 3 s, so no process keeps the terminal once
        // the test is over.
        m_processo.terminate();
        if (!m_processo.waitForFinished(3000)) m_processo.kill();
    }
    const QString& porta() const { return m_porta; }

private:
    QProcess m_processo;
    QString m_porta;
};

void escreve(const QString& caminho, const QByteArray& texto) {
    // Truncates and rewrites the whole file. A failed QVERIFY here returns only from this helper;
    // the failure is still recorded for the calling test.
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto);
}

}  // namespace

class TesteBalanca : public QObject {
    Q_OBJECT
private slots:
    void leituraPelaPortaSerial_data();
    void leituraPelaPortaSerial();
    void linhaMantida();
    void linhaMantidaRecriada();
    void semModeloNaoLe();
    void respostas_data();
    void respostas();
    void respostaNoLog();
};

// Every case with the line opened for each reading and with it kept open (SempreAtiva).
void TesteBalanca::leituraPelaPortaSerial_data() {
    QTest::addColumn<bool>("sempreAtiva");
    QTest::addColumn<QString>("simulador");
    QTest::addColumn<int>("modelo");
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<QString>("peso");  // empty: the reading fails with `erro`
    QTest::addColumn<QString>("erro");
    const QString toledo = QStringLiteral("toledo");
    const QString filizola = QStringLiteral("filizola");
    // Each case is added twice, the second time with " (mantida)" in its name and sempreAtiva
    // true.
    for (bool mantida : {false, true}) {
        auto linha = [&](const char* caso) -> QTestData& {
            return QTest::addRow("%s%s", caso, mantida ? " (mantida)" : "") << mantida;
        };
        // Toledo is model 2 and Filizola model 1, as the unsupported-model message states; 5 is
        // neither.
        linha("toledo estável") << toledo << 2 << QByteArray("1.234\n") << "1.234"
                                << "";
        linha("filizola estável") << filizola << 1 << QByteArray("12.345") << "12.345"
                                  << "";
        linha("instável") << toledo << 2 << QByteArray("instavel") << ""
                          << "Peso instável! Tente fazer uma nova leitura.";
        linha("sobrepeso") << filizola << 1 << QByteArray("sobrepeso") << ""
                           << "Sobrepeso!";
        linha("negativo") << toledo << 2 << QByteArray("negativo") << ""
                          << "Peso negativo!";
        linha("mudo") << toledo << 2 << QByteArray("mudo") << ""
                      << "TimeOut! Coloque o produto sobre a balança.";
        linha("modelo não suportado")
            << toledo << 5 << QByteArray("1.000") << ""
            << "Modelo de balança não suportado (5). Configure 1 (Filizola) ou 2 (Toledo).";
    }
}

void TesteBalanca::leituraPelaPortaSerial() {
    QFETCH(bool, sempreAtiva);
    QFETCH(QString, simulador);
    QFETCH(int, modelo);
    QFETCH(QByteArray, arquivo);
    QFETCH(QString, peso);
    QFETCH(QString, erro);
    QTemporaryDir pasta;
    const QString arquivoPeso = pasta.filePath(QStringLiteral("peso.txt"));
    escreve(arquivoPeso, arquivo);
    SimuladorBalanca sim(simulador, arquivoPeso);
    QVERIFY2(sim.porta().startsWith(QLatin1String("/dev/")), "o simulador da balança não iniciou");
    ConfigBalanca config;
    config.modelo = modelo;
    config.sempreAtiva = sempreAtiva;
    config.porta = sim.porta();
    config.tipoDispositivo = QStringLiteral("serial");
    config.timeoutMs = 500;
    const Resultado<DecimalExato> lido = LerPesoBalanca(config);
    // An ok result has an empty error, so the comparison against "" also checks success.
    QCOMPARE(lido.erro(), erro);
    if (!peso.isEmpty()) QCOMPARE(lido->paraTexto(3), peso);
    // Each request re-reads the file: the next weight follows the scale.
    if (!peso.isEmpty()) {
        escreve(arquivoPeso, "0.250");
        QCOMPARE(LerPesoBalanca(config)->paraTexto(3), QStringLiteral("0.250"));
    }
}

// A kept line is opened once for many readings; a reading left unanswered, or closing it,
// makes the next reading open it again.
void TesteBalanca::linhaMantida() {
    LogTeste log;
    QTemporaryDir pasta;
    const QString arquivoPeso = pasta.filePath(QStringLiteral("peso.txt"));
    escreve(arquivoPeso, "1.000");
    SimuladorBalanca sim(QStringLiteral("toledo"), arquivoPeso);
    QVERIFY2(sim.porta().startsWith(QLatin1String("/dev/")), "o simulador da balança não iniciou");
    ConfigBalanca config;
    config.modelo = balToledo;
    config.sempreAtiva = true;
    config.porta = sim.porta();
    config.timeoutMs = 500;
    // Logging must be on for the opening messages that aberturas counts.
    config.gerarLog = true;
    BalancaAtiva balanca;
    auto aberturas = [&] {
        return log.mensagens().filter(QStringLiteral("Ativando comunicação com a balança")).size();
    };
    for (const char* peso : {"1.000", "2.500", "0.005"}) {
        escreve(arquivoPeso, peso);
        QCOMPARE(balanca.le(config)->paraTexto(3), QString::fromLatin1(peso));
    }
    // Three readings on a kept line, one opening.
    QCOMPARE(aberturas(), 1);
    escreve(arquivoPeso, "mudo");
    QCOMPARE(balanca.le(config).erro(),
             QStringLiteral("TimeOut! Coloque o produto sobre a balança."));
    escreve(arquivoPeso, "3.000");
    QCOMPARE(balanca.le(config)->paraTexto(3), QStringLiteral("3.000"));
    // The timed-out reading dropped the line, so the next one opened it again: 2.
    QCOMPARE(aberturas(), 2);
    balanca.fecha();
    escreve(arquivoPeso, "4.000");
    QCOMPARE(balanca.le(config)->paraTexto(3), QStringLiteral("4.000"));
    // fecha also makes the next reading open the line: 3.
    QCOMPARE(aberturas(), 3);
}

// A kept line made again in the same run, after the first one was destroyed (each sale window
// of a run has its own), reads like the first: nothing of the old line is left behind.
void TesteBalanca::linhaMantidaRecriada() {
    QTemporaryDir pasta;
    const QString arquivoPeso = pasta.filePath(QStringLiteral("peso.txt"));
    for (int vez = 1; vez <= 5; ++vez) {
        // A different weight each round, 3.250 on the third, so a value left over from an earlier
        // line would not match.
        const QString peso = QStringLiteral("%1.250").arg(vez);
        escreve(arquivoPeso, peso.toLatin1());
        // The simulator and the BalancaAtiva live only for one round, so each round destroys both
        // before the next is made.
        SimuladorBalanca sim(QStringLiteral("toledo"), arquivoPeso);
        QVERIFY2(sim.porta().startsWith(QLatin1String("/dev/")),
                 "o simulador da balança não iniciou");
        ConfigBalanca config;
        config.modelo = balToledo;
        config.sempreAtiva = true;
        config.porta = sim.porta();
        config.timeoutMs = 500;
        BalancaAtiva balanca;
        for (int leitura = 0; leitura < 3; ++leitura) {
            const Resultado<DecimalExato> lido = balanca.le(config);
            QVERIFY2(lido.ok(), qPrintable(QStringLiteral("vez %1: %2").arg(vez).arg(lido.erro())));
            QCOMPARE(lido->paraTexto(3), peso);
        }
    }
}

void TesteBalanca::semModeloNaoLe() {
    ConfigBalanca config;
    config.porta = QStringLiteral("/dev/nao-existe");
    // With no model set, the missing-model message comes before any attempt to open the
    // nonexistent port.
    QCOMPARE(LerPesoBalanca(config).erro(), MensagemSemModeloBalanca());
    config.modelo = balToledo;
    // With a model set, opening the port fails and the message names its path.
    QVERIFY(LerPesoBalanca(config).erro().startsWith(
        QStringLiteral("Não foi possível abrir a porta da balança /dev/nao-existe")));
    config.tipoDispositivo = QStringLiteral("usb");
    // An unknown device type is refused by name, ahead of the port failure.
    QCOMPARE(LerPesoBalanca(config).erro(),
             QStringLiteral("Tipo de conexão da balança não suportado: usb. Use serial ou tcp."));
}

void TesteBalanca::respostas_data() {
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<QString>("peso");
    QTest::addColumn<QString>("erro");
    // Five or six digits between the control bytes read as thousandths: 01500 gives 1.500 and
    // 100000 gives 100.000.
    QTest::newRow("5 dígitos") << QByteArray(
                                      "\x02"
                                      "01500\x03")
                               << "1.500"
                               << "";
    QTest::newRow("6 dígitos") << QByteArray(
                                      "\x02"
                                      "100000\x03")
                               << "100.000"
                               << "";
    // Bytes before the frame are skipped, so 00001 still reads as 0.001.
    QTest::newRow("ruído antes") << QByteArray(
                                        "xx\x02"
                                        "00001\x03")
                                 << "0.001"
                                 << "";
    // Without the closing byte the result is not ok, yet it carries no error message.
    QTest::newRow("incompleta") << QByteArray(
                                       "\x02"
                                       "0150")
                                << ""
                                << "";
    // Four digits are refused, and the message lists each byte as DescreveRespostaBalanca writes
    // it.
    QTest::newRow("4 dígitos") << QByteArray(
                                      "\x02"
                                      "1500\x03")
                               << ""
                               << "Resposta da balança não reconhecida: #2 1 5 0 0 #3 ";
}

void TesteBalanca::respostas() {
    QFETCH(QByteArray, resposta);
    QFETCH(QString, peso);
    QFETCH(QString, erro);
    const Resultado<DecimalExato> r = InterpretaRespostaBalanca(resposta);
    QCOMPARE(r.ok(), !peso.isEmpty());
    QCOMPARE(r.erro(), erro);
    // The weight is compared only when the result is ok.
    if (r) QCOMPARE(r->paraTexto(3), peso);
}

void TesteBalanca::respostaNoLog() {
    // Control and quote characters are written as # and their code, the others as themselves, each
    // followed by a space.
    QCOMPARE(DescreveRespostaBalanca(QByteArray("A\r\"'`~")),
             QStringLiteral("A #13 #34 #39 #96 ~ "));
}

QTEST_GUILESS_MAIN(TesteBalanca)
#include "tst_balanca.moc"
