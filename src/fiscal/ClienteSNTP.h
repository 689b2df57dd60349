#pragma once
// A small SNTP client (one request, one accepted answer). Only a well-formed server answer
// to our own request counts: the clock may be set from it, so anything else that arrives on
// the socket is ignored until the time-out.
#include "platform/Resultado.h"

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QString>
#include <optional>

namespace emissor {

constexpr quint16 kPortaSNTP = 123;
constexpr int kTempoLimiteSNTPMs = 1500;
constexpr int kTamanhoPacoteSNTP = 48;

// The fields of an accepted answer (NTP timestamps: seconds since 1900 << 32 | fraction).
struct RespostaServidorSNTP {
    int estrato = 0;
    quint64 recebimento = 0;  // when the server got our request
    quint64 transmissao = 0;  // when the server sent this answer
};

// The request: version 4, client mode, our transmit timestamp, everything else zero.
QByteArray MontaPedidoSNTP(quint64 carimboTransmissao);
// The answer when `dados` is a valid server answer to the request sent with `carimboEnviado`;
// otherwise the reason.
Resultado<RespostaServidorSNTP> LeRespostaSNTP(const QByteArray& dados, quint64 carimboEnviado);
// An NTP timestamp as milliseconds since 1970 UTC (seconds below 2^31 belong to the era
// that starts in 2036).
qint64 CarimboNTPParaMs(quint64 carimbo);
quint64 MsParaCarimboNTP(qint64 msDesde1970);

// A server as written in the settings: "host", "host:porta", "[ipv6]:porta" or a bare IPv6
// address. `erro` is set when the text is not a usable server.
struct EnderecoServidor {
    QString host;
    quint16 porta = kPortaSNTP;
    QString erro;
};
EnderecoServidor SeparaServidor(const QString& texto);

struct ResultadoSNTP {
    QDateTime dataHora;  // local time; invalid when no acceptable answer came in time
    QString erro;        // set when the request could not be made (unknown host, socket)
};

class ClienteSNTP {
public:
    explicit ClienteSNTP(int tempoLimiteMs = kTempoLimiteSNTPMs) : m_tempoLimiteMs(tempoLimiteMs) {}

    // Asks `host` (name or address) once and waits for an acceptable answer. The time is the
    // server's transmit time plus half the network delay. Blocks the calling thread; stops
    // early when the thread is asked to stop.
    ResultadoSNTP consulta(const QString& host, quint16 porta = kPortaSNTP) const;

private:
    int m_tempoLimiteMs;
};

}  // namespace emissor
