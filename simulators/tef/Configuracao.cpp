/*
 * Loads the fixed settings from tefsim.ini and the scenario for the next sale or void from
 * cenario.ini, both through Chaves. When tefsim.ini is missing it is first written with kPadrao,
 * and any missing key falls back to Configuracao's defaults. Reading the scenario also uses up one
 * of its runs: contaVez lowers vezes and deletes the file on the last one. A malformed scenario
 * throws.
 */
#include "Configuracao.h"

#include "Arquivos.h"
#include "Chaves.h"

#include <sstream>
#include <stdexcept>

namespace tefsim {

namespace {

// Written as-is when tefsim.ini does not exist. Its values match Configuracao's defaults, so a
// fresh file and a missing key behave alike.
const char* const kPadrao =
    R"(; Simulated payment network. Edit and the next transaction uses the new values.
; password the installation asks for (data type 17 and information 246)
senhaTecnica=314159
; card of every simulated sale: brand, masked number, expiry MMYY
bandeira=VISA
cartaoMascarado=411111******1111
validade=1230
; authoriser and merchant answered when the checkout sends none
autorizador=REDE
estabelecimento=000000001
; first line of the receipts
loja=LOJA DE TREINAMENTO
; passes answered "nothing yet" before a PIX is paid or expires
esperasPix=2
; approved sales kept for a later void
vendasGuardadas=500
)";

// Splits on commas, trims each item and drops the empty ones: " a, ,b" gives {"a", "b"}.
std::vector<std::string> lista(const std::string& texto) {
    std::vector<std::string> itens;
    std::stringstream ss(texto);
    std::string item;
    while (std::getline(ss, item, ','))
        if (!apara(item).empty()) itens.push_back(apara(item));
    return itens;
}

Resultado leResultado(const std::string& texto) {
    // A missing or empty resultado means approval. An unknown word throws rather than approving.
    if (texto.empty() || texto == "aprova") return Resultado::Aprova;
    if (texto == "recusa") return Resultado::Recusa;
    if (texto == "tempo") return Resultado::TempoEsgotado;
    if (texto == "pinpad") return Resultado::ErroPinpad;
    throw std::runtime_error("cenario.ini: resultado desconhecido: " + texto);
}

// Counts one transaction against `vezes`; the file goes when they are used up.
void contaVez(const std::string& caminho, Chaves& c) {
    const long long vezes = c.inteiro("vezes", 0);
    // A missing, zero or negative vezes means the scenario applies to every transaction and the
    // file is left alone.
    if (vezes <= 0) return;
    // With vezes=3 the file is saved with 2. At 1 the file is removed, so later transactions get
    // the default scenario.
    if (vezes == 1) {
        removeArquivo(caminho);
        return;
    }
    c.define("vezes", vezes - 1);
    c.grava(caminho);
}

}  // namespace

Configuracao carregaConfiguracao(const std::string& pasta) {
    const std::string caminho = pasta + "/tefsim.ini";
    if (!existe(caminho)) gravaAtomico(caminho, kPadrao);
    const Chaves c = Chaves::carrega(caminho);
    Configuracao cfg;
    cfg.senhaTecnica = c.texto("senhaTecnica", cfg.senhaTecnica);
    cfg.bandeira = c.texto("bandeira", cfg.bandeira);
    cfg.cartaoMascarado = c.texto("cartaoMascarado", cfg.cartaoMascarado);
    cfg.validade = c.texto("validade", cfg.validade);
    cfg.autorizador = c.texto("autorizador", cfg.autorizador);
    cfg.estabelecimento = c.texto("estabelecimento", cfg.estabelecimento);
    cfg.loja = c.texto("loja", cfg.loja);
    // A non-numeric value falls back to the default through Chaves::inteiro.
    cfg.esperasPix = static_cast<int>(c.inteiro("esperasPix", cfg.esperasPix));
    cfg.vendasGuardadas = static_cast<int>(c.inteiro("vendasGuardadas", cfg.vendasGuardadas));
    return cfg;
}

Cenario proximoCenario(const std::string& pasta) {
    const std::string caminho = pasta + "/cenario.ini";
    Chaves c = Chaves::carrega(caminho);
    Cenario s;
    // A missing file gives no keys, so every field keeps Cenario's default.
    s.resultado = leResultado(c.texto("resultado"));
    s.mensagem = c.texto("mensagem", s.mensagem);
    s.codigoResposta = c.texto("codigoResposta", s.codigoResposta);
    // Each item has the form name:code, so "A:1,B:2" gives the pairs (A,1) and (B,2). An item
    // without ':' throws.
    for (const auto& par : lista(c.texto("adquirentes"))) {
        const auto doisPontos = par.find(':');
        if (doisPontos == std::string::npos)
            throw std::runtime_error("cenario.ini: adquirente sem código: " + par);
        s.adquirentes.emplace_back(apara(par.substr(0, doisPontos)),
                                   apara(par.substr(doisPontos + 1)));
    }
    s.pedeParcelas = c.inteiro("pedeParcelas", 0) != 0;
    s.pedidos = lista(c.texto("pedidos"));
    s.chip = c.texto("cartao") == "chip";
    s.pendente = c.inteiro("pendente", 0) != 0;
    s.pixExpira = c.texto("pix") == "expira";
    // Stays -1 when missing, and -1 means the setting's esperasPix applies.
    s.esperasPix = static_cast<int>(c.inteiro("esperasPix", -1));
    s.semComprovante = c.inteiro("semComprovante", 0) != 0;
    // Counted only after all parsing has succeeded, so a scenario that throws does not use up a
    // run.
    contaVez(caminho, c);
    return s;
}

}  // namespace tefsim
