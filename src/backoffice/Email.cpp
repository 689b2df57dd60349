/*
 * Sends one TEmail: the MIME message is built at the current time and handed to the SMTP client. A
 * failure in either step is kept in Exception and logged.
 */
#include "backoffice/Email.h"

#include "backoffice/ClienteSMTP.h"
#include "backoffice/MensagemMIME.h"
#include "frame/Relogio.h"

namespace emissor {

TEmail::TEmail(const QString& ArquivoLOG) : m_log(ArquivoLOG) {}

TEmailAddress& TEmail::ToEmailAddress() {
    if (ToEmailAddressList.isEmpty()) ToEmailAddressList.append(TEmailAddress{});
    return ToEmailAddressList.first();
}

bool TEmail::Send() {
    const Resultado<QByteArray> mensagem = MontaMensagem(*this, agora());
    const Resultado<void> enviado =
        mensagem ? EnviaPorSMTP(*this, *mensagem) : Resultado<void>(Falha{mensagem.erro()});
    if (enviado) return true;
    Exception = enviado.erro();
    GravaLOGEmail(QStringLiteral("ERRO: ") + Exception.trimmed());
    return false;
}

}  // namespace emissor
