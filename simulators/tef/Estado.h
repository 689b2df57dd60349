// Persistent state of the simulated network (`estado.ini` in the state folder): installation,
// numbering, the transaction awaiting confirmation, the last receipts and the approved sales.
// Saving it is the commit point: a number is saved before any caller sees it.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace tefsim {

struct Referencias {
    std::string reqnum, locref, extref, virtmerch, authsyst;
};

// An approved transaction that the checkout has not yet confirmed or undone.
struct Pendente {
    long long numero = 0;
    int operacao = 0;
    Referencias ref;
    std::string valor;        // cents
    std::string data;         // DDMMYY
    std::string nsuOriginal;  // the sale a void cancels
};

struct VendaGuardada {
    long long numero = 0;
    std::string data, valor;
    bool cancelada = false;
};

struct Estado {
    bool instalado = false;
    long long proximoNumero = 1;
    std::optional<Pendente> pendente;
    std::string comprovanteLoja, comprovanteCliente;  // of the last approved transaction
    std::map<std::string, VendaGuardada> vendas;      // confirmed sales by host reference
};

Estado carregaEstado(const std::string& pasta);
void gravaEstado(const std::string& pasta, const Estado& e);

// Keeps at most `limite` sales, dropping the oldest numbers.
void limitaVendas(Estado& e, int limite);

}  // namespace tefsim
