// Settings of the simulated device (`satsim.ini` in the state folder, written with the
// defaults on first use so it can be edited).
#pragma once

#include "Decimal.h"

#include <map>
#include <set>
#include <string>

namespace satsim {

struct Emitente {
    std::string xNome = "EMPRESA DE TESTE DO SIMULADOR SAT LTDA";
    std::string xFant;
    std::string xLgr = "RUA DOS TESTES", nro = "100", xCpl, xBairro = "CENTRO", xMun = "SAO PAULO";
    std::string CEP = "01001000";
};

struct Configuracao {
    std::string verLayout = "00.08";        // VER_LAYOUT of ConsultarStatusOperacional
    std::string versaoSB = "010000";        // versaoSB of the CF-e
    std::string verSB = "01.00.00";         // VER_SB of ConsultarStatusOperacional
    std::string numeroSerie = "900123456";  // taken at activation
    std::string tpAmb = "2";
    std::string cRegTrib;        // empty: worked out from the ICMS groups of each sale
    std::string ieContribuinte;  // empty: emit/IE not compared
    std::string codigoEmergencia = "00000000";
    Arredondamento arredondamento = Arredondamento::Abnt;
    std::set<std::string> versoesAceitas{"0.07", "0.08", "0.09"};
    std::set<std::string> meiosPagamento{"01", "02", "03", "04", "05",
                                         "10", "11", "12", "13", "99"};
    // Codes layout 0.09 added: accepted only in sales of that layout or later.
    std::set<std::string> meiosPagamento09{"15", "16", "17", "18", "19"};
    int tentativasCodigo = 3;  // wrong activation codes in a row that lock the device; 0: never
    int bloqueioCodigoMinutos = 5;  // how long that lock lasts
    int sessoesGuardadas = 100;
    Emitente emitente;
    // Rejection rule -> CCCC (and optional text), from section [rejeicoes]: regra=CCCC[;texto].
    std::map<std::string, std::pair<std::string, std::string>> rejeicoes;
};

// Reads `satsim.ini` of the folder, creating it with the defaults when missing.
Configuracao carregaConfiguracao(const std::string& pasta);

}  // namespace satsim
