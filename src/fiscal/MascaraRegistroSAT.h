#pragma once
// What the SAT log may show of a call or an answer: the secrets are hidden where they stand,
// and nothing else changes, so that a CEST or a price equal to the activation code stays.
#include <QString>

namespace emissor {

// Hides the content of each signAC element (the XML stays well-formed:
// "<signAC>********</signAC>"), the same inside each CF-e an answer carries in Base64 (decoded,
// masked, encoded again), and the value of a codigoDeAtivacao argument ("codigoDeAtivacao=..."
// or its element). The AC signature given, when long enough to be nothing else, is hidden
// wherever it still stands.
QString MascaraRegistroSAT(const QString& texto, const QString& assinaturaAC = QString());

}  // namespace emissor
