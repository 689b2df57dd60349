#pragma once
// A card receipt printed through the TEF interaction, and the one wording of its failure.
#include <QString>

namespace emissor {

// Which receipt is printed: its name in the operator's texts.
enum class ComprovanteTEF { Pagamento, Cancelamento };

// "Ocorreu um erro ao imprimir o comprovante de ... do TEF: " followed by `detalhe`.
QString ErroImpressaoComprovanteTEF(ComprovanteTEF qual, const QString& detalhe);

// Prints `comprovante` (interacaoTEF()); a failure is an "ERRO" box, kept as the last error.
// False when nothing was printed.
bool ImprimeComprovanteTEFOuAvisa(const QString& comprovante, int tamanhoFonte,
                                  ComprovanteTEF qual);

}  // namespace emissor
