// Keys, certificates and RSA-SHA256 signatures of the device (OpenSSL).
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace satsim {

std::string base64(const std::string& bytes);
std::optional<std::string> deBase64(const std::string& texto);  // nothing when not Base64

std::string numeroAleatorio(int digitos);  // zero-padded

std::string geraChavePrivada();  // RSA 2048, PEM

struct DadosCertificado {
    std::string numeroSerie;  // nserieSAT, in the subject's serialNumber
    std::string cnpj;         // taxpayer
    std::time_t inicio = 0;   // validity: 5 years from here
};

// Self-signed test certificate of the key (sha256WithRSA), PEM.
std::string geraCertificado(const std::string& chavePem, const DadosCertificado& d);

// Certificate request of the key, PEM (ICP-Brasil activation).
std::string geraRequisicao(const std::string& chavePem, const DadosCertificado& d);

// Whether a PEM certificate belongs to the key; nothing when the certificate is unreadable.
std::optional<bool> certificadoDaChave(const std::string& certificadoPem,
                                       const std::string& chavePem);

// Validity dates of a PEM certificate as AAAAMMDD (empty when unreadable).
std::string inicioValidade(const std::string& certificadoPem);
std::string fimValidade(const std::string& certificadoPem);

// RSA-SHA256 (PKCS#1 v1.5) of `dados`, Base64.
std::string assinaRsaSha256(const std::string& chavePem, const std::string& dados);

}  // namespace satsim
