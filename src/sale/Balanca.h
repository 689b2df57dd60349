#pragma once
// One weight from the checkout's scale, over a serial port (or TCP), in the single-weight
// exchange of the Toledo and Filizola scales:
//
//   request  ENQ (0x05)
//   answer   STX (0x02) + weight in grams as 5 ASCII digits (Toledo) or 6 (Filizola) + ETX (0x03)
//            STX "IIIII" ETX  the weight is not stable yet
//            STX "SSSSS" ETX  above the scale's capacity
//            STX "NNNNN" ETX  negative weight (tare above the load)
//
// Either digit count is accepted from either model. Blocking: the caller runs it off the GUI
// thread (EmSegundoPlano).
#include "frame/DecimalExato.h"
#include "platform/Resultado.h"

#include <QByteArray>
#include <QString>

namespace emissor {

// Positions of the scale-model list the settings store (0: no scale).
enum ModeloBalanca : int { balNenhum = 0, balFilizola = 1, balToledo = 2 };

// Section Balanca of veldar.ini.
struct ConfigBalanca {
    int modelo = balNenhum;
    bool sempreAtiva = false;
    QString porta = QStringLiteral("COM1");  // serial: device path; tcp: "host:porta"
    int velocidade = 2400;
    QString serialStop = QStringLiteral("1");  // "1", "2" or "meio"
    QString tipoDispositivo;                   // "", "serial", "tcp", "usb", "bluetooth"
    int timeoutMs = 2000;
    bool gerarLog = false;
};

ConfigBalanca LeConfigBalanca();

// The weight in kg with 3 decimals, or the message to show (no model, unsupported model,
// unstable, overweight, negative, time-out, port that will not open).
Resultado<DecimalExato> LerPesoBalanca(const ConfigBalanca& config);

// The answer's frame read as a weight (kg, 3 decimals), or the message of its status; an
// incomplete frame fails with an empty message.
Resultado<DecimalExato> InterpretaRespostaBalanca(const QByteArray& resposta);

// The raw answer for the log: printable characters as themselves, the others as "#<code>",
// each followed by a space.
QString DescreveRespostaBalanca(const QByteArray& resposta);

// "Não foi configurado o modelo da balança..." (the sale screen shows it before any reading).
QString MensagemSemModeloBalanca();

}  // namespace emissor
