// The event log: line format, growth rule, bytes on disk, threads and write failures.
// Expected files come from a small model of the plain method (all lines in memory, the
// whole file rewritten with CRLF at each write), kept here apart from the code under test.
#include "frame/GravaLog.h"
#include "frame/Relogio.h"
#include "platform/Cp1252.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <optional>
#include <thread>

using namespace emissor;
using namespace emissor::teste;

namespace {

// The fixed instant every test starts from; the archive name CFe.20241219-140509.log checked below
// is this instant written as yyyyMMdd-hhmmss.
const QDateTime kQuando(QDate(2024, 12, 19), QTime(14, 5, 9));
// The clock the code under test reads through defineRelogio; tests move it (addSecs, addDays)
// between writes to get distinct timestamps, and each write sees the value current at that moment.
QDateTime relogioTeste = kQuando;

// Builds one expected log line: the date as dd/MM/yyyy, then the time only when the instant is not
// exactly midnight, then " - " and the text. For example 19/12/2024 14:05:09 gives "19/12/2024
// 14:05:09 - x", while 00:00:00.000 gives "19/12/2024 - x". One millisecond past midnight keeps
// the time, printed as 00:00:00, because milliseconds are not shown.
QString datada(const QDateTime& q, const QString& texto) {
    const QDate d = q.date();
    const QTime t = q.time();
    QString s = QString::asprintf("%02d/%02d/%04d", d.day(), d.month(), d.year());
    if (t.msecsSinceStartOfDay() != 0)
        s += QString::asprintf(" %02d:%02d:%02d", t.hour(), t.minute(), t.second());
    return s + QStringLiteral(" - ") + texto;
}

// The plain method, line for line.
class LogLiteral {
public:
    // An empty optional means no file existed before the run; a present one, even an empty array,
    // means one did, and that alone decides whether the start marker is added. Existing bytes are
    // decoded from the one-byte code page and split the same way the test helper reads the real
    // file.
    LogLiteral(const std::optional<QByteArray>& anterior, QString versao)
        : m_existia(anterior.has_value()), m_versao(std::move(versao)) {
        if (anterior) m_linhas = LogTeste::separaLinhas(deCp1252(*anterior));
    }
    void grava(const QDateTime& quando, const QString& texto) {
        if (!m_iniciado && m_existia) {
            if (m_linhas.size() > 500000)
                m_linhas.clear();
            else if (m_linhas.size() >= 2)
                m_linhas << QString();
            m_linhas << QStringLiteral("=== Inicializando aplicação ===");
            if (!m_versao.isEmpty())
                m_linhas << datada(quando, QStringLiteral("Versão do software: ") + m_versao);
        }
        m_iniciado = true;
        m_linhas << datada(quando, texto);
    }
    // Rewrites every line in the code page with a CRLF after it, so a message holding bare CR or
    // LF goes out as is but splits into several lines once reloaded.
    QByteArray bytes() const {
        QByteArray b;
        for (const QString& l : m_linhas) b += paraCp1252(l) + "\r\n";
        return b;
    }

private:
    bool m_existia;
    QString m_versao;
    // Set by the first grava, so every later write only appends its dated line.
    bool m_iniciado = false;
    QStringList m_linhas;
};

// n identical lines of 14 bytes each including CRLF; 500001 of them give the 500001 * 14 byte size
// checked for the archived copy.
QByteArray linhasAntigas(int n) {
    QByteArray b;
    b.reserve(n * 14);
    for (int i = 0; i < n; ++i) b += "linha antiga\r\n";
    return b;
}

// Old logs set aside (CFe.log itself left out).
QStringList arquivados(const QString& pasta) {
    QStringList nomes =
        QDir(pasta).entryList({QStringLiteral("CFe.*.log")}, QDir::Files, QDir::Name);
    nomes.removeAll(QStringLiteral("CFe.log"));
    return nomes;
}

// The fixed ending of the error box about the log. It starts with two bare CRs, and the failure
// reason sits between it and the 22-character prefix "Erro ao salvar o LOG: ".
const QString kAviso = QStringLiteral(
    "\r\rSe existe um software \"anti-virus\" instalado em seu computador, "
    "por favor desative e verifique se o erro será resolvido.");

}  // namespace

// Lets a data column tell "no file" (empty optional) apart from "empty file" (an optional holding
// an empty array).
Q_DECLARE_METATYPE(std::optional<QByteArray>)

