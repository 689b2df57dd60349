/*
 * Opens the scale's line as a serial port or a TCP socket, chosen by the device type. The open
 * device is wrapped in a ConexaoBalanca, whose writes and waits are bounded by a time-out. Opening
 * fails with a message to show rather than by throwing.
 */
#include "sale/BalancaConexao.h"

#include <QSerialPort>
#include <QTcpSocket>

namespace emissor {
namespace {

// Case and surrounding spaces are ignored; any text other than "2" or "meio" gives one stop bit.
QSerialPort::StopBits bitsParada(const QString& texto) {
    const QString t = texto.trimmed().toLower();
    if (t == QLatin1String("2")) return QSerialPort::TwoStop;
    if (t == QLatin1String("meio")) return QSerialPort::OneAndHalfStop;
    return QSerialPort::OneStop;
}

Resultado<std::unique_ptr<ConexaoBalanca>> abreSerial(const ConfigBalanca& c) {
    auto porta = std::make_unique<QSerialPort>();
    porta->setPortName(c.porta);
    if (!porta->open(QIODevice::ReadWrite))
        return Falha{QStringLiteral("Não foi possível abrir a porta da balança ") + c.porta +
                     QStringLiteral(": ") + porta->errorString()};
    // The port is opened first and then set: 8 data bits, no parity, no flow control, and the
    // configured speed and stop bits. The first setting refused stops the chain.
    const bool configurada =
        porta->setBaudRate(c.velocidade) && porta->setDataBits(QSerialPort::Data8) &&
        porta->setParity(QSerialPort::NoParity) && porta->setStopBits(bitsParada(c.serialStop)) &&
        porta->setFlowControl(QSerialPort::NoFlowControl);
    if (!configurada)
        return Falha{QStringLiteral("A porta da balança ") + c.porta +
                     QStringLiteral(" recusou a configuração (velocidade %1, parada %2): ")
                         .arg(c.velocidade)
                         .arg(c.serialStop) +
                     porta->errorString()};
    // Drops whatever was already buffered, so it is not read as the answer.
    porta->clear();
    return std::make_unique<ConexaoBalanca>(std::move(porta));
}

Resultado<std::unique_ptr<ConexaoBalanca>> abreTcp(const ConfigBalanca& c) {
    // The text is split at the last colon, and doisPontos <= 0 rejects both a missing colon (-1)
    // and an empty host (0). "balanca:4001" gives host "balanca" and port 4001.
    const int doisPontos = c.porta.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int numero = c.porta.mid(doisPontos + 1).toInt(&ok);
    if (doisPontos <= 0 || !ok || numero <= 0 || numero > 65535)
        return Falha{QStringLiteral("Endereço da balança inválido (use host:porta): ") + c.porta};
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(c.porta.left(doisPontos), quint16(numero));
    if (!socket->waitForConnected(c.timeoutMs))
        return Falha{QStringLiteral("Não foi possível conectar à balança em ") + c.porta +
                     QStringLiteral(": ") + socket->errorString()};
    return std::make_unique<ConexaoBalanca>(std::move(socket));
}

}  // namespace

bool ConexaoBalanca::escreve(const QByteArray& dados, int timeoutMs) {
    if (m_dispositivo->write(dados) != dados.size()) return false;
    // A write that has already drained counts as sent, even when waitForBytesWritten reports no
    // progress.
    return m_dispositivo->waitForBytesWritten(timeoutMs) || m_dispositivo->bytesToWrite() == 0;
}

bool ConexaoBalanca::espera(int timeoutMs) {
    // Bytes already buffered count at once, without waiting.
    return m_dispositivo->bytesAvailable() > 0 || m_dispositivo->waitForReadyRead(timeoutMs);
}

Resultado<std::unique_ptr<ConexaoBalanca>> AbreConexaoBalanca(const ConfigBalanca& config) {
    const QString tipo = config.tipoDispositivo.trimmed().toLower();
    if (tipo.isEmpty() || tipo == QLatin1String("serial")) return abreSerial(config);
    if (tipo == QLatin1String("tcp")) return abreTcp(config);
    return Falha{QStringLiteral("Tipo de conexão da balança não suportado: ") + tipo +
                 QStringLiteral(". Use serial ou tcp.")};
}

}  // namespace emissor
