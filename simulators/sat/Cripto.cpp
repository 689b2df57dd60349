/*
 * Wraps OpenSSL to create the device's RSA key, self-signed certificate and certificate request,
 * sign data with RSA-SHA256, read certificate dates, and handle Base64 and random digits. Each
 * OpenSSL object is held in a unique_ptr whose deleter is the matching free function, so a throw
 * part-way still releases it. Keys and certificates go in and come out as PEM text through memory
 * BIOs. falha turns the OpenSSL error queue into a runtime_error. The functions reparse the key
 * PEM on each call and keep no state between calls.
 */
#include "Cripto.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <memory>
#include <stdexcept>

namespace satsim {

namespace {

// The free function is a template argument, so the deleter is stateless and each alias below names
// its own release call without storing a function pointer.
template <auto Libera>
struct Liberador {
    template <typename T>
    void operator()(T* p) const {
        Libera(p);
    }
};
using Bio = std::unique_ptr<BIO, Liberador<BIO_free_all>>;
using Chave = std::unique_ptr<EVP_PKEY, Liberador<EVP_PKEY_free>>;
using Certificado = std::unique_ptr<X509, Liberador<X509_free>>;
using Requisicao = std::unique_ptr<X509_REQ, Liberador<X509_REQ_free>>;
using CtxAssinatura = std::unique_ptr<EVP_MD_CTX, Liberador<EVP_MD_CTX_free>>;

// Only the oldest queued error goes into the message; the queue is then cleared so leftover
// entries are not blamed on a later failure. With an empty queue, the message is just the action
// name.
[[noreturn]] void falha(const char* acao) {
    const unsigned long codigo = ERR_get_error();
    char texto[256] = "";
    if (codigo != 0) ERR_error_string_n(codigo, texto, sizeof texto);
    ERR_clear_error();
    throw std::runtime_error(std::string(acao) +
                             (codigo ? std::string(": ") + texto : std::string()));
}

// A read-only memory BIO reads the string's bytes in place, so the string must outlive the
// returned Bio.
Bio bioDeTexto(const std::string& texto) {
    Bio b(BIO_new_mem_buf(texto.data(), static_cast<int>(texto.size())));
    if (!b) falha("BIO_new_mem_buf");
    return b;
}

// The bytes are copied out, so the result stays valid after the BIO is freed.
std::string textoDoBio(BIO* b) {
    char* dados = nullptr;
    const long n = BIO_get_mem_data(b, &dados);
    return std::string(dados, static_cast<std::size_t>(n));
}

// An unreadable key throws, whereas leCertificado returns an empty pointer.
Chave leChave(const std::string& pem) {
    Bio b = bioDeTexto(pem);
    Chave k(PEM_read_bio_PrivateKey(b.get(), nullptr, nullptr, nullptr));
    if (!k) falha("chave privada ilegível");
    return k;
}

// A failed parse yields an empty pointer and a cleared error queue, so certificadoDaChave,
// inicioValidade and fimValidade can report "unreadable" without throwing.
Certificado leCertificado(const std::string& pem) {
    Bio b = bioDeTexto(pem);
    Certificado c(PEM_read_bio_X509(b.get(), nullptr, nullptr, nullptr));
    ERR_clear_error();
    return c;
}

// Shared by the certificate and the request: fixed country, state, organisation and unit, then the
// device serial as serialNumber and a CN of the form "SAT <serial>:<cnpj>".
void defineNome(X509_NAME* nome, const DadosCertificado& d) {
    const auto adiciona = [nome](const char* campo, const std::string& valor) {
        if (!X509_NAME_add_entry_by_txt(nome, campo, MBSTRING_UTF8,
                                        reinterpret_cast<const unsigned char*>(valor.c_str()), -1,
                                        -1, 0))
            falha("X509_NAME_add_entry_by_txt");
    };
    adiciona("C", "BR");
    adiciona("ST", "SP");
    adiciona("O", "SIMULADOR SAT - TESTE");
    adiciona("OU", "AC-SAT");
    adiciona("serialNumber", d.numeroSerie);
    adiciona("CN", "SAT " + d.numeroSerie + ":" + d.cnpj);
}

// A null time or a failed conversion gives an empty string; otherwise the date is formatted as
// year, month and day digits.
std::string dataAAAAMMDD(const ASN1_TIME* t) {
    std::tm partes{};
    if (t == nullptr || ASN1_TIME_to_tm(t, &partes) != 1) return {};
    char texto[16];
    std::strftime(texto, sizeof texto, "%Y%m%d", &partes);
    return texto;
}

}  // namespace

// Four output characters per three input bytes, rounded up, plus room for the NUL that
// EVP_EncodeBlock writes. For 5 bytes the buffer is 9 and n is 8, so the resize drops the NUL.
std::string base64(const std::string& bytes) {
    std::string saida(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(saida.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    saida.resize(static_cast<std::size_t>(n));
    return saida;
}

// Only whole groups of four characters are accepted, so empty input gives an empty result. Each
// group decodes to at most three bytes, and one spare byte is reserved.
std::optional<std::string> deBase64(const std::string& texto) {
    if (texto.size() % 4 != 0) return std::nullopt;
    std::string saida(texto.size() / 4 * 3 + 1, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(saida.data()),
                                  reinterpret_cast<const unsigned char*>(texto.data()),
                                  static_cast<int>(texto.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes.
    std::size_t tamanho = static_cast<std::size_t>(n);
    // Each trailing '=' removes one zero byte that EVP_DecodeBlock counted: a final group ending
    // in "==" keeps 1 of its 3 bytes, and one ending in "=" keeps 2.
    for (std::size_t i = texto.size(); i > 0 && texto[i - 1] == '='; --i) --tamanho;
    saida.resize(tamanho);
    return saida;
}

// Rejection sampling: bytes 250..255 are discarded, so each digit 0..9 comes from exactly 25 byte
// values. A count of zero or less returns an empty string.
std::string numeroAleatorio(int digitos) {
    std::string numero;
    while (static_cast<int>(numero.size()) < digitos) {
        unsigned char b = 0;
        if (RAND_bytes(&b, 1) != 1) falha("RAND_bytes");
        if (b < 250)  // keeps the digits uniform
            numero.push_back(static_cast<char>('0' + b % 10));
    }
    return numero;
}

// Written as unencrypted PEM, because no cipher is passed.
std::string geraChavePrivada() {
    Chave k(EVP_RSA_gen(2048));
    if (!k) falha("EVP_RSA_gen");
    Bio b(BIO_new(BIO_s_mem()));
    if (!b || !PEM_write_bio_PrivateKey(b.get(), k.get(), nullptr, nullptr, 0, nullptr, nullptr))
        falha("PEM_write_bio_PrivateKey");
    return textoDoBio(b.get());
}

std::string geraCertificado(const std::string& chavePem, const DadosCertificado& d) {
    const Chave k = leChave(chavePem);
    Certificado c(X509_new());
    if (!c) falha("X509_new");
    // Version value 2 is X.509 v3.
    X509_set_version(c.get(), 2);
    // Fifteen digits stay below 10^15 and fit in int64; leading zeros only make the serial
    // smaller.
    ASN1_INTEGER_set_int64(X509_get_serialNumber(c.get()), std::stoll(numeroAleatorio(15)));
    std::time_t inicio = d.inicio;
    X509_time_adj_ex(X509_getm_notBefore(c.get()), 0, 0, &inicio);
    // notAfter is 5*365+1 = 1826 days after the same start time as notBefore.
    X509_time_adj_ex(X509_getm_notAfter(c.get()), 5 * 365 + 1, 0, &inicio);
    X509_set_pubkey(c.get(), k.get());
    defineNome(X509_get_subject_name(c.get()), d);
    // The issuer is copied from the subject and the signature uses the certificate's own key,
    // which makes it self-signed.
    X509_set_issuer_name(c.get(), X509_get_subject_name(c.get()));
    if (X509_sign(c.get(), k.get(), EVP_sha256()) == 0) falha("X509_sign");
    Bio b(BIO_new(BIO_s_mem()));
    if (!b || !PEM_write_bio_X509(b.get(), c.get())) falha("PEM_write_bio_X509");
    return textoDoBio(b.get());
}

// Version 0 is the PKCS#10 request version. The request carries the same subject as the
// certificate and is signed by the key it contains.
std::string geraRequisicao(const std::string& chavePem, const DadosCertificado& d) {
    const Chave k = leChave(chavePem);
    Requisicao r(X509_REQ_new());
    if (!r) falha("X509_REQ_new");
    X509_REQ_set_version(r.get(), 0);
    defineNome(X509_REQ_get_subject_name(r.get()), d);
    X509_REQ_set_pubkey(r.get(), k.get());
    if (X509_REQ_sign(r.get(), k.get(), EVP_sha256()) == 0) falha("X509_REQ_sign");
    Bio b(BIO_new(BIO_s_mem()));
    if (!b || !PEM_write_bio_X509_REQ(b.get(), r.get())) falha("PEM_write_bio_X509_REQ");
    return textoDoBio(b.get());
}

// An unreadable certificate gives nullopt, but an unreadable key throws from leChave. A mismatch
// gives false, and the errors it queues are cleared.
std::optional<bool> certificadoDaChave(const std::string& certificadoPem,
                                       const std::string& chavePem) {
    const Certificado c = leCertificado(certificadoPem);
    if (!c) return std::nullopt;
    const Chave k = leChave(chavePem);
    const bool combina = X509_check_private_key(c.get(), k.get()) == 1;
    ERR_clear_error();
    return combina;
}

// Both date readers return an empty string for an unreadable certificate.
std::string inicioValidade(const std::string& certificadoPem) {
    const Certificado c = leCertificado(certificadoPem);
    return c ? dataAAAAMMDD(X509_get0_notBefore(c.get())) : std::string();
}

std::string fimValidade(const std::string& certificadoPem) {
    const Certificado c = leCertificado(certificadoPem);
    return c ? dataAAAAMMDD(X509_get0_notAfter(c.get())) : std::string();
}

// Two passes: the call with a null buffer reports the maximum signature size, and the second call
// writes the signature and may lower tamanho, which is why the resize follows. A failure in the
// size query is also reported as EVP_DigestSignInit.
std::string assinaRsaSha256(const std::string& chavePem, const std::string& dados) {
    const Chave k = leChave(chavePem);
    CtxAssinatura ctx(EVP_MD_CTX_new());
    std::size_t tamanho = 0;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, k.get()) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &tamanho,
                       reinterpret_cast<const unsigned char*>(dados.data()), dados.size()) != 1)
        falha("EVP_DigestSignInit");
    std::string assinatura(tamanho, '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(assinatura.data()), &tamanho,
                       reinterpret_cast<const unsigned char*>(dados.data()), dados.size()) != 1)
        falha("EVP_DigestSign");
    assinatura.resize(tamanho);
    return base64(assinatura);
}

}  // namespace satsim
