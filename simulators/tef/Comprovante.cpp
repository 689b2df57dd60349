/*
 * Builds the plain-text receipt copies from the settings and a transaction's data. valorEmReais
 * turns the cent string into reais with a comma.
 */
#include "Comprovante.h"

#include "Arquivos.h"

namespace tefsim {

std::string valorEmReais(const std::string& centavos) {
    std::string digitos = centavos;
    while (digitos.size() < 3) digitos.insert(digitos.begin(), '0');
    return digitos.substr(0, digitos.size() - 2) + "," + digitos.substr(digitos.size() - 2);
}

// The card lines appear only when a card is named, and the instalments line only when instalments
// are set.
std::string comprovante(const Configuracao& cfg, const DadosComprovante& d, bool viaCliente) {
    std::string texto = cfg.loja + "\n";
    texto +=
        "COMPROVANTE DE " + d.titulo + " - " + (viaCliente ? "VIA CLIENTE" : "VIA LOJA") + "\n";
    if (!d.cartao.empty()) texto += d.cartao + "\n" + cfg.cartaoMascarado + "\n";
    texto += "VALOR: R$ " + valorEmReais(d.valorCentavos) + "\n";
    if (!d.parcelas.empty()) texto += "PARCELAS: " + d.parcelas + "\n";
    texto += "NSU: " + d.nsu + "  AUT: " + d.autorizacao + "\n";
    texto += formataTempo(d.quando, "%d/%m/%Y %H:%M:%S") + "\n";
    texto += "TRANSACAO AUTORIZADA\n";
    return texto;
}

}  // namespace tefsim
