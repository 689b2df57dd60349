/*
 * Asks one SNTP server for the time over UDP and turns the first acceptable answer into a
 * corrected clock reading. consulta resolves the host, binds a socket of the same address family,
 * sends a 48-byte request carrying a random transmit stamp and times the round trip.
 * esperaResposta keeps only datagrams from that address and port that LeRespostaSNTP accepts: a
 * valid header and our stamp echoed back. horaCorrigida then adds half the network delay to the
 * server's transmit time. The two converters map NTP timestamps to and from milliseconds since
 * 1970 across the 2036 era boundary.
 */
#include "fiscal/ClienteSNTP.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QThread>
#include <QUdpSocket>
#include <QtEndian>
#include <algorithm>

namespace emissor {
namespace {

// Offset between the NTP epoch (1900) and the Unix epoch (1970), in seconds.
constexpr qint64 kSegundos1900a1970 = 2208988800LL;
// Seconds in one NTP era, 2^32; the 32-bit seconds field wraps after that.
constexpr qint64 kEra = 0x100000000LL;
constexpr int kModoCliente = 3;
constexpr int kModoServidor = 4;
constexpr int kVersao = 4;
constexpr int kSemSincronismo = 3;   // leap indicator "clock not synchronised"
constexpr int kFatiaEsperaMs = 100;  // how often a waiting thread looks for a stop request

// Big-endian (network order) read of 8 bytes; callers use offsets 24, 32 and 40 only after the
// 48-byte length check.
quint64 le64(const QByteArray& dados, int pos) {
    return qFromBigEndian<quint64>(dados.constData() + pos);
}

// Header checks: length, leap indicator, version, mode and stratum.
Resultado<void> cabecalhoValido(const QByteArray& dados) {
    if (dados.size() < kTamanhoPacoteSNTP)
        return Falha{QStringLiteral("pacote curto (%1 bytes)").arg(dados.size())};
    // First byte: leap indicator in the top 2 bits, version in the next 3, mode in the low 3. For
    // example 0x24 = 00 100 100 gives leap 0, version 4 and mode 4 (server).
    const auto b0 = static_cast<quint8>(dados.at(0));
    const int salto = b0 >> 6;
    const int versao = (b0 >> 3) & 7;
    const int modo = b0 & 7;
    const int estrato = static_cast<quint8>(dados.at(1));
    if (modo != kModoServidor) return Falha{QStringLiteral("modo %1").arg(modo)};
    if (versao != 3 && versao != 4) return Falha{QStringLiteral("versão %1").arg(versao)};
    if (salto == kSemSincronismo) return Falha{QStringLiteral("servidor não sincronizado")};
    // Stratum 0 is the standard's kiss-o'-death or unspecified value and 16 means unsynchronised,
    // so neither gives a usable time.
    if (estrato < 1 || estrato > 15) return Falha{QStringLiteral("estrato %1").arg(estrato)};
    return {};
}

// Zero is redrawn because an answer with an all-zero originate field would otherwise pass the echo
// check in LeRespostaSNTP.
quint64 novoCarimbo() {
    quint64 c = 0;
    while (c == 0) c = QRandomGenerator::system()->generate64();
    return c;
}

// A literal address as it is; a name through the resolver, IPv4 preferred.
Resultado<QHostAddress> resolve(const QString& host) {
    // A QHostAddress built from text is null unless the text is a literal address, so only names
    // go to the blocking resolver.
    const QHostAddress literal(host);
    if (!literal.isNull()) return literal;
    const QHostInfo info = QHostInfo::fromName(host);
    const auto enderecos = info.addresses();
    for (const QHostAddress& a : enderecos)
        if (a.protocol() == QAbstractSocket::IPv4Protocol) return a;
    // No IPv4 address found: the first address (IPv6) is used, and consulta binds an IPv6 socket
    // for it.
    if (!enderecos.isEmpty()) return enderecos.first();
    return Falha{QStringLiteral("Servidor %1 não encontrado: %2").arg(host, info.errorString())};
}

EnderecoServidor invalido(EnderecoServidor e, const QString& erro) {
    e.erro = erro;
    return e;
}

bool paraDeEsperar() { return QThread::currentThread()->isInterruptionRequested(); }

// Reads what arrives until an acceptable answer from the server asked, the time-out or a
// stop request; anything else is dropped.
std::optional<RespostaServidorSNTP> esperaResposta(QUdpSocket& soquete, const QHostAddress& destino,
                                                   quint16 porta, quint64 carimbo,
                                                   int tempoLimiteMs) {
    const QDeadlineTimer prazo(tempoLimiteMs);
    while (!prazo.hasExpired() && !paraDeEsperar()) {
        // Each wait lasts at most 100 ms so a stop request is seen promptly. With 250 ms left it
        // waits 100; with 40 left it waits 40.
        const int fatia = int(std::min<qint64>(kFatiaEsperaMs, prazo.remainingTime()));
        if (!soquete.hasPendingDatagrams() && !soquete.waitForReadyRead(fatia)) continue;
        while (soquete.hasPendingDatagrams()) {
            const QNetworkDatagram d = soquete.receiveDatagram();
            // TolerantConversion lets an IPv4-mapped IPv6 sender match an IPv4 destination.
            const bool doServidor =
                d.senderPort() == porta &&
                d.senderAddress().isEqual(destino, QHostAddress::TolerantConversion);
            if (!doServidor) continue;
            // A rejected datagram from the right sender is dropped too, and the wait goes on until
            // the deadline.
            if (auto resposta = LeRespostaSNTP(d.data(), carimbo)) return *resposta;
        }
    }
    return std::nullopt;
}

// Server transmit time plus half the network delay (the round trip less the server's own
// processing time, when the server says it sensibly).
QDateTime horaCorrigida(const RespostaServidorSNTP& r, qint64 idaEVoltaMs) {
    const qint64 envio = CarimboNTPParaMs(r.transmissao);
    qint64 processamento = 0;
    // A receive stamp of zero means the server gave none, so the whole round trip counts as delay.
    if (r.recebimento != 0) {
        const qint64 p = envio - CarimboNTPParaMs(r.recebimento);
        // A processing time outside 0..round trip is ignored. Example: transmit 10000 ms, receive
        // 9990, round trip 60 gives processing 10, so the result is 10000 + (60 - 10) / 2 = 10025.
        if (p >= 0 && p <= idaEVoltaMs) processamento = p;
    }
    return QDateTime::fromMSecsSinceEpoch(envio + (idaEVoltaMs - processamento) / 2);
}

}  // namespace

QByteArray MontaPedidoSNTP(quint64 carimboTransmissao) {
    QByteArray p(kTamanhoPacoteSNTP, '\0');
    // (4 << 3) | 3 = 0x23: leap indicator 0, version 4, client mode.
    p[0] = static_cast<char>((kVersao << 3) | kModoCliente);
    // Offset 40 is the transmit timestamp; the server copies it into its originate field at offset
    // 24, which LeRespostaSNTP compares.
    qToBigEndian<quint64>(carimboTransmissao, p.data() + 40);
    return p;
}

Resultado<RespostaServidorSNTP> LeRespostaSNTP(const QByteArray& dados, quint64 carimboEnviado) {
    const Resultado<void> cabecalho = cabecalhoValido(dados);
    if (!cabecalho) return Falha{cabecalho.erro()};
    if (le64(dados, 24) != carimboEnviado)
        return Falha{QStringLiteral("não responde ao nosso pedido")};
    RespostaServidorSNTP r;
    r.estrato = static_cast<quint8>(dados.at(1));
    r.recebimento = le64(dados, 32);
    r.transmissao = le64(dados, 40);
    if (r.transmissao == 0) return Falha{QStringLiteral("sem hora de transmissão")};
    return r;
}

qint64 CarimboNTPParaMs(quint64 carimbo) {
    qint64 segundos = static_cast<qint64>(carimbo >> 32);
    // Seconds from 2^31 upward stay in era 0 (1968 to 2036); lower values move into the next era.
    if (segundos < 0x80000000LL) segundos += kEra;
    const quint64 fracao = carimbo & 0xFFFFFFFFULL;
    // fracao * 1000 stays below 2^42, so it cannot overflow. Example: a fraction of 0x80000000
    // gives (0x80000000 * 1000) >> 32 = 500 ms.
    return (segundos - kSegundos1900a1970) * 1000 + static_cast<qint64>((fracao * 1000) >> 32);
}

quint64 MsParaCarimboNTP(qint64 msDesde1970) {
    const qint64 segundos = msDesde1970 / 1000 + kSegundos1900a1970;
    // Example: 1500 ms gives 1 + kSegundos1900a1970 seconds and a fraction of (500 << 32) / 1000 =
    // 0x80000000.
    const quint64 fracao = (static_cast<quint64>(msDesde1970 % 1000) << 32) / 1000;
    // The modulo wraps seconds after 2036 into era 0, the inverse of the era rule in
    // CarimboNTPParaMs.
    return (static_cast<quint64>(segundos % kEra) << 32) | fracao;
}

EnderecoServidor SeparaServidor(const QString& texto) {
    EnderecoServidor e;
    const QString t = texto.trimmed();
    std::optional<QString> porta;
    // Example: "[::1]:123" gives host "::1" and port "123". "[::1]x" or a missing ']' is rejected.
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype fim = t.indexOf(QLatin1Char(']'));
        const QString resto = fim < 0 ? QString() : t.mid(fim + 1);
        if (fim < 0 || (!resto.isEmpty() && !resto.startsWith(QLatin1Char(':'))))
            return invalido(e, QStringLiteral("Endereço de servidor inválido: ") + texto);
        e.host = t.mid(1, fim - 1);
        if (!resto.isEmpty()) porta = resto.mid(1);
    } else if (t.count(QLatin1Char(':')) == 1) {
        e.host = t.section(QLatin1Char(':'), 0, 0);
        porta = t.section(QLatin1Char(':'), 1);
    } else {
        e.host = t;  // a name, an IPv4 address or a bare IPv6 address
    }
    if (e.host.isEmpty())
        return invalido(e, QStringLiteral("Endereço de servidor inválido: ") + texto);
    if (porta) {
        bool ok = false;
        const uint n = porta->toUInt(&ok);
        // An empty port, as in "host:", fails toUInt, and 0 is refused as well.
        if (!ok || n < 1 || n > 65535)
            return invalido(e, QStringLiteral("Porta inválida no servidor ") + texto);
        e.porta = static_cast<quint16>(n);
    }
    return e;
}

