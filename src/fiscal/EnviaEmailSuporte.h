#pragma once
// EnviaEmailSuporte: the diagnostic e-mail to technical support, with the program's logs,
// settings files (their secrets masked) and XML files in a 7z archive.
#include "backoffice/ArquivoCompactado.h"
#include "frame/BancoDados.h"

namespace emissor {

// `destino` was already asked for and checked by the system-information option.
void EnviaEmailSuporte(BancoDados& banco, const QString& destino);

// This installation's number, six digits (the archive's name and the subject).
QString NumeroInstalacao();
// An INI file's bytes with the values of its secret keys replaced.
QByteArray MascaraSegredosIni(const QByteArray& ini);
// What goes into the support archive.
QList<EntradaArquivo> ConteudoSuporte();

}  // namespace emissor
