#pragma once
// The scale's line: a serial port or a TCP connection, opened for one reading or kept open
// (BalancaAtiva).
#include "platform/Resultado.h"
#include "sale/Balanca.h"

#include <QIODevice>
#include <memory>

namespace emissor {

class ConexaoBalanca {
public:
    explicit ConexaoBalanca(std::unique_ptr<QIODevice> dispositivo)
        : m_dispositivo(std::move(dispositivo)) {}
    bool escreve(const QByteArray& dados, int timeoutMs);
    // True when bytes arrived within the time.
    bool espera(int timeoutMs);
    QByteArray leTudo() { return m_dispositivo->readAll(); }
    // True once a write failed or a request went unanswered: a kept line is opened again.
    bool falhou() const { return m_falhou; }
    void marcaFalha() { m_falhou = true; }

private:
    std::unique_ptr<QIODevice> m_dispositivo;
    bool m_falhou = false;
};

// Serial when DeviceType is empty or "serial"; "tcp" reaches "host:porta" given in PortaSerial.
Resultado<std::unique_ptr<ConexaoBalanca>> AbreConexaoBalanca(const ConfigBalanca& config);

// One weight over an open line: what waits on it (a late answer) is dropped first, so it is
// never taken for the answer to this request.
Resultado<DecimalExato> LePesoPelaConexao(ConexaoBalanca& conexao, const ConfigBalanca& config);

// The event-log line of the scale, when its settings ask for one.
void RegistraBalanca(const ConfigBalanca& config, const QString& texto);

}  // namespace emissor
