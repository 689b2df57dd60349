// Independent check of a CF-e signature: canonicalises with libxml2 (C14N 1.0), recomputes the
// SHA-256 digest of the referenced infCFe and verifies the RSA-SHA256 signature of SignedInfo
// with the certificate carried in KeyInfo (OpenSSL).
#pragma once

#include <QByteArray>
#include <QString>

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace satsimteste {

namespace detalhe {

// Casts C text to libxml2's xmlChar pointer for comparisons by name.
inline const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

// Answers the first direct child element named `nome`, skipping text and comment nodes. A null
// node answers null, so lookups can chain through missing levels and end in null.
inline xmlNode* filho(xmlNode* n, const char* nome) {
    for (xmlNode* f = n ? n->children : nullptr; f; f = f->next)
        if (f->type == XML_ELEMENT_NODE && xmlStrEqual(f->name, X(nome))) return f;
    return nullptr;
}

// A missing node gives empty text, so absent fields compare as empty.
inline QByteArray texto(xmlNode* n) {
    xmlChar* c = n ? xmlNodeGetContent(n) : nullptr;
    QByteArray t(c ? reinterpret_cast<const char*>(c) : "");
    xmlFree(c);
    return t.trimmed();
}

// An absent node or attribute gives an empty value, so it cannot be told apart from an empty
// attribute.
inline QByteArray atributo(xmlNode* n, const char* nome) {
    xmlChar* c = n ? xmlGetProp(n, X(nome)) : nullptr;
    QByteArray t(c ? reinterpret_cast<const char*>(c) : "");
    xmlFree(c);
    return t;
}

// Visible nodes of the subtree rooted at `raiz` (the same-document reference).
inline int dentroDe(void* raiz, xmlNodePtr no, xmlNodePtr pai) {
    // A namespace declaration is not an ordinary node, so its place is judged by `pai`, the
    // element it belongs to. A node counts when it or any ancestor is `raiz`.
    xmlNode* n = (no && no->type != XML_NAMESPACE_DECL) ? no : pai;
    for (; n; n = n->parent)
        if (n == raiz) return 1;
    return 0;
}

// Canonicalises only the subtree of `raiz` into an in-memory buffer, and answers empty when
// canonicalisation fails.
inline QByteArray canonico(xmlDoc* doc, xmlNode* raiz) {
    xmlOutputBufferPtr saida = xmlAllocOutputBuffer(nullptr);
    QByteArray resultado;
    // The 0 argument means without comments, which is the variant the c14n URI in
    // confereAlgoritmos names.
    if (xmlC14NExecute(doc, dentroDe, raiz, XML_C14N_1_0, nullptr, 0, saida) >= 0)
        resultado = QByteArray(reinterpret_cast<const char*>(xmlOutputBufferGetContent(saida)),
                               static_cast<int>(xmlOutputBufferGetSize(saida)));
    xmlOutputBufferClose(saida);
    return resultado;
}

// Answers the name of the first element whose Algorithm differs from the expected one, or empty. A
// missing element has an empty attribute, so it fails too.
inline QString confereAlgoritmos(xmlNode* signedInfo, xmlNode* reference) {
    const QByteArray c14n = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
    if (atributo(filho(signedInfo, "CanonicalizationMethod"), "Algorithm") != c14n)
        return QStringLiteral("CanonicalizationMethod");
    if (atributo(filho(signedInfo, "SignatureMethod"), "Algorithm") !=
        "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256")
        return QStringLiteral("SignatureMethod");
    if (atributo(filho(reference, "DigestMethod"), "Algorithm") !=
        "http://www.w3.org/2001/04/xmlenc#sha256")
        return QStringLiteral("DigestMethod");
    xmlNode* transforms = filho(reference, "Transforms");
    xmlNode* primeiro = filho(transforms, "Transform");
    // The second transform is taken as the node right after the first; nothing after it is
    // examined.
    xmlNode* segundo = primeiro ? primeiro->next : nullptr;
    if (atributo(primeiro, "Algorithm") !=
            "http://www.w3.org/2000/09/xmldsig#enveloped-signature" ||
        atributo(segundo, "Algorithm") != c14n)
        return QStringLiteral("Transforms");
    return {};
}

// Parses the DER certificate and verifies the signature over `dados` with its public key. Any
// failed step, unreadable DER included, gives false.
inline bool confereRsa(const QByteArray& certificadoDer, const QByteArray& dados,
                       const QByteArray& assinatura) {
    const auto* p = reinterpret_cast<const unsigned char*>(certificadoDer.constData());
    X509* cert = d2i_X509(nullptr, &p, certificadoDer.size());
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // The && chain stops at the first failure, and the frees below accept null.
    const bool ok =
        cert && ctx &&
        EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, X509_get0_pubkey(cert)) == 1 &&
        EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(assinatura.constData()),
                         static_cast<size_t>(assinatura.size()),
                         reinterpret_cast<const unsigned char*>(dados.constData()),
                         static_cast<size_t>(dados.size())) == 1;
    EVP_MD_CTX_free(ctx);
    X509_free(cert);
    return ok;
}

