#pragma once
// The growth rule the program's text logs share (the event log, the e-mail dialogue log): a
// log past its line limit is set aside under a dated name beside it, so support keeps its
// history and the live file starts again.
#include "frame/ContagemLog.h"
#include "platform/Resultado.h"

#include <QString>

namespace emissor {

// A name beside the log that no file holds yet, e.g. CFe.20261213-183512.log.
QString NomeLogArquivado(const QString& log);

// Counts the log (a missing one counts nothing) and, past `maxLinhas` lines, renames it to
// NomeLogArquivado. Answers the count of the file that stays: empty after setting it aside.
Resultado<ContagemLog> ArquivaLogLongo(const QString& log, qint64 maxLinhas);

}  // namespace emissor
