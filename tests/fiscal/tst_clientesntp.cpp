// The SNTP client: the request it sends, timestamp conversion, server texts, and which
// answers it accepts from a time server on loopback.
#include "fiscal/ClienteSNTP.h"
#include "fiscal/RespondedorSNTP.h"

#include <QTest>

using namespace emissor;
using namespace emissor::teste;

Q_DECLARE_METATYPE(emissor::teste::Envio)

namespace {

// A planned server time on a whole second, far from the test machine's own clock.
const qint64 kHoraServidorMs =
    QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9), Qt::UTC).toMSecsSinceEpoch();
// Forged answers alone end in the time-out; a short one keeps those rows quick.
constexpr int kTempoCurtoMs = 300;

}  // namespace

class TstClienteSNTP : public QObject {
    Q_OBJECT
private slots:
    void pedido();
    void conversao_data();
    void conversao();
    void separaServidor_data();
    void separaServidor();
    void respostaLegitima_data();
    void respostaLegitima();
    void carimbosUnicos();
    void respostaForjada_data();
    void respostaForjada();
    void servidorCalado();
    void servidorInexistente();
};

// Checks the request layout: exactly 48 bytes, a fixed first byte, and the caller's timestamp
// big-endian at offset 40 with every byte between left at zero, so the request carries nothing but
// that one timestamp.
void TstClienteSNTP::pedido() {
    const quint64 carimbo = 0x0123456789ABCDEFULL;
    const QByteArray p = MontaPedidoSNTP(carimbo);
    QCOMPARE(p.size(), 48);
    QCOMPARE(quint8(p.at(0)), quint8(0x23));  // leap 0, version 4, mode 3
    QCOMPARE(qFromBigEndian<quint64>(p.constData() + 40), carimbo);
    QCOMPARE(p.mid(1, 39), QByteArray(39, '\0'));
}

void TstClienteSNTP::conversao_data() {
    QTest::addColumn<quint64>("carimbo");
    QTest::addColumn<QDateTime>("utc");
    // Builds a 64-bit NTP timestamp with whole seconds in the high 32 bits and the binary fraction
    // of a second in the low 32.
    const auto ntp = [](quint64 s, quint64 fracao) { return (s << 32) | fracao; };
    // 2208988800 is the seconds from the NTP epoch to the Unix epoch, so this row must convert to
    // zero milliseconds.
    QTest::newRow("início de 1970")
        << ntp(2208988800ULL, 0) << QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC);
    // A fraction of 0x80000000 is half of 2^32, so it must read as 500 ms, and 500 ms must convert
    // back to exactly 0x80000000.
    QTest::newRow("meio segundo") << ntp(3943598400ULL, 0x80000000ULL)
                                  << QDateTime(QDate(2024, 12, 19), QTime(12, 0, 0, 500), Qt::UTC);
    // The largest 32-bit seconds value is the last second that reads in era 0.
    QTest::newRow("último segundo da era 0")
        << ntp(0xFFFFFFFFULL, 0) << QDateTime(QDate(2036, 2, 7), QTime(6, 28, 15), Qt::UTC);
    // A zero seconds field is taken as the start of era 1, one second after the previous row, not
    // as the NTP epoch itself, so the conversion has to pick the era from the value.
    QTest::newRow("início da era 1")
        << ntp(0, 0) << QDateTime(QDate(2036, 2, 7), QTime(6, 28, 16), Qt::UTC);
    // 4417977600 − 4294967296 = 123010304 seconds: the full count past the NTP epoch with one era
    // removed, as the 32-bit field holds it after the wrap.
    QTest::newRow("2040, era 1") << ntp(4417977600ULL - 4294967296ULL, 0)
                                 << QDateTime(QDate(2040, 1, 1), QTime(0, 0), Qt::UTC);
}

// Each row is checked in both directions, so the timestamp and the instant must map onto each
// other exactly, with no rounding of the fraction.
void TstClienteSNTP::conversao() {
    QFETCH(quint64, carimbo);
    QFETCH(QDateTime, utc);
    QCOMPARE(CarimboNTPParaMs(carimbo), utc.toMSecsSinceEpoch());
    QCOMPARE(MsParaCarimboNTP(utc.toMSecsSinceEpoch()), carimbo);
}

