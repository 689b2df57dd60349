// Persistent state of the device (`estado.ini` in the state folder). Saving it is the commit
// point of every call: files it names are written before it.
#pragma once

#include <string>

namespace satsim {

// ESTADO_OPERACAO values.
enum EstadoOperacao {
    kDesbloqueado = 0,
    kBloqueioSefaz = 1,
    kBloqueioContribuinte = 2,
    kBloqueioAutonomo = 3,
    kBloqueioDesativacao = 4,
};

struct Rede {
    std::string tipoInter = "ETHE", tipoLan = "DHCP";
    std::string ip = "192.168.0.100", mascara = "255.255.255.0", gateway = "192.168.0.1";
    std::string dns1 = "8.8.8.8", dns2 = "8.8.4.4";
};

struct UltimaVenda {
    std::string chave;    // 44 digits; empty when none
    std::string carimbo;  // AAAAMMDDHHMMSS of emission
    std::string vCFe;
    std::string documento;  // customer CPF/CNPJ
    bool cancelada = false;
};

struct Estado {
    std::string numeroSerie;
    bool ativado = false;
    std::string codigoAtivacao;
    std::string cnpjContribuinte;
    int cUF = 0;
    std::string arquivoChave, arquivoCertificado;  // files of the signing key and certificate
    std::string arquivoChavePendente;              // ICP-Brasil request awaiting its certificate
    std::string cnpjSoftwareHouse, signAC;         // AssociarAssinatura
    int estadoOperacao = kDesbloqueado;
    int codigosErrados = 0;         // wrong activation codes in a row
    std::string bloqueioCodigoAte;  // AAAAMMDDHHMMSS ending the lock for wrong codes; empty: none
    int proximoNCFe = 1;
    UltimaVenda ultimaVenda;
    std::string ultimoCFe, carimboUltimoCFe;  // last CF-e of any kind
    int sessaoUltimoCFe = 0;                  // the session that issued it
    Rede rede;

    bool associado() const { return !cnpjSoftwareHouse.empty(); }
};

Estado carregaEstado(const std::string& pasta);
void gravaEstado(const std::string& pasta, const Estado& e);

}  // namespace satsim
