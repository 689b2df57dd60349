// Faults on demand, read from `falhas.ini` in the state folder at every call:
//   ocupado=1                 answer "SAT em processamento" (code xx098) without doing anything
//   bloqueio=sefaz            act as blocked: sefaz | contribuinte | autonomo | desativacao
//   atrasoMs=1500             hold the call (and the device) this long before answering
//   resposta=truncada         spoil the answer after doing the work: truncada | embaralhada
//   interrompe=antesDoEstado  kill the process (SIGKILL) while a CF-e is being kept:
//                             antesDoEstado (the CF-e written to its temporary file, the state
//                             not yet saved) | antesDoCFe (the state saved, the CF-e not in place)
//   funcoes=EnviarDadosVenda  only these functions (comma separated; default: all)
//   vezes=2                   only the next N matching calls; the file is removed afterwards
#pragma once

#include <optional>
#include <string>

namespace satsim {

struct Falhas {
    bool ocupado = false;
    std::optional<int> bloqueio;  // an ESTADO_OPERACAO value
    int atrasoMs = 0;
    std::string resposta;    // "", "truncada" or "embaralhada"
    std::string interrompe;  // "", "antesDoEstado" or "antesDoCFe"

    bool alguma() const {
        return ocupado || bloqueio || atrasoMs > 0 || !resposta.empty() || !interrompe.empty();
    }
    // Ends the process at once (SIGKILL) when `interrompe` names this point.
    void pontoDeInterrupcao(const char* ponto) const;
};

// Faults that apply to this call of `funcao`; counts the call against `vezes`.
Falhas carregaFalhas(const std::string& pasta, const std::string& funcao);

// A spoilt answer: cut in half, or with its separators and digits scrambled.
std::string estragaResposta(const std::string& resposta, const std::string& modo);

}  // namespace satsim