// A host without a port gets 123. A bare IPv6 address with several colons is taken whole as the
// host, so a port can follow only a bracketed address. In invalid rows the host and port columns
// are never read.
void TstClienteSNTP::separaServidor_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("porta");
    QTest::addColumn<bool>("valido");
    QTest::newRow("nome") << "a.ntp.br"
                          << "a.ntp.br" << 123 << true;
    QTest::newRow("espaços") << "  a.ntp.br "
                             << "a.ntp.br" << 123 << true;
    QTest::newRow("IPv4 com porta") << "127.0.0.1:1234"
                                    << "127.0.0.1" << 1234 << true;
    QTest::newRow("IPv6 nu") << "2001:db8::1"
                             << "2001:db8::1" << 123 << true;
    QTest::newRow("IPv6 entre colchetes") << "[::1]"
                                          << "::1" << 123 << true;
    QTest::newRow("IPv6 com porta") << "[::1]:5"
                                    << "::1" << 5 << true;
    QTest::newRow("vazio") << ""
                           << "" << 123 << false;
    QTest::newRow("porta zero") << "a.ntp.br:0"
                                << "" << 0 << false;
    QTest::newRow("porta grande") << "a.ntp.br:65536"
                                  << "" << 0 << false;
    QTest::newRow("porta com letras") << "a.ntp.br:ntp"
                                      << "" << 0 << false;
    QTest::newRow("porta vazia") << "a.ntp.br:"
                                 << "" << 0 << false;
    QTest::newRow("sem host") << ":123"
                              << "" << 0 << false;
    QTest::newRow("colchete aberto") << "[::1"
                                     << "" << 0 << false;
    QTest::newRow("lixo após colchete") << "[::1]x"
                                        << "" << 0 << false;
}

void TstClienteSNTP::separaServidor() {
    QFETCH(QString, texto);
    QFETCH(QString, host);
    QFETCH(int, porta);
    QFETCH(bool, valido);
    // A valid text has an empty error. An invalid one must name the offending text in its error,
    // and its host and port go unchecked.
    const EnderecoServidor e = SeparaServidor(texto);
    QCOMPARE(e.erro.isEmpty(), valido);
    if (!valido) {
        QVERIFY(e.erro.contains(texto));
        return;
    }
    QCOMPARE(e.host, host);
    QCOMPARE(int(e.porta), porta);
}

void TstClienteSNTP::respostaLegitima_data() {
    QTest::addColumn<QString>("host");
    QTest::newRow("endereço") << "127.0.0.1";
    QTest::newRow("nome") << "localhost";
}

// The responder listens on loopback, and both a numeric address and a name that must be resolved
// are tried.
void TstClienteSNTP::respostaLegitima() {
    QFETCH(QString, host);
    RespondedorSNTP servidor;
    QVERIFY(servidor.valido());
    servidor.defineEnvios(kHoraServidorMs, {Envio::Legitima});

    const ResultadoSNTP r = ClienteSNTP().consulta(host, servidor.porta());
    QCOMPARE(r.erro, QString());
    QVERIFY(r.dataHora.isValid());
    // The accepted time is handed back in local time, not in UTC.
    QCOMPARE(r.dataHora.timeSpec(), Qt::LocalTime);
    // Transmit time plus half a delay no longer than the wait.
    const qint64 ms = r.dataHora.toMSecsSinceEpoch();
    QVERIFY2(ms >= kHoraServidorMs && ms <= kHoraServidorMs + kTempoLimiteSNTPMs / 2,
             qPrintable(r.dataHora.toUTC().toString(Qt::ISODateWithMs)));

    // The responder records every packet it receives: here exactly one request of the same size
    // and first byte that pedido checks.
    const QList<QByteArray> pedidos = servidor.pedidos();
    QCOMPARE(pedidos.size(), 1);
    QCOMPARE(pedidos.at(0).size(), 48);
    QCOMPARE(quint8(pedidos.at(0).at(0)), quint8(0x23));
}

// Two clients in turn must each put a nonzero transmit timestamp in their request, and the two
// must differ. The echo of this timestamp is what lets the client tell its own answer from others,
// as the no-echo row of respostaForjada shows.
void TstClienteSNTP::carimbosUnicos() {
    RespondedorSNTP servidor;
    QVERIFY(servidor.valido());
    servidor.defineEnvios(kHoraServidorMs, {Envio::Legitima});
    QVERIFY(
        ClienteSNTP().consulta(QStringLiteral("127.0.0.1"), servidor.porta()).dataHora.isValid());
    QVERIFY(
        ClienteSNTP().consulta(QStringLiteral("127.0.0.1"), servidor.porta()).dataHora.isValid());
    const QList<QByteArray> pedidos = servidor.pedidos();
    QCOMPARE(pedidos.size(), 2);
    const quint64 a = qFromBigEndian<quint64>(pedidos.at(0).constData() + 40);
    const quint64 b = qFromBigEndian<quint64>(pedidos.at(1).constData() + 40);
    QVERIFY(a != 0 && b != 0);
    QVERIFY(a != b);
}

