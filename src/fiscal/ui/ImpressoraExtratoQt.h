#pragma once
// The extract on a real printer: the print dialog when the settings ask for it.
#include "fiscal/ExtratoCFe.h"
#include "fiscal/InteracaoFiscal.h"

class QPrinter;

namespace emissor {

// `PreparaImpressao`: the system print dialog when `selecionaImpressora` (the operator's choice
// becomes the printer); false when it was cancelled, and nothing is printed.
bool PreparaImpressao(QPrinter& impressora, bool selecionaImpressora);

// Prints on `impressora` once PreparaImpressao answered yes; a cancelled dialog answers Cancelado.
ResultadoImpressora ImprimeExtratoEm(const ExtratoCFe& extrato, QPrinter& impressora,
                                     bool escolherImpressora);

// The system's default printer and the `SelecionaImpressora` setting. No printer installed
// answers SemImpressora (the caller writes the PDF).
ResultadoImpressora ImprimeExtratoNaImpressora(const ExtratoCFe& extrato);

}  // namespace emissor
