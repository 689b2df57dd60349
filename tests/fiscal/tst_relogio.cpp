// The clock check and the internet-time thread: which server is asked, what is logged, when
// the clock is set (through a recorder, never for real) and when the operator is warned.
// "Now" is a fake clock; the time servers are loopback servers.
#include "fiscal/DataHoraInternet.h"
#include "fiscal/RespondedorSNTP.h"
#include "fiscal/VerificaRelogio.h"
#include "frame/ContextoAplicacao.h"
#include "frame/Relogio.h"
#include "platform/ConexaoInternet.h"
#include "platform/RelogioSistema.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"

#include <QPointer>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// The moment the test clock is reset to before each test. Every server time is planned as an
// offset from it.
const QDateTime kAgora(QDate(2024, 12, 19), QTime(14, 0, 0));
// A row value meaning "no time": in the internet time before the check, or from a silent server.
// It is never used as an offset.
constexpr qint64 kSemHora = std::numeric_limits<qint64>::min();  // "no internet time"

// Atomic, since the clock and connection lambdas installed in init read them, and the
// internet-time thread may call those lambdas while the test or the clock setter writes them.
std::atomic<qint64> agoraFalso{0};
std::atomic<bool> conectado{true};

// kAgora moved by a signed number of milliseconds; negative is earlier.
QDateTime emMs(qint64 desvioMs) { return kAgora.addMSecs(desvioMs); }

// The clock setter's stand-in: records each call; when it accepts, the fake clock moves to
// the time given less `restanteSeg` (a clock that does not quite follow).
struct AcertoGravado {
    // False makes every call fail with "Operation not permitted", the text the refused-setting row
    // expects in the log.
    bool aceita = true;
    int restanteSeg = 0;
    // Every time the setter was asked to set, accepted or not.
    QList<QDateTime> chamadas;

    // The lambda captures this, so the object must outlive every call; cleanup removes the setter
    // with an empty function.
    void instala() {
        defineAcertoRelogio([this](const QDateTime& quando) -> Resultado<void> {
            chamadas << quando;
            if (!aceita) return Falha{QStringLiteral("Operation not permitted")};
            // For example, with restanteSeg 60 the test clock lands one minute behind the time
            // given, which is enough for the warning box.
            agoraFalso = quando.addSecs(-restanteSeg).toMSecsSinceEpoch();
            return {};
        });
    }
};

// Log and box texts of a row: %S1/%S2 the servers, %T the planned server time, %A the clock
// after the attempt to set it.
QStringList expande(QStringList modelos, const QMap<QString, QString>& valores) {
    // Keys are replaced in QMap's sorted order, so no key in one call may be a prefix of another.
    // %T is never passed together with %T1 or %T2.
    for (QString& m : modelos)
        for (auto it = valores.begin(); it != valores.end(); ++it) m.replace(it.key(), it.value());
    return modelos;
}

// The box text shown when the clock stays off. %A is the clock after the attempt, %T the server
// time.
const QString kAviso = QStringLiteral(
    "O relógio deste computador (%A) está diferente dos dados obtidos pela internet (%T). "
    "Acerte o relógio para executar este programa.");

}  // namespace

// Each test drives the code through the hooks installed in init: a test clock, a connection switch
// and, where needed, a recording clock setter. The time servers are loopback SNTP responders whose
// replies each row plans.
class TstRelogio : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void obtemDataHoraInternet_data();
    void obtemDataHoraInternet();
    void thread_data();
    void thread();
    void encerraSemRegistrarFalha();
    void verificaRelogio_data();
    void verificaRelogio();
    void minutosEntre_data();
    void minutosEntre();
    void acertoRecusaDataInvalida();
};

// Each test starts at kAgora, connected, with the hooks pointing at the two atomics.
void TstRelogio::init() {
    reiniciaContexto();
    agoraFalso = kAgora.toMSecsSinceEpoch();
    conectado = true;
    defineRelogio([] { return QDateTime::fromMSecsSinceEpoch(agoraFalso.load()); });
    defineInternetDisponivel([] { return conectado.load(); });
}

// Empty functions remove the hooks installed by init and by AcertoGravado::instala before the
// context is reset.
void TstRelogio::cleanup() {
    defineRelogio({});
    defineInternetDisponivel({});
    defineAcertoRelogio({});
    reiniciaContexto();
}

