#pragma once
// TEmail: one message with its SMTP account and its dialogue log, for one EnviaEmail call.
#include "backoffice/LogEmail.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace emissor {

struct TEmailAddress {
    QString Name;
    QString Email;
};

using TEmailAddressList = QList<TEmailAddress>;

struct TEmailSmtp {
    QString User;
    QString Password;  // never logged
    QString Address;   // the SMTP host
    int Port = 25;
    bool SSL = false;       // TLS on this connection
    bool STARTTLS = false;  // with SSL: upgrade a plain connection instead of implicit TLS
    // A CA file trusted besides the system's (a store's own server); empty: the system's only.
    QString ArquivoCA;
    // Off only by the store's explicit choice, and then logged at every send.
    bool VerificaCertificado = true;
};

class TEmail {
public:
    explicit TEmail(const QString& ArquivoLOG);

    TEmailAddress FromEmailAddress;
    TEmailAddressList ToEmailAddressList;
    QString Subject;
    QString ResponderPara;
    QString HtmlBody;
    QString TextBody;
    QStringList FileAttachments;
    QStringList InlineAttachments;
    TEmailSmtp Smtp;
    QString Exception;  // the error text of the last failed send
    TEmailAddress SenderEmailAddress;

    // The first recipient, created empty when there is none.
    TEmailAddress& ToEmailAddress();
    // False after any error, whose text is in Exception.
    bool Send();
    void GravaLOGEmail(const QString& txt) { m_log.GravaLOGEmail(txt); }
    const QString& NomeArquivoLOG() const { return m_log.NomeArquivoLOG(); }

private:
    LogEmail m_log;
};

}  // namespace emissor
