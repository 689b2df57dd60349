#pragma once
// The scale's line: a serial port or a TCP connection, opened for one reading.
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

private:
    std::unique_ptr<QIODevice> m_dispositivo;
};

// Serial when DeviceType is empty or "serial"; "tcp" reaches "host:porta" given in PortaSerial.
Resultado<std::unique_ptr<ConexaoBalanca>> AbreConexaoBalanca(const ConfigBalanca& config);

}  // namespace emissor
