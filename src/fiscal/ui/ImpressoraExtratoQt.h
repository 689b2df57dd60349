#pragma once
// The extract on a real printer: the print dialog when the settings ask for it.
#include "fiscal/ExtratoCFe.h"

namespace emissor {

// No printer installed answers SemImpressora (the caller writes the PDF); a cancelled dialog
// answers Cancelado and nothing is printed.
ResultadoImpressora ImprimeExtratoNaImpressora(const ExtratoCFe& extrato);

}  // namespace emissor
