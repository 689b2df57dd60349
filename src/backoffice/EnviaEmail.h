#pragma once
// EnviaEmail: a message sent through the store's SMTP account (the settings of TABKOVAINI
// section Email), the outcome shown to the operator and recorded in tabmail; the address check
// and the internet test it relies on.
#include "backoffice/Email.h"
#include "frame/BancoDados.h"

namespace emissor {

// The arguments of EnviaEmail, in its order.
struct PedidoEmail {
    QString nomeRemetente;     // empty: the emitter's trade name
    QString remetente;         // empty: Email/HomeAddr, then Geral/EMail
    QString destinatarios;     // one address, or two separated by ";"
    int lkCliente = 0;         // for tabmail
    QString responderPara;     // empty: Email/ReplyTo
    bool apagaAnexos = false;  // the attachment files are deleted after the attempt
    QStringList anexos;
    bool mostraSucesso = false;  // "O e-mail foi enviado."
    QString corpo;               // HTML when it holds "<html>"
    QString assunto;
};

// The SMTP account as the settings give it (the password deciphered when stored ciphered).
struct ContaSMTP {
    QString servidor;
    QString senha;
    QString login;
    int porta = 0;
    bool requerSSL = true;
    QString arquivoCA;
    bool verificaCertificado = true;
};
ContaSMTP LeContaSMTP();

// Login, port and TLS as worked out from the account for this sender.
TEmailSmtp ResolveSMTP(const ContaSMTP& conta, const QString& remetente);

// Answers whether the e-mail was sent. The sending runs off the GUI thread.
bool EnviaEmail(BancoDados& banco, const PedidoEmail& pedido);

// The tabmail row of a sent e-mail, in one transaction; database errors reach the caller.
void RegistraEmailEnviado(BancoDados& banco, bool html, const QString& destinatario, int anexos,
                          int lkCliente, const QString& corpo, const QString& assunto);

// The address check; `reporta` shows why an address is refused.
bool ValidaEnderecoEmail(const QString& endereco, bool reporta);
// The structural check alone: empty when the address is well formed, else why not.
QString VerificaFormatoEmail(const QString& endereco);

// Whether the system reports an internet connection; `gravaLog` logs a missing one.
bool ConectadoInternet(bool gravaLog);

}  // namespace emissor