class TstGravaLog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void formatoLinha_data();
    void formatoLinha();
    void regraCrescimento_data();
    void regraCrescimento();
    void duasExecucoes();
    void arquivadoComNomeUnico();
    void tresThreads();
    void falhaNaPrimeiraEscrita();
    void falhaNoMeioDaExecucao();
    void falhaSemRoteiroNaoRecursa();
    void acaoAcesso();
    void semRegistroNadaGrava();
};

// Every test starts with the clock at kQuando and the code reading relogioTeste through the
// lambda, so changing relogioTeste affects the next write.
void TstGravaLog::init() {
    relogioTeste = kQuando;
    defineRelogio([] { return relogioTeste; });
}

// Puts back the default clock, access-action destination and interaction, so hooks set by one
// test, including lambdas that capture its locals, do not outlive it.
void TstGravaLog::cleanup() {
    defineRelogio({});
    defineDestinoAcaoAcesso({});
    instalaInteracao(nullptr);
}

void TstGravaLog::formatoLinha_data() {
    QTest::addColumn<QDateTime>("quando");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("esperado");
    const QDate dia(2024, 12, 19);
    QTest::newRow("hora comum") << QDateTime(dia, QTime(14, 5, 9))
                                << QStringLiteral("Inicializando o SAT...")
                                << QByteArray("19/12/2024 14:05:09 - Inicializando o SAT...\r\n");
    QTest::newRow("meia-noite exata") << QDateTime(dia, QTime(0, 0)) << QStringLiteral("virada")
                                      << QByteArray("19/12/2024 - virada\r\n");
    QTest::newRow("1 ms depois da meia-noite")
        << QDateTime(dia, QTime(0, 0, 0, 1)) << QStringLiteral("virada")
        << QByteArray("19/12/2024 00:00:00 - virada\r\n");
    // Embedded CR and LF are not translated; only the line's own terminator is CRLF.
    QTest::newRow("várias linhas")
        << QDateTime(dia, QTime(9, 0, 1)) << QStringLiteral("Erro\r\rdetalhe\nfim")
        << QByteArray("19/12/2024 09:00:01 - Erro\r\rdetalhe\nfim\r\n");
    // Non-ASCII text is stored one byte per character in the code page, not as UTF-8.
    QTest::newRow("Windows-1252") << QDateTime(dia, QTime(23, 59, 59))
                                  << QStringLiteral("Configuração €")
                                  << QByteArray(
                                         "19/12/2024 23:59:59 - Configura\xE7\xE3o \x80\r\n");
}

// With no prior file and no version, one write must give exactly one line and no start marker.
void TstGravaLog::formatoLinha() {
    QFETCH(QDateTime, quando);
    QFETCH(QString, texto);
    QFETCH(QByteArray, esperado);
    LogTeste log;
    QVERIFY(log.valido());
    relogioTeste = quando;
    GravaLog(texto);
    QCOMPARE(log.bytes(), esperado);
}

