#pragma once
// Keeping a file the operator asked for (the accountant's zip that was not sent) in a place
// chosen in a save dialog.
#include "platform/Resultado.h"

#include <QString>

namespace emissor {

// `origem` copied byte for byte to `destino`, through a temporary file renamed at the end, so
// a failed copy leaves neither a half file nor a damaged one it was to replace. Refused: a
// destination whose folder is not an existing folder, a destination that is itself a folder,
// and an existing file unless `substituir`.
Resultado<void> CopiaArquivo(const QString& origem, const QString& destino, bool substituir);

// The save dialog proposing the file's name, the question before replacing a file, the copy
// and its log line; the folder is opened when it worked. False when nothing was saved.
bool SalvaEmOutraPasta(const QString& arquivo);

}  // namespace emissor
