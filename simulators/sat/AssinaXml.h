// Enveloped XML signature of a CF-e (C14N 1.0, RSA-SHA256, SHA-256, certificate in KeyInfo).
#pragma once

#include <libxml/tree.h>
#include <string>

namespace satsim {

struct Credenciais {
    std::string chavePem;
    std::string certificadoPem;
};

// Signs the element `assinado` (its Id attribute is the reference) and appends the Signature as
// the last child of the document root. Throws on failure.
void assinaXml(xmlDoc* doc, xmlNode* assinado, const std::string& id, const Credenciais& c);

}  // namespace satsim
