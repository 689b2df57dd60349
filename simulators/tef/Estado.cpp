/*
 * Converts Estado to and from estado.ini through Chaves. The pending transaction is kept under
 * "pendente." keys and counts only when pendente.numero is positive. Each kept sale is one
 * "venda.<reference>" key whose value packs its number, date, amount and cancelled flag, separated
 * by ';'. gravaEstado rebuilds the whole file, and limitaVendas trims the sales before a save.
 */
#include "Estado.h"

#include "Chaves.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace tefsim {

namespace {

const char* const kPrefixoVenda = "venda.";

std::optional<Pendente> lePendente(const Chaves& c) {
    // A missing or non-positive number means nothing is pending, and the other pendente keys are
    // ignored.
    if (c.inteiro("pendente.numero", 0) <= 0) return std::nullopt;
    Pendente p;
    p.numero = c.inteiro("pendente.numero", 0);
    p.operacao = static_cast<int>(c.inteiro("pendente.operacao", 0));
    p.ref = {c.texto("pendente.reqnum"), c.texto("pendente.locref"), c.texto("pendente.extref"),
             c.texto("pendente.virtmerch"), c.texto("pendente.authsyst")};
    p.valor = c.texto("pendente.valor");
    p.data = c.texto("pendente.data");
    p.nsuOriginal = c.texto("pendente.nsuOriginal");
    return p;
}

void gravaPendente(Chaves& c, const Pendente& p) {
    c.define("pendente.numero", p.numero);
    c.define("pendente.operacao", p.operacao);
    c.define("pendente.reqnum", p.ref.reqnum);
    c.define("pendente.locref", p.ref.locref);
    c.define("pendente.extref", p.ref.extref);
    c.define("pendente.virtmerch", p.ref.virtmerch);
    c.define("pendente.authsyst", p.ref.authsyst);
    c.define("pendente.valor", p.valor);
    c.define("pendente.data", p.data);
    c.define("pendente.nsuOriginal", p.nsuOriginal);
}

// numero;data;valor;cancelada
VendaGuardada leVenda(const std::string& texto) {
    // Missing fields stay empty. A non-numeric number reads as 0 through atoll, and only "1" marks
    // the sale cancelled.
    std::istringstream ss(texto);
    std::string numero, cancelada;
    VendaGuardada v;
    std::getline(ss, numero, ';');
    std::getline(ss, v.data, ';');
    std::getline(ss, v.valor, ';');
    std::getline(ss, cancelada, ';');
    v.numero = std::atoll(numero.c_str());
    v.cancelada = cancelada == "1";
    return v;
}

}  // namespace

Estado carregaEstado(const std::string& pasta) {
    const Chaves c = Chaves::carrega(pasta + "/estado.ini");
    Estado e;
    e.instalado = c.inteiro("instalado", 0) != 0;
    // Clamped to at least 1 even if the file holds 0 or a negative number.
    e.proximoNumero = std::max(1LL, c.inteiro("proximoNumero", 1));
    e.pendente = lePendente(c);
    e.comprovanteLoja = c.texto("comprovanteLoja");
    e.comprovanteCliente = c.texto("comprovanteCliente");
    for (const auto& [chave, valor] : c.comPrefixo(kPrefixoVenda))
        e.vendas[chave.substr(std::string(kPrefixoVenda).size())] = leVenda(valor);
    return e;
}

void gravaEstado(const std::string& pasta, const Estado& e) {
    // Starts from no keys, so anything absent from e, such as a resolved pending transaction,
    // leaves the file.
    Chaves c;
    c.define("instalado", e.instalado ? 1 : 0);
    c.define("proximoNumero", e.proximoNumero);
    if (e.pendente) gravaPendente(c, *e.pendente);
    c.define("comprovanteLoja", e.comprovanteLoja);
    c.define("comprovanteCliente", e.comprovanteCliente);
    for (const auto& [ref, v] : e.vendas)
        c.define(kPrefixoVenda + ref, std::to_string(v.numero) + ";" + v.data + ";" + v.valor +
                                          ";" + (v.cancelada ? "1" : "0"));
    c.grava(pasta + "/estado.ini");
}

void limitaVendas(Estado& e, int limite) {
    // A negative limit keeps every sale.
    if (limite < 0 || e.vendas.size() <= static_cast<std::size_t>(limite)) return;
    std::vector<std::pair<long long, std::string>> porNumero;
    for (const auto& [ref, v] : e.vendas) porNumero.emplace_back(v.numero, ref);
    std::sort(porNumero.begin(), porNumero.end());
    // porNumero is sorted by ascending number, so the first size minus limite entries are the
    // oldest. With 502 sales and a limit of 500, the two lowest numbers are erased.
    for (std::size_t i = 0; i + limite < porNumero.size(); ++i) e.vendas.erase(porNumero[i].second);
}

}  // namespace tefsim
