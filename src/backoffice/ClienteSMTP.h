#pragma once
// The SMTP dialogue of a TEmail over libcurl: TLS 1.2 or above, implicit or STARTTLS, with the
// server's certificate and host name verified; authentication when user and password are set.
#include "platform/Resultado.h"

#include <QByteArray>

namespace emissor {

class TEmail;

// Sends `mensagem` (already composed) to every recipient of `email`; logs the dialogue's steps
// in its log, never the password. The failure's text is in Portuguese, with libcurl's detail.
Resultado<void> EnviaPorSMTP(TEmail& email, const QByteArray& mensagem);

}  // namespace emissor