void TstGravaLog::regraCrescimento_data() {
    QTest::addColumn<std::optional<QByteArray>>("anterior");
    QTest::addColumn<QString>("versao");
    QTest::addColumn<bool>("arquiva");
    QTest::addColumn<QStringList>("fimEsperado");  // the last lines of the file

    const QString marca = QStringLiteral("=== Inicializando aplicação ===");
    const QString versao = datada(kQuando, QStringLiteral("Versão do software: 1.0.0.1"));
    const QStringList escritas{datada(kQuando, QStringLiteral("primeira")),
                               datada(kQuando.addSecs(61), QStringLiteral("segunda, com ç"))};
    const auto fim = [&](QStringList antes) { return antes + escritas; };
    const auto arquivo = [](const QByteArray& b) { return std::optional<QByteArray>(b); };
    const QString a = QStringLiteral("a"), b = QStringLiteral("b"), y = QStringLiteral("y");

    QTest::newRow("arquivo ausente")
        << std::optional<QByteArray>() << QString() << false << escritas;
    QTest::newRow("ausente com versão")
        << std::optional<QByteArray>() << QStringLiteral("1.0.0.1") << false << escritas;
    // An empty existing file still counts as existing, so the marker is written, but zero lines
    // get no blank separator.
    QTest::newRow("arquivo vazio") << arquivo("") << QString() << false << fim({marca});
    QTest::newRow("uma linha") << arquivo("a\r\n") << QString() << false << fim({a, marca});
    QTest::newRow("duas linhas") << arquivo("a\r\nb\r\n") << QString() << false
                                 << fim({a, b, QString(), marca});
    QTest::newRow("com versão") << arquivo("a\r\nb\r\n") << QStringLiteral("1.0.0.1") << false
                                << fim({b, QString(), marca, versao});
    QTest::newRow("uma linha sem quebra") << arquivo("a") << QString() << false << fim({a, marca});
    QTest::newRow("sem quebra no fim")
        << arquivo("a\r\nb") << QString() << false << fim({a, b, QString(), marca});
    QTest::newRow("quebras LF") << arquivo("a\nb\n") << QString() << false
                                << fim({a, b, QString(), marca});
    // A lone CR splits lines too: x and y are two lines, so the separator is added; only the tail
    // from y is checked.
    QTest::newRow("CR de mensagem antiga")
        << arquivo("x\ry\r\n") << QString() << false << fim({y, QString(), marca});
    QTest::newRow("CR no fim") << arquivo("a\r\nb\r") << QString() << false
                               << fim({a, b, QString(), marca});
    // LF followed by CR is two breaks, not one CRLF, giving lines a and an empty one; the
    // separator then adds a second blank.
    QTest::newRow("LF CR são duas quebras")
        << arquivo("a\n\r") << QString() << false << fim({a, QString(), QString(), marca});
    // Exactly 500000 lines keeps the file growing; the archive limit is strictly greater than
    // that.
    QTest::newRow("500000 linhas fica") << arquivo(linhasAntigas(500000)) << QString() << false
                                        << fim({QStringLiteral("linha antiga"), QString(), marca});
    // At 500001 lines the old content is moved aside, and the new file holds only marker, version
    // and the two writes.
    QTest::newRow("500001 linhas é arquivado")
        << arquivo(linhasAntigas(500001)) << QStringLiteral("1.0.0.1") << true
        << fim({marca, versao});
}

// Runs the code and the model side by side on the same clock and compares bytes. It then checks
// that the real lines end with the expected tail, so an error shared by both is still caught.
void TstGravaLog::regraCrescimento() {
    QFETCH(std::optional<QByteArray>, anterior);
    QFETCH(QString, versao);
    QFETCH(bool, arquiva);
    QFETCH(QStringList, fimEsperado);
    LogTeste log(versao);
    QVERIFY(log.valido());
    if (anterior) QVERIFY(log.preparaArquivo(*anterior));

    LogLiteral literal(anterior, versao);
    GravaLog(QStringLiteral("primeira"));
    literal.grava(kQuando, QStringLiteral("primeira"));
    // The second write comes 61 seconds later, so both its minutes and its seconds differ from the
    // first.
    relogioTeste = kQuando.addSecs(61);
    GravaLog(QStringLiteral("segunda, com ç"));
    literal.grava(relogioTeste, QStringLiteral("segunda, com ç"));

    QCOMPARE(log.bytes(), literal.bytes());
    // The model is held to the rule too, by the lines it must end with.
    const QStringList linhas = log.linhas();
    QVERIFY(linhas.size() >= fimEsperado.size());
    QCOMPARE(linhas.mid(linhas.size() - fimEsperado.size()), fimEsperado);
    // When archived, the whole file must be just the expected tail, with nothing older left in it.
    if (arquiva) QCOMPARE(linhas.size(), fimEsperado.size());

    const QDir pasta = QFileInfo(log.caminho()).dir();
    const QStringList guardados = arquivados(pasta.path());
    QCOMPARE(guardados.size(), arquiva ? 1 : 0);
    // The archive is named from the clock at the first write and must hold the old bytes
    // unchanged.
    if (arquiva) {
        QCOMPARE(guardados.first(), QStringLiteral("CFe.20241219-140509.log"));
        QFile velho(pasta.filePath(guardados.first()));
        QVERIFY(velho.open(QIODevice::ReadOnly));
        QCOMPARE(velho.readAll(), *anterior);
    }
}

