// Turns a checked and calculated sale into the device's CF-e (still unsigned).
#pragma once

#include "Venda.h"

namespace satsim {

struct Configuracao;

// What the device stamps on each CF-e it issues.
struct Emissao {
    std::string cUF, cNF, nserieSAT, nCFe, dEmi, hEmi, chave, tpAmb, versaoSB;
    std::string assinaturaQRCODE;
};

void montaCFe(Venda& v, const Emissao& e, const Configuracao& cfg);

// The emitter group as the device writes it (also used by the cancellation).
void escreveEmitente(xmlNode* emit, const std::string& cnpj, const std::string& ie,
                     const std::optional<std::string>& im, const Configuracao& cfg);

}  // namespace satsim
