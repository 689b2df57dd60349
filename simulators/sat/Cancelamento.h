// Cancellation of the last sale: reading the checkout's XML and building the signed CFeCanc.
#pragma once

#include "Xml.h"

#include <string>

namespace satsim {

struct Estado;
struct Configuracao;

struct PedidoCancelamento {
    std::string cnpjSoftwareHouse, signAC, numeroCaixa;
    std::string infCpl;
};

// Checks the cancellation XML against the key being cancelled and the device state (throws
// Rejeicao): chCanc, AC link, emitter and customer (when sent) of the cancelled sale.
PedidoCancelamento leCancelamento(const std::string& dados, const std::string& chCanc,
                                  const Estado& e);

// What the device stamps on the cancellation, besides what it copies from the sale.
struct DadosCancelamento {
    std::string cUF, cNF, nserieSAT, nCFe, dEmi, hEmi, chave, assinaturaQRCODE;
};

// The unsigned CFeCanc for the sale `vendaXml` (the stored signed sale).
Documento montaCancelamento(const std::string& vendaXml, const PedidoCancelamento& p,
                            const DadosCancelamento& d, const Configuracao& cfg);

}  // namespace satsim