void TstGravaLog::duasExecucoes() {
    LogTeste log(QStringLiteral("2.0"));
    QVERIFY(log.valido());
    // First run: no previous file, so neither separator nor marker is written; the version is
    // still given for the second run to compare.
    LogLiteral primeira(std::nullopt, QStringLiteral("2.0"));
    for (const QString& t : {QStringLiteral("Emissão"), QStringLiteral("Falha:\r\rsem SAT")}) {
        GravaLog(t);
        primeira.grava(kQuando, t);
    }
    QCOMPARE(log.bytes(), primeira.bytes());

    log.reinicia(QStringLiteral("2.1"));
    relogioTeste = kQuando.addDays(1);
    // The model of the second run is seeded with the exact bytes the first run produced, as a
    // fresh start would read them.
    LogLiteral segunda(primeira.bytes(), QStringLiteral("2.1"));
    GravaLog(QStringLiteral("Cancelamento não autorizado"));
    segunda.grava(relogioTeste, QStringLiteral("Cancelamento não autorizado"));
    // The multi-line message of the first run now ends in two CRLF lines, as a reload would.
    QCOMPARE(log.bytes(), segunda.bytes());
    QVERIFY(log.bytes().contains("Falha:\r\n\r\nsem SAT\r\n"));
}

// With the timestamped name already taken, the old log must go to a name with a -2 suffix and
// leave the other file untouched. The new log then starts with only the marker and the new line,
// since no version is set.
void TstGravaLog::arquivadoComNomeUnico() {
    LogTeste log;
    QVERIFY(log.valido());
    QVERIFY(log.preparaArquivo(linhasAntigas(500001)));
    const QDir pasta = QFileInfo(log.caminho()).dir();
    QFile outro(pasta.filePath(QStringLiteral("CFe.20241219-140509.log")));
    QVERIFY(outro.open(QIODevice::WriteOnly));
    outro.write("outro\r\n");
    outro.close();

    GravaLog(QStringLiteral("nova"));
    QVERIFY(outro.open(QIODevice::ReadOnly));
    QCOMPARE(outro.readAll(), QByteArray("outro\r\n"));
    QFile guardado(pasta.filePath(QStringLiteral("CFe.20241219-140509-2.log")));
    QVERIFY(guardado.open(QIODevice::ReadOnly));
    QCOMPARE(guardado.size(), qint64(500001) * 14);
    QCOMPARE(log.mensagens(), (QStringList{QStringLiteral("=== Inicializando aplicação ==="),
                                           QStringLiteral("nova")}));
}

// Three threads write 400 lines each at the same time. Every line must come out whole, and each
// thread's lines in the order it wrote them, although threads may interleave.
void TstGravaLog::tresThreads() {
    LogTeste log;
    QVERIFY(log.valido());
    constexpr int kPorThread = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kPorThread; ++i)
                GravaLog(QStringLiteral("t%1-%2 çã").arg(t).arg(i));
        });
    for (auto& th : threads) th.join();

    const QStringList linhas = log.linhas();
    QCOMPARE(linhas.size(), 3 * kPorThread);
    // The clock is fixed, so every line carries the same timestamp; the non-ASCII text checks
    // encoding under contention.
    static const QRegularExpression forma(
        QStringLiteral(R"(^19/12/2024 14:05:09 - t(\d)-(\d+) çã$)"));
    int proxima[3] = {0, 0, 0};
    for (const QString& linha : linhas) {
        const auto m = forma.match(linha);
        QVERIFY2(m.hasMatch(), qPrintable(linha));
        const int t = m.captured(1).toInt();
        QVERIFY(t >= 0 && t < 3);
        QCOMPARE(m.captured(2).toInt(), proxima[t]++);  // each thread's lines in its own order
    }
    QCOMPARE(proxima[0] + proxima[1] + proxima[2], 3 * kPorThread);
}

void TstGravaLog::falhaNaPrimeiraEscrita() {
    LogTeste log;
    QVERIFY(log.valido());
    RoteiroInstalado roteiro;
    // A directory at the log's path makes opening the file fail, so exactly one error box is
    // expected, answered with OK through the script.
    QVERIFY(QDir().mkpath(log.caminho()));  // a folder where the file should be
    roteiro->espera(mrOk);
    GravaLog(QStringLiteral("primeira"));

    const QList<CaixaMensagem> caixas = roteiro->caixas();
    QCOMPARE(caixas.size(), 1);
    QCOMPARE(caixas[0].titulo, QStringLiteral("ERRO"));
    QCOMPARE(caixas[0].icone, IconeCaixa::Erro);
    QVERIFY(caixas[0].texto.startsWith(QStringLiteral("Erro ao salvar o LOG: ")));
    QVERIFY(caixas[0].texto.endsWith(kAviso));
    // Cuts out the reason between the 22-character prefix and the warning; it must be present and
    // have no surrounding whitespace.
    const QString motivo = caixas[0].texto.mid(22, caixas[0].texto.size() - 22 - kAviso.size());
    QVERIFY(!motivo.isEmpty());
    QCOMPARE(motivo, motivo.trimmed());

    // Once the directory is gone, the next write succeeds and raises no new box. The file then
    // holds both lines, so the message of the failed write was kept and written later.
    QVERIFY(QDir(log.caminho()).removeRecursively());
    relogioTeste = kQuando.addSecs(1);
    GravaLog(QStringLiteral("segunda"));
    QCOMPARE(roteiro->caixas().size(), 1);
    QCOMPARE(log.linhas(), (QStringList{datada(kQuando, QStringLiteral("primeira")),
                                        datada(relogioTeste, QStringLiteral("segunda"))}));
    QVERIFY(roteiro->verificaSemPendencias());
}

