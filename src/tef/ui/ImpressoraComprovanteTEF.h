#pragma once
// A card receipt on the printer, or as PDF in the data root's TEF/Comprovantes folder when
// there is no printer; answers where it went.
#include "platform/Resultado.h"

#include <QString>

class QPagedPaintDevice;

namespace emissor {

Resultado<QString> ImprimeComprovanteTEF(const QString& comprovante, int tamanhoFonte);
// The receipt's lines in a fixed-width font, on any paint device (printer or PDF).
Resultado<void> DesenhaComprovanteTEF(QPagedPaintDevice& destino, const QString& comprovante,
                                      int tamanhoFonte);

}  // namespace emissor
