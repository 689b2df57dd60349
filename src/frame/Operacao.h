#pragma once
// The boundary of an operation started by an event (a button, a timer, the external call):
// a database failure, or any other exception a rule let through, ends here as an "ERRO" box
// and a log line instead of leaving through the Qt event loop, which would end the process.
#include "frame/BancoDados.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"

#include <exception>

namespace emissor {

// Runs the operation; false when it ended by an exception (already shown and logged).
template <class Operacao>
bool ExecutaOperacao(const QString& nome, Operacao&& operacao) {
    QString erro;
    try {
        operacao();
        return true;
    } catch (const ErroBanco& e) {
        erro = e.texto();
    } catch (const std::exception& e) {
        erro = QString::fromUtf8(e.what());
    }
    GravaLog(QStringLiteral("Erro em ") + nome + QStringLiteral(": ") + erro);
    ExibeErro(erro);
    return false;
}

}  // namespace emissor
