/*
 * Loads the simulated device's settings from satsim.ini in the given folder, first writing the
 * default text there when the file is missing so it can be edited. carregaConfiguracao starts from
 * the member defaults of Configuracao and overrides them with the values the INI holds. lista
 * splits the comma lists, leEmitente fills the issuer fields and leRejeicoes copies every key of
 * [rejeicoes]. An unknown rounding name, a negative lock setting or a serial number that is not
 * nine digits throws runtime_error instead of returning a partial configuration.
 */
#include "Configuracao.h"

#include "Arquivos.h"
#include "Ini.h"

#include <sstream>
#include <stdexcept>

namespace satsim {

namespace {

// Written verbatim only when satsim.ini is missing; an existing file is never overwritten, so the
// user's edits persist and later changes to this text never reach a file already created.
const char* const kPadrao = R"(; Simulated SAT device. Edit and the next call uses the new values.
[sat]
VER_LAYOUT=00.08
versaoSB=010000
VER_SB=01.00.00
; serial number given to the device at activation
numeroSerie=900123456
tpAmb=2
; 1 Simples Nacional, 3 normal regime; empty: from the ICMS groups of each sale
cRegTrib=
; when set, emit/IE of each sale must be this one
IE=
codigoEmergencia=00000000
; vProd under indRegra A: abnt (NBR 5891), acima (half up), trunca3 (cut to 3 decimals, then abnt)
arredondamento=abnt
versoesAceitas=0.07,0.08,0.09
meiosPagamento=01,02,03,04,05,10,11,12,13,99
; payment codes of layout 0.09 (bank billing, deposit, PIX, transfer or digital wallet,
; loyalty or cashback): accepted only in sales of layout 0.09 or later
meiosPagamento09=15,16,17,18,19
sessoesGuardadas=100
; wrong activation codes in a row that lock the device (0: never), and the lock's minutes
tentativasCodigo=3
bloqueioCodigoMinutos=5

[emitente]
xNome=EMPRESA DE TESTE DO SIMULADOR SAT LTDA
xFant=SIMULADOR SAT
xLgr=RUA DOS TESTES
nro=100
xCpl=
xBairro=CENTRO
xMun=SAO PAULO
CEP=01001000

[rejeicoes]
; rule=CCCC or rule=CCCC;text. Rules: xml versao obrigatorio inesperado formato decimais
; documento cEAN grupoICMS grupoPIS grupoCOFINS regime valores descAcr cMP pagamento
; emit.CNPJ emit.IE chCanc vinculacao cancelamento
)";

// Splits on commas, trims each item with apara and drops empty ones, so "01, 02,,03" gives
// {"01","02","03"}; repeated items collapse into one because the result is a set.
std::set<std::string> lista(const std::string& texto) {
    std::set<std::string> itens;
    std::stringstream ss(texto);
    std::string item;
    while (std::getline(ss, item, ','))
        if (!apara(item).empty()) itens.insert(apara(item));
    return itens;
}

// Each field passes its current value as the default, so a key missing from [emitente] keeps the
// Emitente member default.
void leEmitente(const Ini& ini, Emitente& e) {
    e.xNome = ini.texto("emitente", "xNome", e.xNome);
    e.xFant = ini.texto("emitente", "xFant", e.xFant);
    e.xLgr = ini.texto("emitente", "xLgr", e.xLgr);
    e.nro = ini.texto("emitente", "nro", e.nro);
    e.xCpl = ini.texto("emitente", "xCpl", e.xCpl);
    e.xBairro = ini.texto("emitente", "xBairro", e.xBairro);
    e.xMun = ini.texto("emitente", "xMun", e.xMun);
    e.CEP = ini.texto("emitente", "CEP", e.CEP);
}

// The text before the first ';' becomes the code and the rest the message, both trimmed:
// "valores=1234; Valor errado" gives {"1234","Valor errado"}. Without a ';', substr(0, npos) takes
// the whole value and the message stays empty.
void leRejeicoes(const Ini& ini, Configuracao& c) {
    for (const auto& regra : ini.chaves("rejeicoes")) {
        const std::string valor = ini.texto("rejeicoes", regra.c_str());
        const auto ponto = valor.find(';');
        c.rejeicoes[regra] = {apara(valor.substr(0, ponto)), ponto == std::string::npos
                                                                 ? std::string()
                                                                 : apara(valor.substr(ponto + 1))};
    }
}

}  // namespace

Configuracao carregaConfiguracao(const std::string& pasta) {
    const std::string caminho = pasta + "/satsim.ini";
    // Creating the file before reading means Ini::carrega always finds it, and the user gets a
    // template to edit.
    if (!existe(caminho)) gravaAtomico(caminho, kPadrao);
    const Ini ini = Ini::carrega(caminho);
    Configuracao c;
    c.verLayout = ini.texto("sat", "VER_LAYOUT", c.verLayout);
    c.versaoSB = ini.texto("sat", "versaoSB", c.versaoSB);
    c.verSB = ini.texto("sat", "VER_SB", c.verSB);
    c.numeroSerie = ini.texto("sat", "numeroSerie", c.numeroSerie);
    c.tpAmb = ini.texto("sat", "tpAmb", c.tpAmb);
    // cRegTrib and IE have no default, so a missing key leaves them empty, which the rest of the
    // code treats as "per sale" and "not compared".
    c.cRegTrib = ini.texto("sat", "cRegTrib");
    c.ieContribuinte = ini.texto("sat", "IE");
    c.codigoEmergencia = ini.texto("sat", "codigoEmergencia", c.codigoEmergencia);
    // An unknown name throws rather than falling back to ABNT, so a typo in the file fails at load
    // instead of silently changing totals.
    const std::string modo = ini.texto("sat", "arredondamento", "abnt");
    const auto arred = leArredondamento(modo);
    if (!arred) throw std::runtime_error("satsim.ini: arredondamento desconhecido: " + modo);
    c.arredondamento = *arred;
    // Sets are replaced only by a non-empty value; an empty key keeps the built-in set rather than
    // accepting no versions or payment codes.
    if (const auto v = ini.texto("sat", "versoesAceitas"); !v.empty()) c.versoesAceitas = lista(v);
    if (const auto m = ini.texto("sat", "meiosPagamento"); !m.empty()) c.meiosPagamento = lista(m);
    if (const auto m = ini.texto("sat", "meiosPagamento09"); !m.empty())
        c.meiosPagamento09 = lista(m);
    c.tentativasCodigo =
        static_cast<int>(ini.inteiro("sat", "tentativasCodigo", c.tentativasCodigo));
    c.bloqueioCodigoMinutos =
        static_cast<int>(ini.inteiro("sat", "bloqueioCodigoMinutos", c.bloqueioCodigoMinutos));
    // Zero is allowed (tentativasCodigo 0 means no lock); only negative values are refused.
    if (c.tentativasCodigo < 0 || c.bloqueioCodigoMinutos < 0)
        throw std::runtime_error(
            "satsim.ini: tentativasCodigo e bloqueioCodigoMinutos não podem ser negativos");
    c.sessoesGuardadas =
        static_cast<int>(ini.inteiro("sat", "sessoesGuardadas", c.sessoesGuardadas));
    // Exactly nine ASCII digits: "900123456" passes, while "90012345" and "90012345A" both throw.
    if (c.numeroSerie.size() != 9 ||
        c.numeroSerie.find_first_not_of("0123456789") != std::string::npos)
        throw std::runtime_error("satsim.ini: numeroSerie deve ter 9 dígitos");
    leEmitente(ini, c.emitente);
    leRejeicoes(ini, c);
    return c;
}

}  // namespace satsim