inline QByteArray sha256(const QByteArray& dados) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    // The result is the 32-byte SHA-256 digest.
    EVP_Digest(dados.constData(), static_cast<size_t>(dados.size()), md, &n, EVP_sha256(), nullptr);
    return QByteArray(reinterpret_cast<const char*>(md), static_cast<int>(n));
}

}  // namespace detalhe

// The DER certificate in KeyInfo of a signed CF-e (empty when absent).
inline QByteArray certificadoDoCFe(const QByteArray& xml) {
    using namespace detalhe;
    // XML_PARSE_NONET keeps the parser from fetching external resources over the network.
    xmlDoc* doc = xmlReadMemory(xml.constData(), xml.size(), nullptr, nullptr, XML_PARSE_NONET);
    // A missing level anywhere in the chain gives empty Base64 and so an empty DER.
    xmlNode* sig = doc ? filho(xmlDocGetRootElement(doc), "Signature") : nullptr;
    const QByteArray b64 =
        texto(filho(filho(filho(sig, "KeyInfo"), "X509Data"), "X509Certificate"));
    xmlFreeDoc(doc);
    return QByteArray::fromBase64(b64);
}

// Empty when the signature holds; otherwise what failed.
inline QString verificaAssinatura(const QByteArray& xml) {
    using namespace detalhe;
    xmlDoc* doc = xmlReadMemory(xml.constData(), xml.size(), nullptr, nullptr, XML_PARSE_NONET);
    if (!doc) return QStringLiteral("XML ilegível");
    QString erro;
    xmlNode* raiz = xmlDocGetRootElement(doc);
    xmlNode* inf = filho(raiz, "infCFe");
    // The last element child of the root is taken, skipping trailing text and comments, so a
    // Signature placed elsewhere fails the first check.
    xmlNode* sig = raiz->last;
    while (sig && sig->type != XML_ELEMENT_NODE) sig = sig->prev;
    xmlNode* signedInfo = filho(sig, "SignedInfo");
    xmlNode* reference = filho(signedInfo, "Reference");
    // The checks run in order and stop at the first failure, so erro names only the earliest one.
    // The digest is compared as Base64 text against the trimmed DigestValue.
    if (!inf || !sig || !xmlStrEqual(sig->name, X("Signature")) || !sig->ns ||
        !xmlStrEqual(sig->ns->href, X("http://www.w3.org/2000/09/xmldsig#")))
        erro = QStringLiteral("Signature não é o último elemento da raiz, no namespace XMLDSig");
    else if (atributo(reference, "URI") != "#" + atributo(inf, "Id"))
        erro = QStringLiteral("Reference URI não aponta o Id de infCFe");
    else if (const QString alg = confereAlgoritmos(signedInfo, reference); !alg.isEmpty())
        erro = QStringLiteral("algoritmo inesperado em ") + alg;
    else if (sha256(canonico(doc, inf)).toBase64() != texto(filho(reference, "DigestValue")))
        erro = QStringLiteral("DigestValue não confere com infCFe");
    else if (!confereRsa(QByteArray::fromBase64(texto(
                             filho(filho(filho(sig, "KeyInfo"), "X509Data"), "X509Certificate"))),
                         canonico(doc, signedInfo),
                         QByteArray::fromBase64(texto(filho(sig, "SignatureValue")))))
        erro = QStringLiteral("SignatureValue não confere com SignedInfo e o certificado");
    xmlFreeDoc(doc);
    return erro;
}

// RSA-SHA256 `assinaturaBase64` of `dados` by the key of the DER certificate.
inline bool assinaturaConfere(const QByteArray& certificadoDer, const QByteArray& dados,
                              const QByteArray& assinaturaBase64) {
    // The signature is decoded from Base64 first, so unreadable input reaches the verification as
    // wrong bytes and gives false.
    return detalhe::confereRsa(certificadoDer, dados, QByteArray::fromBase64(assinaturaBase64));
}

}  // namespace satsimteste