// Each forged answer alone gives no time; followed by the genuine one, the genuine time wins
// (the forged one carries a time a year off, so accepting it would show).
void TstClienteSNTP::respostaForjada_data() {
    QTest::addColumn<Envio>("forjada");
    QTest::addColumn<bool>("seguidaDaLegitima");
    const QList<std::pair<const char*, Envio>> forjadas = {
        {"modo cliente", Envio::ModoCliente},
        {"modo broadcast", Envio::ModoBroadcast},
        {"versão 2", Envio::Versao2},
        {"sem eco do carimbo", Envio::SemEco},
        {"estrato 0 (kiss of death)", Envio::Estrato0},
        {"estrato 16", Envio::Estrato16},
        {"salto 3 (sem sincronismo)", Envio::Salto3},
        {"pacote curto", Envio::PacoteCurto},
        {"transmissão zero", Envio::TransmissaoZero},
        {"outra porta", Envio::OutraPorta},
        {"outro endereço", Envio::OutroEndereco},
    };
    // Each forged answer yields two rows: alone, where nothing may be accepted, and followed by a
    // genuine answer, which must then be accepted.
    for (const auto& [nome, envio] : forjadas) {
        QTest::addRow("%s, sozinha", nome) << envio << false;
        QTest::addRow("%s, depois a legítima", nome) << envio << true;
    }
}

void TstClienteSNTP::respostaForjada() {
    QFETCH(Envio, forjada);
    QFETCH(bool, seguidaDaLegitima);
    RespondedorSNTP servidor;
    QVERIFY(servidor.valido());
    QList<Envio> envios{forjada};
    if (seguidaDaLegitima) envios << Envio::Legitima;
    servidor.defineEnvios(kHoraServidorMs, envios);

    // Rows with only a forged answer can end only when the wait runs out, so they use the short
    // wait. Rows that get the genuine answer keep the normal limit.
    const ClienteSNTP cliente(seguidaDaLegitima ? kTempoLimiteSNTPMs : kTempoCurtoMs);
    const ResultadoSNTP r = cliente.consulta(QStringLiteral("127.0.0.1"), servidor.porta());
    // A rejected or missing answer is not an error: the error stays empty and only the time is
    // missing.
    QCOMPARE(r.erro, QString());
    // After a forged answer the client keeps waiting on the same request and does not send
    // another.
    QCOMPARE(servidor.pedidos().size(), 1);
    if (!seguidaDaLegitima) {
        QVERIFY2(!r.dataHora.isValid(), qPrintable(r.dataHora.toString(Qt::ISODate)));
        return;
    }
    QVERIFY(r.dataHora.isValid());
    const qint64 ms = r.dataHora.toMSecsSinceEpoch();
    QVERIFY2(ms >= kHoraServidorMs && ms <= kHoraServidorMs + kTempoLimiteSNTPMs / 2,
             qPrintable(r.dataHora.toUTC().toString(Qt::ISODateWithMs)));
}

// An empty list makes the responder read the request and answer nothing. The client waits out the
// default limit and returns no time, no error and one request.
void TstClienteSNTP::servidorCalado() {
    RespondedorSNTP servidor;
    QVERIFY(servidor.valido());
    servidor.defineEnvios(kHoraServidorMs, {});
    const ResultadoSNTP r = ClienteSNTP().consulta(QStringLiteral("127.0.0.1"), servidor.porta());
    QCOMPARE(r.erro, QString());
    QVERIFY(!r.dataHora.isValid());
    QCOMPARE(servidor.pedidos().size(), 1);
}

void TstClienteSNTP::servidorInexistente() {
    // The .invalid top-level domain is reserved never to resolve, and no port is passed, so the
    // default is used. Failed resolution, unlike silence, does fill the error, which starts with a
    // fixed text naming the server.
    const ResultadoSNTP r = ClienteSNTP().consulta(QStringLiteral("servidor-de-hora.invalid"));
    QVERIFY(!r.dataHora.isValid());
    QVERIFY2(
        r.erro.startsWith(QStringLiteral("Servidor servidor-de-hora.invalid não encontrado: ")),
        qPrintable(r.erro));
}

// Runs every private slot as a test inside a QCoreApplication without a GUI. The moc include is
// needed because the Q_OBJECT class lives in this source file.
QTEST_GUILESS_MAIN(TstClienteSNTP)
#include "tst_clientesntp.moc"