void TstGravaLog::falhaNoMeioDaExecucao() {
    LogTeste log;
    QVERIFY(log.valido());
    RoteiroInstalado roteiro;
    // The model gets the same prior content with no version, so its first write adds the blank
    // separator and the marker, as the real log does.
    LogLiteral literal(QByteArray("a\r\nb\r\n"), QString());
    QVERIFY(log.preparaArquivo("a\r\nb\r\n"));
    GravaLog(QStringLiteral("um"));
    literal.grava(kQuando, QStringLiteral("um"));

    // Moving the file away and putting a directory in its place makes the second write fail
    // partway through the run.
    const QString guardado = log.caminho() + QStringLiteral(".fora");
    QVERIFY(QFile::rename(log.caminho(), guardado));
    QVERIFY(QDir().mkpath(log.caminho()));
    roteiro->espera(mrOk);
    GravaLog(QStringLiteral("dois"));
    literal.grava(kQuando, QStringLiteral("dois"));
    QCOMPARE(roteiro->caixas().size(), 1);

    QVERIFY(QDir(log.caminho()).removeRecursively());
    // With the original file back, the third write must leave the same bytes as the model, which
    // records all three messages as if nothing had failed.
    QVERIFY(QFile::rename(guardado, log.caminho()));
    GravaLog(QStringLiteral("três"));
    literal.grava(kQuando, QStringLiteral("três"));
    QCOMPARE(log.bytes(), literal.bytes());
    QVERIFY(roteiro->verificaSemPendencias());
}

void TstGravaLog::falhaSemRoteiroNaoRecursa() {
    // The unattended interaction logs its boxes; the box about the log must not loop.
    instalaInteracao(nullptr);
    LogTeste log;
    QVERIFY(log.valido());
    QVERIFY(QDir().mkpath(log.caminho()));
    // This write fails because a directory sits at the log path.
    GravaLog(QStringLiteral("x"));
    QVERIFY(QDir(log.caminho()).removeRecursively());
    GravaLog(QStringLiteral("y"));
    // Only x and y: the text of the failure box did not reach the log, nor did it trigger further
    // writes.
    QCOMPARE(log.mensagens(), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
}

void TstGravaLog::acaoAcesso() {
    LogTeste log;
    QVERIFY(log.valido());
    QStringList acoes;
    defineDestinoAcaoAcesso([&acoes](const QString& t) { acoes << t; });
    // A true second argument also sends the text to the access-action destination; without it the
    // text only goes to the log.
    GravaLog(QStringLiteral("Abriu a venda"), true);
    GravaLog(QStringLiteral("só no log"));
    QCOMPARE(acoes, QStringList{QStringLiteral("Abriu a venda")});

    // A destination that throws must not stop the line from being written to the log.
    defineDestinoAcaoAcesso([](const QString&) { throw std::runtime_error("sem registro"); });
    GravaLog(QStringLiteral("mesmo assim"), true);
    QCOMPARE(log.mensagens(),
             (QStringList{QStringLiteral("Abriu a venda"), QStringLiteral("só no log"),
                          QStringLiteral("mesmo assim")}));
}

void TstGravaLog::semRegistroNadaGrava() {
    LogTeste log;
    QVERIFY(log.valido());
    // With no registro installed, GravaLog must not create the log file.
    instalaRegistro(nullptr);
    QCOMPARE(registro(), nullptr);
    QStringList acoes;
    defineDestinoAcaoAcesso([&acoes](const QString& t) { acoes << t; });
    GravaLog(QStringLiteral("perdida"), true);
    QVERIFY(!QFileInfo::exists(log.caminho()));
    // The access action does not depend on the event log being there.
    QCOMPARE(acoes, QStringList{QStringLiteral("perdida")});
}

QTEST_GUILESS_MAIN(TstGravaLog)
#include "tst_gravalog.moc"