// erro is set only when resolving, binding or sending fails. With no acceptable answer both fields
// stay empty, and dataHora is invalid.
ResultadoSNTP ClienteSNTP::consulta(const QString& host, quint16 porta) const {
    ResultadoSNTP r;
    const Resultado<QHostAddress> resolvido = resolve(host);
    if (!resolvido) {
        r.erro = resolvido.erro();
        return r;
    }
    const QHostAddress& destino = *resolvido;

    QUdpSocket soquete;
    const bool v6 = destino.protocol() == QAbstractSocket::IPv6Protocol;
    // Port 0 lets the system choose a free local port.
    if (!soquete.bind(v6 ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4, 0)) {
        r.erro = soquete.errorString();
        return r;
    }
    const quint64 carimbo = novoCarimbo();
    QElapsedTimer idaEVolta;
    // The timer starts before the send so that the measured round trip covers the whole exchange.
    idaEVolta.start();
    if (soquete.writeDatagram(MontaPedidoSNTP(carimbo), destino, porta) != kTamanhoPacoteSNTP) {
        r.erro = soquete.errorString();
        return r;
    }
    if (const auto resposta = esperaResposta(soquete, destino, porta, carimbo, m_tempoLimiteMs))
        r.dataHora = horaCorrigida(*resposta, idaEVolta.elapsed());
    return r;
}

}  // namespace emissor
