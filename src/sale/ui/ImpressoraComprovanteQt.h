#pragma once
// The sale receipt on a real printer: the system's default one, or the one chosen in the print
// dialog; the PDF in the data root when the machine has no printer.
#include "platform/Resultado.h"
#include "sale/ImpressaoComprovante.h"

#include <QStringList>

namespace emissor {

Resultado<DestinoComprovante> ImprimeComprovanteNaImpressora(
    const QStringList& linhas, const OpcoesImpressaoComprovante& opcoes);

}  // namespace emissor
