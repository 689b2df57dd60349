// One call into the device: serialised, with faults, session record, log and answer buffer.
#pragma once

#include "Configuracao.h"
#include "Estado.h"
#include "Falhas.h"

#include <ctime>
#include <functional>
#include <initializer_list>
#include <string>

namespace satsim {

struct Contexto {
    std::string pasta;
    std::string funcao;
    int prefixo = 0;       // function number: 4 AtivarSAT ... 19 ConsultarUltimaSessaoFiscal
    bool comCCCC = false;  // answers carry the CCCC field after EEEEE
    int sufixoCodigoBloqueado = 0;  // EEEEE suffix while locked for wrong codes; 0: none
    int numeroSessao = 0;
    std::time_t agora = 0;
    Configuracao cfg;
    Estado estado;
    Falhas falhas;

    std::string sessao() const;            // 6 digits
    std::string codigo(int sufixo) const;  // EEEEE
    int estadoOperacao() const { return falhas.bloqueio.value_or(estado.estadoOperacao); }
    std::string arquivo(const std::string& nome) const { return pasta + "/" + nome; }
    void gravaEstado() const;

    // sessao|EEEEE|mensagem|cod|mensagemSEFAZ[|extras...], or with CCCC "0000" after EEEEE for
    // the functions that carry it.
    std::string resposta(int sufixo, const std::string& mensagem,
                         std::initializer_list<std::string> extras = {}) const;
    // sessao|EEEEE|CCCC|mensagem|cod|mensagemSEFAZ[|extras...]
    std::string respostaCCCC(int sufixo, const std::string& cccc, const std::string& mensagem,
                             std::initializer_list<std::string> extras = {}) const;
};

using Corpo = std::function<std::string(Contexto&)>;

struct Funcao {
    const char* nome;
    int prefixo;
    bool comCCCC;
    bool registraSessao;            // the queries of stored answers do not record themselves
    int sufixoCodigoBloqueado = 0;  // the function's "blocked for wrong codes" answer, if any
    bool fiscal = false;  // a sale or cancellation: its answer is the last fiscal session's
};

// Runs `corpo` as one device call and answers the library-owned text (see satsim.h).
char* executa(const Funcao& f, int numeroSessao, const Corpo& corpo);

std::string junta(std::initializer_list<std::string> campos);

}  // namespace satsim
