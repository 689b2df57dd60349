#pragma once
// MontaMensagem: the RFC 5322 message of a TEmail, built here so that accented text arrives
// intact: headers as RFC 2047 encoded-words, bodies in UTF-8 quoted-printable, attachments in
// base64 with RFC 2231 file names.
#include "platform/Resultado.h"

#include <QByteArray>
#include <QDateTime>

namespace emissor {

class TEmail;

// Fails when an attachment cannot be read.
Resultado<QByteArray> MontaMensagem(TEmail& email, const QDateTime& momento);

// Pieces, public for their tests.
QByteArray CabecalhoCodificado(const QString& texto);  // encoded-words when not plain ASCII
QByteArray QuotedPrintable(const QByteArray& utf8);    // CRLF line ends, lines of 76 at most
QByteArray ParametroArquivo(const QString& nome);      // filename="a.pdf" or filename*=UTF-8''...
QString TipoConteudoPorExtensao(const QString& arquivo);  // empty: application/octet-stream

}  // namespace emissor