// Each server: 0 answers, 1 silent, 2 not a usable server text.
void TstRelogio::obtemDataHoraInternet_data() {
    QTest::addColumn<int>("servidor1");
    QTest::addColumn<int>("servidor2");
    QTest::addColumn<int>("respondeu");  // 0 none, else the server whose time comes back
    QTest::addColumn<QStringList>("mensagens");
    const QString ok1 = QStringLiteral("Data/Hora retornada do servidor %S1: %T1");
    const QString ok2 = QStringLiteral("Data/Hora retornada do servidor %S2: %T2");
    const QString zero1 = QStringLiteral("ERRO!!! O SERVIDOR %S1 RETORNOU DATA/HORA = 0");
    const QString zero2 = QStringLiteral("ERRO!!! O SERVIDOR %S2 RETORNOU DATA/HORA = 0");
    // The second server is asked only when the first gives no time, as the request counts checked
    // below show.
    QTest::newRow("primeiro responde") << 0 << 0 << 1 << QStringList{ok1};
    QTest::newRow("primeiro calado, segundo responde") << 1 << 0 << 2 << QStringList{zero1, ok2};
    QTest::newRow("ambos calados") << 1 << 1 << 0 << QStringList{zero1, zero2};
    QTest::newRow("primeiro inválido")
        << 2 << 0 << 2
        << QStringList{QStringLiteral("Não foi possível retornar a data correta da internet do "
                                      "servidor %S1 - Mensagem de erro: Porta inválida no "
                                      "servidor %S1"),
                       ok2};
}

void TstRelogio::obtemDataHoraInternet() {
    QFETCH(int, servidor1);
    QFETCH(int, servidor2);
    QFETCH(int, respondeu);
    QFETCH(QStringList, mensagens);
    LogTeste log;
    QVERIFY(log.valido());
    RespondedorSNTP r1, r2;
    QVERIFY(r1.valido() && r2.valido());
    // The two servers answer 16 and 30 minutes ahead, so the time returned shows which one
    // answered.
    const QDateTime t1 = emMs(16 * 60000), t2 = emMs(30 * 60000);
    // An empty list of sends leaves that server silent.
    r1.defineEnvios(t1.toMSecsSinceEpoch(),
                    servidor1 == 0 ? QList{Envio::Legitima} : QList<Envio>{});
    r2.defineEnvios(t2.toMSecsSinceEpoch(),
                    servidor2 == 0 ? QList{Envio::Legitima} : QList<Envio>{});
    const QString s1 = servidor1 == 2 ? QStringLiteral("127.0.0.1:0") : r1.servidor();
    const QString s2 = r2.servidor();

    const QDateTime obtida = emissor::ObtemDataHoraInternet(s1, s2);

    const QDateTime esperada = respondeu == 1 ? t1 : respondeu == 2 ? t2 : QDateTime();
    QCOMPARE(obtida.isValid(), esperada.isValid());
    // Zero minutes apart allows for the network delay and for the sub-minute part.
    if (esperada.isValid()) QCOMPARE(MinutosEntre(obtida, esperada), 0);
    // r1 gets one request unless its address is invalid. r2 gets one only when r1 gave no time.
    QCOMPARE(r1.pedidos().size(), servidor1 == 2 ? 0 : 1);
    QCOMPARE(r2.pedidos().size(), servidor1 == 0 ? 0 : 1);
    QCOMPARE(log.mensagens(), expande(mensagens, {{"%S1", s1},
                                                  {"%S2", s2},
                                                  {"%T1", TextoDataHora(t1)},
                                                  {"%T2", TextoDataHora(t2)}}));
}

void TstRelogio::thread_data() {
    QTest::addColumn<bool>("conexao");
    QTest::addColumn<bool>("servidor2");
    QTest::addColumn<bool>("respondem");
    QTest::addColumn<qint64>("desvioMs");  // server time less now
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<int>("internet");  // 0 untouched, 1 the server's, 2 zero
    const QString exec = QStringLiteral("TDataHoraInternet.Execute");
    const QString ok = QStringLiteral("Data/Hora retornada do servidor %S1: %T");
    const QString errado = QStringLiteral("RELÓGIO ERRADO! Horário dos servidores na internet: %T");
    const qint64 m16 = 16 * 60000;
    // The client adds half the network delay (under a second), so a clock behind the servers
    // is planned a little further off to stay on its side of the line.
    QTest::newRow("sem conexão") << false << true << true << m16 << QStringList{} << 0;
    // With no second server the thread asks nothing: no log lines, and the internet time stays as
    // it was.
    QTest::newRow("sem servidor 2") << true << false << true << m16 << QStringList{} << 0;
    // 959000 ms is 15 min 59 s, within the tolerance, so there is no "RELÓGIO ERRADO" line.
    QTest::newRow("15 min 59 s atrasado")
        << true << true << true << qint64(959000) << QStringList{exec, ok} << 1;
    QTest::newRow("15 min 59 s adiantado")
        << true << true << true << qint64(-959000) << QStringList{exec, ok} << 1;
    // At 16 minutes either way the wrong-clock line is logged as well.
    QTest::newRow("16 min atrasado")
        << true << true << true << m16 << QStringList{exec, ok, errado} << 1;
    // -960800 ms: half the delay, under 500 ms, is added toward now, and the extra 800 ms keeps
    // the measured offset at 16 minutes or more.
    QTest::newRow("16 min adiantado")
        << true << true << true << -m16 - 800 << QStringList{exec, ok, errado} << 1;
    // Both servers silent: the internet time becomes invalid (2) rather than keeping the previous
    // one.
    QTest::newRow("ambos calados")
        << true << true << false << m16
        << QStringList{exec, QStringLiteral("ERRO!!! O SERVIDOR %S1 RETORNOU DATA/HORA = 0"),
                       QStringLiteral("ERRO!!! O SERVIDOR %S2 RETORNOU DATA/HORA = 0")}
        << 2;
}

