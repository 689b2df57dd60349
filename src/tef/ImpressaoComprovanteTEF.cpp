/*
 * Builds the operator's wording for a TEF receipt that failed to print, and prints a receipt
 * through the installed TEF interaction. On failure, that wording is recorded as the application's
 * last error and shown in an error box.
 */
#include "tef/ImpressaoComprovanteTEF.h"

#include "frame/ContextoAplicacao.h"
#include "frame/ExibeMensagem.h"
#include "tef/InteracaoTEF.h"

namespace emissor {

QString ErroImpressaoComprovanteTEF(ComprovanteTEF qual, const QString& detalhe) {
    const QString nome = qual == ComprovanteTEF::Cancelamento ? QStringLiteral("de cancelamento")
                                                              : QStringLiteral("de pagamento");
    return QStringLiteral("Ocorreu um erro ao imprimir o comprovante ") + nome +
           QStringLiteral(" do TEF: ") + detalhe;
}

bool ImprimeComprovanteTEFOuAvisa(const QString& comprovante, int tamanhoFonte,
                                  ComprovanteTEF qual) {
    if (interacaoTEF().imprimeComprovante(comprovante, tamanhoFonte)) return true;
    const QString texto =
        ErroImpressaoComprovanteTEF(qual, QStringLiteral("o comprovante não foi impresso."));
    // The same text is stored and shown, so a later look at the last error matches what the
    // operator saw.
    execucao().ultimoErro = texto;
    ExibeErro(texto);
    return false;
}

}  // namespace emissor
