#pragma once
// The CF-e access key: cUF, AAMM, the emitter's CNPJ, model 59, the SAT's serial number, nCFe,
// cNF and a modulo-11 check digit (44 digits).
#include <QDate>
#include <QString>

namespace emissor {

// Weights 2 to 9 from the right; remainders 0 and 1 give 0. -1 when not 43 digits.
int DigitoChaveAcesso(const QString& digitos43);

// The key a sale request is known by until the SAT answers with its own: the emitter's state
// (the first two digits of its municipality code; 35 when unknown), the month, its CNPJ, no
// serial number or nCFe yet, and `cNF` (the request's session). It names the refused sale's
// file.
QString ChaveProvisoriaCFe(int codCidadeEmitente, const QDate& data, const QString& cnpjEmitente,
                           int cNF);

}  // namespace emissor
