// A throwaway certificate authority for the ICP-Brasil activation test (OpenSSL).
#pragma once

#include <QByteArray>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace satsimteste {

namespace detalhe {

// Writes `cert` as PEM text through an in-memory BIO. It answers an empty array when the BIO
// cannot be made or the write fails.
inline QByteArray pemDoCertificado(X509* cert) {
    BIO* b = BIO_new(BIO_s_mem());
    QByteArray pem;
    if (b && PEM_write_bio_X509(b, cert)) {
        char* dados = nullptr;
        // BIO_get_mem_data points `dados` into the BIO's own buffer, which has no terminator, so
        // the returned length bounds the copy. The copy must be taken before BIO_free releases
        // that buffer.
        const long n = BIO_get_mem_data(b, &dados);
        pem = QByteArray(dados, static_cast<int>(n));
    }
    BIO_free(b);
    return pem;
}

// Certificate of `chavePublica`, signed by a fresh authority key.
inline QByteArray certificadoPara(EVP_PKEY* chavePublica, X509_NAME* sujeito) {
    // A new 2048-bit RSA authority key is made on every call and freed at the end, so no two
    // certificates share an issuer key.
    EVP_PKEY* ac = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    QByteArray pem;
    if (ac && cert) {
        // Version field 2 means X.509 v3, since the field counts from zero.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 4242);
        // The certificate is valid from now until 3600 × 24 × 365 = 31536000 seconds later.
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24 * 365);
        X509_set_pubkey(cert, chavePublica);
        X509_set_subject_name(cert, sujeito);
        X509_NAME* emissor = X509_NAME_new();
        // The issuer is a single CN entry. The two -1 arguments take the length from the
        // terminator and append the entry at the end.
        X509_NAME_add_entry_by_txt(emissor, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("AC DE TESTE"), -1, -1,
                                   0);
        X509_set_issuer_name(cert, emissor);
        // The issuer name can be freed here because X509_set_issuer_name keeps its own copy.
        X509_NAME_free(emissor);
        // On a signing failure `pem` stays empty, so any failed step reaches the caller as an
        // empty array.
        if (X509_sign(cert, ac, EVP_sha256()) > 0) pem = pemDoCertificado(cert);
    }
    // Both frees accept null, so this cleanup also runs when X509_new or key generation failed.
    X509_free(cert);
    EVP_PKEY_free(ac);
    return pem;
}

}  // namespace detalhe

// The certificate an authority would issue for a PEM certificate request.
inline QByteArray emiteCertificado(const QByteArray& requisicaoPem) {
    BIO* b = BIO_new_mem_buf(requisicaoPem.constData(), static_cast<int>(requisicaoPem.size()));
    // Each step runs only if the previous one produced an object, so unreadable PEM gives an empty
    // answer and every object made is freed below.
    X509_REQ* req = b ? PEM_read_bio_X509_REQ(b, nullptr, nullptr, nullptr) : nullptr;
    // The request's own signature is never checked, so any readable request is certified.
    EVP_PKEY* chave = req ? X509_REQ_get_pubkey(req) : nullptr;
    const QByteArray pem =
        chave ? detalhe::certificadoPara(chave, X509_REQ_get_subject_name(req)) : QByteArray();
    EVP_PKEY_free(chave);
    X509_REQ_free(req);
    BIO_free(b);
    return pem;
}

// A valid certificate of some other key.
inline QByteArray emiteCertificadoDeOutraChave() {
    // The key is generated only to be certified and then freed, so the certificate matches no key
    // a caller holds.
    EVP_PKEY* outra = EVP_RSA_gen(2048);
    X509_NAME* nome = X509_NAME_new();
    X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("OUTRO"), -1, -1, 0);
    const QByteArray pem = detalhe::certificadoPara(outra, nome);
    X509_NAME_free(nome);
    EVP_PKEY_free(outra);
    return pem;
}

inline QByteArray derDoPem(const QByteArray& pem) {
    QByteArray corpo = pem;
    corpo.replace("-----BEGIN CERTIFICATE-----", "").replace("-----END CERTIFICATE-----", "");
    // simplified() turns the line breaks into single spaces and trims both ends; removing the
    // spaces then leaves bare Base64.
    return QByteArray::fromBase64(corpo.simplified().replace(" ", ""));
}

}  // namespace satsimteste