void TstRelogio::thread() {
    QFETCH(bool, conexao);
    QFETCH(bool, servidor2);
    QFETCH(bool, respondem);
    QFETCH(qint64, desvioMs);
    QFETCH(QStringList, mensagens);
    QFETCH(int, internet);
    LogTeste log;
    QVERIFY(log.valido());
    RoteiroInstalado roteiro;
    RespondedorSNTP r1, r2;
    QVERIFY(r1.valido() && r2.valido());
    // The server time for the row. Both responders are planned with it, though only r1 may answer.
    const QDateTime servidor = emMs(desvioMs);
    r1.defineEnvios(servidor.toMSecsSinceEpoch(),
                    respondem ? QList{Envio::Legitima} : QList<Envio>{});
    r2.defineEnvios(servidor.toMSecsSinceEpoch(), {});
    conectado = conexao;
    ambiente().servidorDH1 = r1.servidor();
    ambiente().servidorDH2 = servidor2 ? r2.servidor() : QString();
    // An hour before now, so the untouched rows can show that nothing replaced it.
    const QDateTime anterior = emMs(-3600000);
    DefineDataHoraInternet(anterior);

    // The QPointer turns null once the thread object deletes itself. The wait allows up to 30 s.
    QPointer<TDataHoraInternet> t = IniciaDataHoraInternet();
    QVERIFY(t);
    QTRY_VERIFY_WITH_TIMEOUT(t.isNull(), 30000);  // it frees itself when done

    const QDateTime obtida = DataHoraInternet();
    if (internet == 0) QCOMPARE(obtida, anterior);
    if (internet == 1) QCOMPARE(MinutosEntre(obtida, servidor), 0);
    if (internet == 2) QVERIFY(!obtida.isValid());
    // r1 is asked exactly in the rows that log anything. With no connection or no second server it
    // is never asked.
    QCOMPARE(r1.pedidos().size(), mensagens.isEmpty() ? 0 : 1);
    QCOMPARE(log.mensagens(), expande(mensagens, {{"%S1", r1.servidor()},
                                                  {"%S2", r2.servidor()},
                                                  {"%T", TextoDataHora(servidor)}}));
    QVERIFY(roteiro->verificaSemPendencias());
}

// A program ending while the servers are silent stops the fetch: no server 2, and no
// "RETORNOU DATA/HORA = 0" for a server that was never given its time to answer.
void TstRelogio::encerraSemRegistrarFalha() {
    LogTeste log;
    QVERIFY(log.valido());
    RespondedorSNTP r1, r2;
    QVERIFY(r1.valido() && r2.valido());
    // Both servers stay silent, so the thread is still waiting on r1 when it is ended.
    r1.defineEnvios(kAgora.toMSecsSinceEpoch(), {});
    r2.defineEnvios(kAgora.toMSecsSinceEpoch(), {});
    ambiente().servidorDH1 = r1.servidor();
    ambiente().servidorDH2 = r2.servidor();
    QPointer<TDataHoraInternet> t = IniciaDataHoraInternet();
    QVERIFY(t);
    // Waits until r1 has its request, so the ending falls inside the wait for an answer.
    QTRY_COMPARE_WITH_TIMEOUT(r1.pedidos().size(), 1, 10000);
    EncerraDataHoraInternet();
    // EncerraDataHoraInternet returns only once the thread has finished. t is still set, because
    // the object has not been freed yet.
    QVERIFY(t->isFinished());
    QCOMPARE(r2.pedidos().size(), 0);
    QCOMPARE(log.mensagens(), QStringList{QStringLiteral("TDataHoraInternet.Execute")});
}

