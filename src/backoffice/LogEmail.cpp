/*
 * Appends dated Windows-1252 lines to an e-mail log file. Each LogEmail first lets ArquivaLogLongo
 * set aside a file past kMaxLinhas, then writes a blank separator line.
 */
#include "backoffice/LogEmail.h"

#include "frame/ArquivaLog.h"
#include "frame/ContextoAplicacao.h"
#include "frame/GravaLog.h"
#include "frame/Relogio.h"
#include "platform/Cp1252.h"

#include <QFile>

namespace emissor {

QString CaminhoLogEmail() { return ambiente().pastaDados + QStringLiteral("email.log"); }

LogEmail::LogEmail(QString caminho) : m_caminho(std::move(caminho)) { IniciaLOGEmail(); }

void LogEmail::IniciaLOGEmail() {
    // A failed archive step goes to the general log but does not stop the new dialogue.
    const Resultado<ContagemLog> contado = ArquivaLogLongo(m_caminho, kMaxLinhas);
    if (!contado)
        GravaLog(QStringLiteral("Não foi possível arquivar o log de e-mail %1: %2")
                     .arg(m_caminho, contado.erro()));
    acrescenta("\r\n");
}

void LogEmail::GravaLOGEmail(const QString& txt) {
    const QString quando = agora().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    acrescenta(paraCp1252(quando + QStringLiteral(" - ") + txt) + "\r\n");
}

void LogEmail::acrescenta(const QByteArray& bytes) {
    // The file is opened per line. A failed open or a short write is reported to the general log
    // and never thrown.
    QFile f(m_caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(bytes) != bytes.size())
        GravaLog(QStringLiteral("Não foi possível gravar o log de e-mail %1: %2")
                     .arg(m_caminho, f.errorString()));
}

}  // namespace emissor
