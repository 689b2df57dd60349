#pragma once
// The extract on a real printer: the print dialog when the settings ask for it.
#include "fiscal/ExtratoCFe.h"

class QPrinter;

namespace emissor {

// Prints on `impressora`, first showing the print dialog when `escolherImpressora`; a cancelled
// dialog answers Cancelado and nothing is printed.
ResultadoImpressora ImprimeExtratoEm(const ExtratoCFe& extrato, QPrinter& impressora, bool escolherImpressora);

// The system's default printer and the `SelecionaImpressora` setting. No printer installed
// answers SemImpressora (the caller writes the PDF).
ResultadoImpressora ImprimeExtratoNaImpressora(const ExtratoCFe& extrato);

}  // namespace emissor
