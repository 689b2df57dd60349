// The transaction the library is running (in memory, like a real library's): what the checkout
// sent, the data requests it was handed, the PIN-pad step under way and the results.
#pragma once

#include "Configuracao.h"
#include "Estado.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tefsim {

struct Pedido {
    std::string nome;  // the step it stands for; done once in Transacao::feitos
    std::uint16_t id = 0;
    std::uint8_t tipo = 0;
    std::string prompt;
    std::vector<std::pair<std::string, std::string>> opcoes;  // text, value
    std::uint8_t minimo = 0, maximo = 0;
};

// A PIN-pad step started by PW_iPP*: the events PW_iPPEventLoop answers, one per poll; once they
// are out, the step is done.
struct PassoPinpad {
    std::string nome;
    std::deque<std::pair<std::int16_t, std::string>> eventos;
};

struct Transacao {
    int operacao = 0;
    Cenario cenario;
    Configuracao cfg;
    std::map<std::uint16_t, std::string> parametros;
    std::map<std::uint16_t, std::string> resultados;
    std::set<std::string> feitos;
    std::optional<Pedido> entregue;  // the request handed by the last PW_iExecTransac
    std::optional<PassoPinpad> pinpad;
    std::optional<std::int16_t> final;  // the final code, answered again on every later call
    long long numero = 0;               // given when the host decides; 0 before
    bool decidida = false, aprovada = false;
    bool pendenteFabricado = false;
    int esperasPix = 0;

    bool tem(std::uint16_t id) const { return parametros.count(id) != 0; }
    std::string parametro(std::uint16_t id) const {
        const auto it = parametros.find(id);
        return it == parametros.end() ? std::string() : it->second;
    }
    bool pix() const { return operacao == 33 && parametro(7969) == "8"; }
    bool feito(const std::string& nome) const { return feitos.count(nome) != 0; }
    void termina(std::int16_t codigo, const std::string& mensagem);
};

// What one call works on: the state folder, its settings and state, the running transaction.
struct Contexto {
    std::string pasta;
    Estado estado;
    Transacao* transacao = nullptr;

    void gravaEstado() const { tefsim::gravaEstado(pasta, estado); }
    // One line of `transacoes.log`, synced before the caller gets an answer.
    void registra(const std::string& evento) const;
};

// The next request of the running transaction, or nothing when the host is next.
std::optional<Pedido> proximoPedido(Contexto& c, Transacao& t);

// PW_iExecTransac's answer once no request is outstanding: the host decides, or the end.
std::int16_t avancaHost(Contexto& c, Transacao& t);

// Checks a value sent for `id` against the request handed, if it was for `id`.
bool valorAceito(const Transacao& t, std::uint16_t id, const std::string& valor);

}  // namespace tefsim
