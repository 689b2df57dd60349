/*
 * Runs the status query through the SAT client and turns an unreadable answer into
 * std::runtime_error. A readable answer is returned as text with its code.
 */
#include "fiscal/StatusSAT.h"

#include <stdexcept>

namespace emissor {

RespostaStatusSAT ConsultaStatusOperacional(ClienteSAT& sat) {
    const ResultadoSAT r = sat.ConsultarStatusOperacional();
    if (!r.resposta.valida) {
        // The client's own error is preferred; otherwise the parser's refusal message is used.
        const QString motivo = r.erro.isEmpty() ? r.resposta.mensagemRetorno : r.erro;
        throw std::runtime_error(motivo.toStdString());
    }
    RespostaStatusSAT s;
    s.resposta = r.resposta.campos.join(QLatin1Char('|'));
    s.codigoDeRetorno = r.resposta.codigoDeRetorno;
    // The version is read only from an accepted answer. Field 19 is empty when the answer is
    // shorter.
    if (r.aceito) s.verLayout = r.resposta.campo(kCampoVerLayout);
    return s;
}

}  // namespace emissor