void TstRelogio::verificaRelogio_data() {
    QTest::addColumn<qint64>("inicialMs");  // internet time less now before the check
    QTest::addColumn<bool>("conexao");
    QTest::addColumn<QString>("semServidor");  // "1" or "2": that server is not set
    QTest::addColumn<qint64>("respostaMs");    // server time less now; kSemHora: silent
    QTest::addColumn<bool>("aceita");          // the system lets the clock be set
    QTest::addColumn<int>("restanteSeg");      // the clock's distance after being set
    QTest::addColumn<int>("internet");         // 0 as before, 1 the server's, 2 zero
    QTest::addColumn<bool>("acertou");         // the clock setter was called
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<bool>("aviso");

    const QString ok = QStringLiteral("Data/Hora retornada do servidor %S1: %T");
    const QString sincronizado = QStringLiteral("O relógio foi sincronizado.");
    const qint64 m16 = 16 * 60000, m20 = 20 * 60000;
    // 959999 ms, one millisecond short of 16 minutes, which MinutosEntre counts as 15.
    const qint64 quase16 = 15 * 60000 + 59999;
    const QStringList nada;
    // Nothing is asked while the known internet time is within the tolerance or missing.
    QTest::newRow("sem hora da internet")
        << kSemHora << true << "" << m20 << true << 0 << 0 << false << nada << false;
    QTest::newRow("15 min 59 s atrasado")
        << quase16 << true << "" << m20 << true << 0 << 0 << false << nada << false;
    QTest::newRow("15 min 59 s adiantado")
        << -quase16 << true << "" << m20 << true << 0 << 0 << false << nada << false;
    // Even 16 minutes off, a missing connection means nothing is asked and no message is logged.
    QTest::newRow("16 min, sem conexão")
        << m16 << false << "" << m20 << true << 0 << 0 << false << nada << false;
    // A missing first or second server stops the check just as a missing connection does.
    QTest::newRow("16 min, sem servidor 1")
        << m16 << true << "1" << m20 << true << 0 << 0 << false << nada << false;
    QTest::newRow("16 min, sem servidor 2")
        << m16 << true << "2" << m20 << true << 0 << 0 << false << nada << false;
    // The fresh time decides.
    QTest::newRow("nova hora dentro da tolerância")
        << m16 << true << "" << qint64(10 * 60000) << true << 0 << 1 << false << QStringList{ok}
        << false;
    // Silent servers leave the internet time invalid. The clock is not set and no box is shown.
    QTest::newRow("servidores calados")
        << m16 << true << "" << kSemHora << true << 0 << 2 << false
        << QStringList{QStringLiteral("ERRO!!! O SERVIDOR %S1 RETORNOU DATA/HORA = 0"),
                       QStringLiteral("ERRO!!! O SERVIDOR %S2 RETORNOU DATA/HORA = 0")}
        << false;
    // 20 minutes off: the clock is set to the server time and "sincronizado" is logged.
    QTest::newRow("acerta relógio atrasado") << m16 << true << "" << m20 << true << 0 << 1 << true
                                             << QStringList{ok, sincronizado} << false;
    QTest::newRow("acerta relógio adiantado") << -m16 << true << "" << -m20 << true << 0 << 1
                                              << true << QStringList{ok, sincronizado} << false;
    // The setter refuses, so the clock stays at kAgora. That is the %A of the box, which the
    // operator must answer.
    QTest::newRow("sem direito de acertar o relógio")
        << m16 << true << "" << m20 << false << 0 << 1 << true
        << QStringList{ok, QStringLiteral("Não foi possível sincronizar o relógio."),
                       QStringLiteral(
                           "Erro ao acertar o relógio do sistema: Operation not permitted")}
        << true;
    // Still 60 s off after setting is a whole minute, and brings the box.
    QTest::newRow("acertado, ainda 1 min fora") << m16 << true << "" << m20 << true << 60 << 1
                                                << true << QStringList{ok, sincronizado} << true;
    // At 59 s MinutosEntre gives 0, so the clock counts as set and no box appears.
    QTest::newRow("acertado, 59 s fora") << m16 << true << "" << m20 << true << 59 << 1 << true
                                         << QStringList{ok, sincronizado} << false;
}

