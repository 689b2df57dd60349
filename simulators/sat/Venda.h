// A sale as the device reads it from the checkout's XML, and the values it works out.
#pragma once

#include "Decimal.h"
#include "Xml.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace satsim {

struct Configuracao;

enum class GrupoIcms { Nenhum, Icms00, Icms40, Sn102, Sn900 };

// One PIS, COFINS, PISST or COFINSST group.
struct TributoPC {
    xmlNode* grupo = nullptr;
    bool calculado = false;  // the device adds vPIS / vCOFINS to it
    std::optional<Decimal> vBC, aliquota, qBCProd, vAliqProd;
    std::int64_t valor = 0;
};

struct Item {
    int nItem = 0;
    xmlNode* prod = nullptr;
    xmlNode* noVUnCom = nullptr;
    xmlNode* noAntesVItem = nullptr;  // last of indRegra, vDesc, vOutro
    Decimal qCom, vUnCom;
    char indRegra = 'A';
    std::int64_t vDesc = 0, vOutro = 0;

    GrupoIcms icms = GrupoIcms::Nenhum;
    xmlNode* grupoIcms = nullptr;
    std::optional<Decimal> pICMS;
    TributoPC pis, cofins;
    std::optional<TributoPC> pisST, cofinsST;

    xmlNode* grupoIssqn = nullptr;  // service item when set
    xmlNode* noVDeducISSQN = nullptr;
    xmlNode* noVAliqISSQN = nullptr;
    Decimal vDeducISSQN, vAliqISSQN;

    // Worked out by the device.
    std::int64_t vProd = 0, vItem = 0, vRatDesc = 0, vRatAcr = 0, vICMS = 0;
    std::int64_t vBCISSQN = 0, vISSQN = 0;
    bool rateia = false;  // takes a share of the subtotal discount or surcharge

    bool servico() const { return grupoIssqn != nullptr; }
    std::int64_t liquido() const { return vProd - vDesc + vOutro; }
};

struct Pagamento {
    std::string cMP;
    std::int64_t vMP = 0;
};

struct Totais {
    std::int64_t vICMS = 0, vProd = 0, vDesc = 0, vPIS = 0, vCOFINS = 0, vPISST = 0, vCOFINSST = 0,
                 vOutro = 0;
    std::int64_t vBCISS = 0, vISS = 0, vPISISS = 0, vCOFINSISS = 0, vPISSTISS = 0, vCOFINSSTISS = 0;
    std::int64_t vCFe = 0, vPago = 0, vTroco = 0;
};

struct Venda {
    Documento doc;
    xmlNode* infCFe = nullptr;
    xmlNode* ide = nullptr;
    xmlNode* emit = nullptr;
    xmlNode* total = nullptr;
    xmlNode* pgto = nullptr;
    std::string versaoDadosEnt;

    std::string cnpjSoftwareHouse, signAC, numeroCaixa;
    std::string emitCNPJ, emitIE, indRatISSQN;
    std::optional<std::string> emitIM, cRegTribISSQN;
    std::string documentoDest;  // CPF or CNPJ of the customer, or empty

    std::vector<Item> itens;
    std::optional<std::int64_t> vDescSubtot, vAcresSubtot;
    std::vector<Pagamento> pagamentos;

    std::string cRegTrib;  // 1 or 3
    Totais totais;
};

// Parses the XML and checks the root and the layout version (Rejeicao "xml" / "versao").
Documento abreVenda(const std::string& dados, const Configuracao& cfg, std::string& versao);

// Reads the whole sale, checking every field (throws Rejeicao).
Venda interpretaVenda(Documento doc, const std::string& versao, const Configuracao& cfg);

// Works out item values, apportionments, taxes and totals (throws Rejeicao on impossible values).
void calculaVenda(Venda& v, const Configuracao& cfg);

}  // namespace satsim
