/*
 * Signs a CF-e element with an enveloped XML signature through xmlsec. assinaXml first registers
 * the element's Id attribute as an XML ID so the "#id" reference can be resolved. It then appends
 * a signature template to the document root, loads the PEM key and certificate from memory, signs,
 * and strips line breaks from the certificate text. xmlsec is started on the first signature and
 * shut down when the library unloads. Each xmlsec error report lands in ultimoErro, which the
 * exceptions append to their message.
 */
#include "AssinaXml.h"

#include <xmlsec/base64.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <stdexcept>

namespace satsim {

namespace {

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

std::string ultimoErro;  // written only under the device lock

// Has the shape of xmlsec's error callback and keeps only function, subject and message. Each
// report overwrites the last, and nothing clears it between calls, so an exception text shows the
// most recent report.
void guardaErro(const char* arquivo, int linha, const char* funcao, const char* objeto,
                const char* assunto, int motivo, const char* mensagem) {
    (void)arquivo, (void)linha, (void)objeto, (void)motivo;
    ultimoErro = std::string(funcao ? funcao : "") + ": " + (assunto ? assunto : "") + " " +
                 (mensagem ? mensagem : "");
}

// Set only after every start-up step succeeds; a failure throws and leaves it false, so the next
// signature retries the whole sequence.
bool iniciado = false;

void iniciaXmlsec() {
    if (iniciado) return;
    if (xmlSecInit() < 0 || xmlSecCheckVersion() != 1 || xmlSecCryptoAppInit(nullptr) < 0 ||
        xmlSecCryptoInit() < 0)
        throw std::runtime_error("falha ao iniciar a biblioteca xmlsec");
    // Errors go into the answer, not to the host's stderr.
    xmlSecErrorsSetCallback(guardaErro);
    // Base64 values on one line, as devices write them.
    xmlSecBase64SetDefaultLineSize(1 << 24);
    iniciado = true;
}

// xmlsec indents its templates; the CF-e has no layout whitespace.
void tiraEspacos(xmlNode* n) {
    for (xmlNode* f = n->children; f;) {
        // The next sibling is saved before f may be freed, because f->next cannot be read after
        // xmlFreeNode.
        xmlNode* seguinte = f->next;
        if (f->type == XML_TEXT_NODE && xmlIsBlankNode(f)) {
            xmlUnlinkNode(f);
            xmlFreeNode(f);
        } else if (f->type == XML_ELEMENT_NODE) {
            tiraEspacos(f);
        }
        f = seguinte;
    }
}

// Template: C14N 1.0 canonicalisation, RSA-SHA256 signature, one SHA-256 Reference to "#id" with
// the enveloped transform followed by C14N, and an empty X509Certificate slot. xmlsec fills that
// slot from the key's certificate when signing.
xmlNode* modelo(xmlDoc* doc, const std::string& id) {
    xmlNode* sig = xmlSecTmplSignatureCreate(doc, xmlSecTransformInclC14NId,
                                             xmlSecTransformRsaSha256Id, nullptr);
    if (!sig) throw std::runtime_error("xmlSecTmplSignatureCreate: " + ultimoErro);
    xmlAddChild(xmlDocGetRootElement(doc), sig);
    const std::string uri = "#" + id;
    xmlNode* ref = xmlSecTmplSignatureAddReference(sig, xmlSecTransformSha256Id, nullptr,
                                                   X(uri.c_str()), nullptr);
    if (!ref || !xmlSecTmplReferenceAddTransform(ref, xmlSecTransformEnvelopedId) ||
        !xmlSecTmplReferenceAddTransform(ref, xmlSecTransformInclC14NId))
        throw std::runtime_error("modelo de assinatura: " + ultimoErro);
    xmlNode* keyInfo = xmlSecTmplSignatureEnsureKeyInfo(sig, nullptr);
    xmlNode* x509 = keyInfo ? xmlSecTmplKeyInfoAddX509Data(keyInfo) : nullptr;
    if (!x509 || !xmlSecTmplX509DataAddCertificate(x509))
        throw std::runtime_error("KeyInfo da assinatura: " + ultimoErro);
    // Runs before signing, so the signed and the written Signature carry the same whitespace-free
    // markup.
    tiraEspacos(sig);
    return sig;
}

// xmlsec ends the certificate text with a line break; KeyInfo is outside the signed data.
void aparaCertificado(xmlNode* n) {
    for (xmlNode* f = n->children; f; f = f->next) {
        if (f->type != XML_ELEMENT_NODE) continue;
        if (xmlStrEqual(f->name, X("X509Certificate"))) {
            xmlChar* conteudo = xmlNodeGetContent(f);
            std::string texto = conteudo ? reinterpret_cast<const char*>(conteudo) : "";
            xmlFree(conteudo);
            std::erase_if(texto, [](char c) { return c == '\n' || c == '\r' || c == ' '; });
            xmlNodeSetContent(f, X(texto.c_str()));
        } else {
            aparaCertificado(f);
        }
    }
}

// Loads the PEM private key without a password and attaches the PEM certificate. If the
// certificate fails, the key is destroyed here because no caller holds it yet.
xmlSecKeyPtr carregaChave(const Credenciais& c) {
    xmlSecKeyPtr chave = xmlSecCryptoAppKeyLoadMemory(
        reinterpret_cast<const xmlSecByte*>(c.chavePem.data()), c.chavePem.size(),
        xmlSecKeyDataFormatPem, nullptr, nullptr, nullptr);
    if (!chave) throw std::runtime_error("chave do SAT ilegível: " + ultimoErro);
    if (xmlSecCryptoAppKeyCertLoadMemory(
            chave, reinterpret_cast<const xmlSecByte*>(c.certificadoPem.data()),
            c.certificadoPem.size(), xmlSecKeyDataFormatPem) < 0) {
        xmlSecKeyDestroy(chave);
        throw std::runtime_error("certificado do SAT ilegível: " + ultimoErro);
    }
    return chave;
}

}  // namespace

void assinaXml(xmlDoc* doc, xmlNode* assinado, const std::string& id, const Credenciais& c) {
    iniciaXmlsec();
    // Without the ID registration, the "#id" URI in the Reference has nothing to resolve to and
    // signing fails.
    xmlAttr* atributoId = xmlHasProp(assinado, X("Id"));
    if (!atributoId || !xmlAddID(nullptr, doc, X(id.c_str()), atributoId))
        throw std::runtime_error("não foi possível registrar o Id " + id);
    xmlNode* sig = modelo(doc, id);
    xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(nullptr);
    if (!ctx) throw std::runtime_error("xmlSecDSigCtxCreate: " + ultimoErro);
    // The key load is wrapped so the context is freed if it throws. Once assigned, signKey belongs
    // to the context and is released by xmlSecDSigCtxDestroy.
    try {
        ctx->signKey = carregaChave(c);
    } catch (...) {
        xmlSecDSigCtxDestroy(ctx);
        throw;
    }
    const int resultado = xmlSecDSigCtxSign(ctx, sig);
    xmlSecDSigCtxDestroy(ctx);
    if (resultado < 0) throw std::runtime_error("falha ao assinar o CF-e: " + ultimoErro);
    // Runs after xmlSecDSigCtxSign, because the certificate text is only written during signing.
    aparaCertificado(sig);
}

// Releases xmlsec when the library is unloaded, so a reload starts clean.
__attribute__((destructor)) static void encerraXmlsec() {
    // Shutdown runs in the reverse order of start-up, and only when start-up completed.
    if (!iniciado) return;
    xmlSecCryptoShutdown();
    xmlSecCryptoAppShutdown();
    xmlSecShutdown();
    iniciado = false;
}

}  // namespace satsim