void TstRelogio::verificaRelogio() {
    QFETCH(qint64, inicialMs);
    QFETCH(bool, conexao);
    QFETCH(QString, semServidor);
    QFETCH(qint64, respostaMs);
    QFETCH(bool, aceita);
    QFETCH(int, restanteSeg);
    QFETCH(int, internet);
    QFETCH(bool, acertou);
    QFETCH(QStringList, mensagens);
    QFETCH(bool, aviso);
    LogTeste log;
    QVERIFY(log.valido());
    RoteiroInstalado roteiro;
    // The script answers the expected box with mrOk. Without this, the box would be left pending.
    if (aviso) roteiro->espera(mrOk);
    RespondedorSNTP r1, r2;
    QVERIFY(r1.valido() && r2.valido());
    // Silent rows still need a valid time for %T, so they use kAgora.
    const QDateTime servidor = emMs(respostaMs == kSemHora ? 0 : respostaMs);
    const QList<Envio> envios =
        respostaMs == kSemHora ? QList<Envio>{} : QList<Envio>{Envio::Legitima};
    r1.defineEnvios(servidor.toMSecsSinceEpoch(), envios);
    r2.defineEnvios(servidor.toMSecsSinceEpoch(), {});
    conectado = conexao;
    ambiente().servidorDH1 = semServidor == QLatin1String("1") ? QString() : r1.servidor();
    ambiente().servidorDH2 = semServidor == QLatin1String("2") ? QString() : r2.servidor();
    const QDateTime inicial = inicialMs == kSemHora ? QDateTime() : emMs(inicialMs);
    DefineDataHoraInternet(inicial);
    // Holds the row's choices, with no calls recorded yet. It stays alive for the whole test, as
    // instala requires.
    AcertoGravado acerto{aceita, restanteSeg, {}};
    acerto.instala();

    VerificaRelogio();

    const QDateTime final = DataHoraInternet();
    if (internet == 0) QCOMPARE(final, inicial);
    if (internet == 1) QCOMPARE(MinutosEntre(final, servidor), 0);
    if (internet == 2) QVERIFY(!final.isValid());
    QCOMPARE(acerto.chamadas.size(), acertou ? 1 : 0);
    // The setter receives exactly the internet time that was stored.
    if (acertou) QCOMPARE(acerto.chamadas.first(), final);
    // r1 is asked only when the check went to the network (results 1 and 2).
    QCOMPARE(r1.pedidos().size(), internet == 0 ? 0 : 1);

    // The clock after the attempt: the server time less restanteSeg when the setter accepted,
    // kAgora when it refused.
    const QDateTime relogio = aceita ? servidor.addSecs(-restanteSeg) : kAgora;
    const QMap<QString, QString> valores{{"%S1", r1.servidor()},
                                         {"%S2", r2.servidor()},
                                         {"%T", TextoDataHora(servidor)},
                                         {"%A", TextoDataHora(relogio)}};
    QCOMPARE(log.mensagens(), expande(mensagens, valores));
    const QList<CaixaMensagem> caixas = roteiro->caixas();
    QCOMPARE(caixas.size(), aviso ? 1 : 0);
    if (aviso) QCOMPARE(caixas.first().texto, expande({kAviso}, valores).first());
    QVERIFY(roteiro->verificaSemPendencias());
}

// Whole minutes of the absolute difference, truncated: 59999 ms gives 0 and 959999 ms gives 15, on
// either side.
void TstRelogio::minutosEntre_data() {
    QTest::addColumn<qint64>("diferencaMs");
    QTest::addColumn<qint64>("minutos");
    QTest::newRow("zero") << qint64(0) << qint64(0);
    QTest::newRow("59 s") << qint64(59999) << qint64(0);
    QTest::newRow("1 min") << qint64(60000) << qint64(1);
    QTest::newRow("15 min 59 s") << qint64(959999) << qint64(15);
    QTest::newRow("-15 min 59 s") << qint64(-959999) << qint64(15);
    QTest::newRow("16 min") << qint64(960000) << qint64(16);
    QTest::newRow("-16 min") << qint64(-960000) << qint64(16);
}

void TstRelogio::minutosEntre() {
    QFETCH(qint64, diferencaMs);
    QFETCH(qint64, minutos);
    // Swapping the arguments must give the same count.
    QCOMPARE(MinutosEntre(kAgora, kAgora.addMSecs(diferencaMs)), minutos);
    QCOMPARE(MinutosEntre(kAgora.addMSecs(diferencaMs), kAgora), minutos);
}

// An invalid time is refused with an error text before the installed setter is ever called.
void TstRelogio::acertoRecusaDataInvalida() {
    AcertoGravado acerto;
    acerto.instala();
    const Resultado<void> acertado = DefineRelogioSistema(QDateTime());
    QVERIFY(!acertado);
    QVERIFY(!acertado.erro().isEmpty());
    QVERIFY(acerto.chamadas.isEmpty());
}

QTEST_GUILESS_MAIN(TstRelogio)
#include "tst_relogio.moc"
