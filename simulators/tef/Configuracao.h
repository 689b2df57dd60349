// The simulated network's fixed data (`tefsim.ini`, written with the defaults on first use so it
// can be edited) and the scenario of the next transactions (`cenario.ini`, optional).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tefsim {

struct Configuracao {
    std::string senhaTecnica = "314159";
    std::string bandeira = "VISA";
    std::string cartaoMascarado = "411111******1111";
    std::string validade = "1230";
    std::string autorizador = "REDE";
    std::string estabelecimento = "000000001";
    std::string loja = "LOJA DE TREINAMENTO";
    int esperasPix = 2;  // NOTHING answers before a PIX ends
    int vendasGuardadas = 500;
};

Configuracao carregaConfiguracao(const std::string& pasta);

enum class Resultado { Aprova, Recusa, TempoEsgotado, ErroPinpad };

struct Cenario {
    Resultado resultado = Resultado::Aprova;
    std::string mensagem = "TRANSACAO NEGADA";
    std::string codigoResposta = "05";
    std::vector<std::pair<std::string, std::string>> adquirentes;  // name, code
    bool pedeParcelas = false;
    std::vector<std::string> pedidos;  // extra requests before the card, by name
    bool chip = false;
    bool pendente = false;
    bool pixExpira = false;
    int esperasPix = -1;  // -1: the setting's
    bool semComprovante = false;
};

// Reads `cenario.ini` for a transaction that starts now and counts it against `vezes`.
Cenario proximoCenario(const std::string& pasta);

}  // namespace tefsim
