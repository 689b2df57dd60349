#pragma once
// A time server on loopback for the tests: answers each request with the packets it was told
// to send (a genuine answer and any kind of forged one), and records the requests it got.
// It runs on its own thread because the client under test blocks while it waits.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtEndian>
#include <atomic>
#include <future>
#include <thread>

namespace emissor::teste {

enum class Envio {
    Legitima,       // a well-formed answer to the request, at the planned time
    ModoCliente,    // mode 3 instead of 4
    ModoBroadcast,  // mode 5
    Versao2,
    SemEco,    // originate timestamp not our transmit timestamp
    Estrato0,  // "kiss of death"
    Estrato16,
    Salto3,       // leap indicator: not synchronised
    PacoteCurto,  // 47 bytes
    TransmissaoZero,
    OutraPorta,     // a genuine-looking answer from another port of the same address
    OutroEndereco,  // a genuine-looking answer from 127.0.0.2
};

// The time a forged answer carries, so that accepting one shows in the result.
constexpr qint64 kDesvioFalsoMs = 400LL * 24 * 3600 * 1000;

// An NTP timestamp written here independently of the client's own conversion.
inline quint64 carimboNTP(qint64 msDesde1970) {
    const quint64 segundos = quint64(msDesde1970 / 1000) + 2208988800ULL;
    const quint64 fracao = (quint64(msDesde1970 % 1000) << 32) / 1000;
    return (segundos << 32) | fracao;
}

inline QByteArray montaResposta(const QByteArray& pedido, qint64 horaMs, Envio envio) {
    const bool falsa = envio != Envio::Legitima;
    int salto = 0, versao = 4, modo = 4, estrato = 2;
    if (envio == Envio::ModoCliente) modo = 3;
    if (envio == Envio::ModoBroadcast) modo = 5;
    if (envio == Envio::Versao2) versao = 2;
    if (envio == Envio::Estrato0) estrato = 0;
    if (envio == Envio::Estrato16) estrato = 16;
    if (envio == Envio::Salto3) salto = 3;
    QByteArray r(48, '\0');
    r[0] = char((salto << 6) | (versao << 3) | modo);
    r[1] = char(estrato);
    quint64 eco = pedido.size() >= 48 ? qFromBigEndian<quint64>(pedido.constData() + 40) : 0;
    if (envio == Envio::SemEco) eco ^= 1;
    const quint64 hora = carimboNTP(horaMs + (falsa ? kDesvioFalsoMs : 0));
    qToBigEndian<quint64>(eco, r.data() + 24);
    qToBigEndian<quint64>(hora, r.data() + 32);
    qToBigEndian<quint64>(envio == Envio::TransmissaoZero ? 0 : hora, r.data() + 40);
    if (envio == Envio::PacoteCurto) r.chop(1);
    return r;
}

class RespondedorSNTP {
public:
    RespondedorSNTP() {
        std::promise<quint16> pronto;
        auto futuro = pronto.get_future();
        m_thread = std::thread([this, &pronto] { executa(pronto); });
        m_porta = futuro.get();
    }
    ~RespondedorSNTP() {
        m_parar = true;
        m_thread.join();
    }
    RespondedorSNTP(const RespondedorSNTP&) = delete;
    RespondedorSNTP& operator=(const RespondedorSNTP&) = delete;

    // False when a socket could not be bound: the test must fail, not skip.
    bool valido() const { return m_porta != 0 && m_outrosValidos; }
    quint16 porta() const { return m_porta; }
    QString servidor() const { return QStringLiteral("127.0.0.1:%1").arg(m_porta); }

    // What to send for each request, in order; empty keeps the server silent.
    void defineEnvios(qint64 horaMs, QList<Envio> envios) {
        QMutexLocker l(&m_trava);
        m_horaMs = horaMs;
        m_envios = std::move(envios);
    }
    QList<QByteArray> pedidos() const {
        QMutexLocker l(&m_trava);
        return m_pedidos;
    }

private:
    void executa(std::promise<quint16>& pronto) {
        QUdpSocket principal, outraPorta, outroEndereco;
        const bool ok = principal.bind(QHostAddress::LocalHost, 0);
        m_outrosValidos = outraPorta.bind(QHostAddress::LocalHost, 0) &&
                          outroEndereco.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0);
        pronto.set_value(ok ? principal.localPort() : 0);
        if (!ok) return;
        while (!m_parar) {
            if (!principal.hasPendingDatagrams() && !principal.waitForReadyRead(20)) continue;
            while (principal.hasPendingDatagrams()) {
                const QNetworkDatagram d = principal.receiveDatagram();
                responde(d, principal, outraPorta, outroEndereco);
            }
        }
    }

    void responde(const QNetworkDatagram& d, QUdpSocket& principal, QUdpSocket& outraPorta,
                  QUdpSocket& outroEndereco) {
        QList<Envio> envios;
        qint64 hora = 0;
        {
            QMutexLocker l(&m_trava);
            m_pedidos << d.data();
            envios = m_envios;
            hora = m_horaMs;
        }
        for (Envio e : envios) {
            QUdpSocket& origem = e == Envio::OutraPorta      ? outraPorta
                                 : e == Envio::OutroEndereco ? outroEndereco
                                                             : principal;
            const QByteArray r = montaResposta(d.data(), hora, e);
            origem.writeDatagram(r, d.senderAddress(), quint16(d.senderPort()));
        }
    }

    mutable QMutex m_trava;
    std::thread m_thread;
    std::atomic<bool> m_parar{false};
    std::atomic<bool> m_outrosValidos{false};
    quint16 m_porta = 0;
    qint64 m_horaMs = 0;
    QList<Envio> m_envios;
    QList<QByteArray> m_pedidos;
};

}  // namespace emissor::teste
