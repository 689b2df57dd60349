// AtivarSAT, ComunicarCertificadoICPBRASIL, AssociarAssinatura, TrocarCodigoDeAtivacao.
#include "Arquivos.h"
#include "Comum.h"
#include "Cripto.h"
#include "Documentos.h"
#include "Funcoes.h"

namespace satsim {

namespace {

// This test value of signAC is accepted in place of a production-format signature.
const char* const kSignACTeste = "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT";

bool codigoAceitavel(const std::string& codigo) {
    // Only the length is checked: 8 characters pass, while 7 or 33 are refused.
    return codigo.size() >= 8 && codigo.size() <= 32;
}

std::string gravaPem(Contexto& ctx, const std::string& prefixo, const std::string& pem) {
    // The state stores only the name that novoArquivo picks; ctx.arquivo turns it into a path.
    const std::string nome = novoArquivo(ctx, prefixo);
    // The file is written with mode 0600 before the state is saved. A crash in between leaves a
    // file that the state does not name.
    gravaAtomico(ctx.arquivo(nome), pem, 0600);
    return nome;
}

// subComando 1: the device's own (test) certificate, active at once.
std::string ativaComCertificadoSefaz(Contexto& ctx, const std::string& codigo,
                                     const std::string& cnpj, int cUF) {
    const std::string chave = geraChavePrivada();
    const std::string certificado =
        geraCertificado(chave, {ctx.estado.numeroSerie, cnpj, ctx.agora});
    Estado& e = ctx.estado;
    e.arquivoChave = gravaPem(ctx, "sat-chave", chave);
    e.arquivoCertificado = gravaPem(ctx, "sat-certificado", certificado);
    // Any pending ICP-Brasil request is dropped, because this certificate replaces it.
    e.arquivoChavePendente.clear();
    e.ativado = true;
    e.codigoAtivacao = codigo;
    e.cnpjContribuinte = cnpj;
    e.cUF = cUF;
    // Saving the state is the commit point; until then the new key and certificate files are not
    // referenced.
    ctx.gravaEstado();
    return ctx.resposta(0, "Ativado corretamente.", {""});
}

// subComando 2 and 3: a key and its request; the certificate comes by
// ComunicarCertificadoICPBRASIL. The request (PEM, with line breaks) goes in Base64, like every
// other payload inside the answer's '|'-separated fields.
std::string geraRequisicaoIcp(Contexto& ctx, const std::string& codigo, const std::string& cnpj,
                              int cUF) {
    const std::string chave = geraChavePrivada();
    // The request is built from the fresh key, the serial number, the CNPJ and the current time.
    const std::string requisicao = geraRequisicao(chave, {ctx.estado.numeroSerie, cnpj, ctx.agora});
    Estado& e = ctx.estado;
    e.arquivoChavePendente = gravaPem(ctx, "sat-chave-pendente", chave);
    // On renewal the device is already active, so its code, CNPJ and cUF are kept; only a first
    // request records them.
    if (!e.ativado) {
        e.codigoAtivacao = codigo;
        e.cnpjContribuinte = cnpj;
        e.cUF = cUF;
    }
    ctx.gravaEstado();
    // Code 6 reports that the request exists, not that the device is active; ativado keeps its old
    // value until the certificate arrives.
    return ctx.resposta(6, "CSR ICP-BRASIL criado com sucesso.", {base64(requisicao)});
}

}  // namespace

std::string ativa(Contexto& ctx, int subComando, const std::string& codigo, const std::string& cnpj,
                  int cUF) {
    if (subComando < 1 || subComando > 3)
        return ctx.resposta(99, "Erro desconhecido na ativação: subComando deve ser 1, 2 ou 3.");
    // Once active, only renewal (3) gets through, and a first activation must use 1 or 2.
    if (ctx.estado.ativado && subComando != 3) return ctx.resposta(3, "SAT já ativado.");
    if (!ctx.estado.ativado && subComando == 3)
        return ctx.resposta(99, "Erro desconhecido na ativação: renovação exige SAT ativado.");
    // AtivarSAT's return table has no code of its own for a wrong activation code, nor for the
    // lock that wrong codes bring: both answer its unknown error.
    if (ctx.estado.ativado) {
        // Before activation there is no code to compare against; the given code becomes the
        // device's code.
        if (auto recusa = confereCodigo(
                ctx, codigo, 99, "Erro desconhecido na ativação: código de ativação inválido."))
            return *recusa;
    }
    // The length is checked after confereCodigo, so on an active device a wrong code is answered
    // first.
    if (!codigoAceitavel(codigo))
        return ctx.resposta(
            99,
            "Erro desconhecido na ativação: o código de ativação deve ter de 8 a 32 caracteres.");
    // On renewal the CNPJ must equal the one recorded at activation.
    if (!cnpjValido(cnpj) || (ctx.estado.ativado && cnpj != ctx.estado.cnpjContribuinte))
        return ctx.resposta(2, "SEFAZ não reconhece este SAT (CNPJ inválido).");
    // Only cUF 35 passes; any other value, such as 33, gets code 99.
    if (cUF != 35)
        return ctx.resposta(99,
                            "Erro desconhecido na ativação: este SAT atende somente cUF 35 (SP).");
    if (subComando == 1) return ativaComCertificadoSefaz(ctx, codigo, cnpj, cUF);
    return geraRequisicaoIcp(ctx, codigo, cnpj, cUF);
}

std::string comunicaCertificado(Contexto& ctx, const std::string& codigo,
                                const std::string& certificado) {
    // The code comes first, as in every function that takes it. No code of this function's
    // table stands for the lock of wrong codes: it answers as for a wrong code.
    if (auto recusa = confereCodigo(ctx, codigo, 1)) return *recusa;
    Estado& e = ctx.estado;
    // This is only reachable after AtivarSAT 2 or 3 has stored a pending key.
    if (e.arquivoChavePendente.empty())
        return ctx.resposta(
            99, "Erro desconhecido: não há requisição de certificado pendente (AtivarSAT 2 ou 3).");
    // If the key file cannot be read, the answer is 99 rather than a certificate error.
    const auto chave = leArquivo(ctx.arquivo(e.arquivoChavePendente));
    if (!chave)
        return ctx.resposta(99, "Erro desconhecido: chave da requisição pendente não encontrada.");
    // Any result other than a plain true answers code 2.
    if (certificadoDaChave(certificado, *chave) != true)
        return ctx.resposta(2, "Certificado inválido.");
    e.arquivoCertificado = gravaPem(ctx, "sat-certificado", certificado);
    // The pending key becomes the signing key; the old key's file is not removed here.
    e.arquivoChave = e.arquivoChavePendente;
    e.arquivoChavePendente.clear();
    e.ativado = true;
    ctx.gravaEstado();
    return ctx.resposta(0, "Certificado transmitido com sucesso.");
}

std::string associaAssinatura(Contexto& ctx, const std::string& codigo, const std::string& cnpjs,
                              const std::string& assinatura) {
    if (auto recusa = exigeAtivacao(ctx, codigo, 99, 1)) return *recusa;
    // It must be exactly 28 characters: the first 14 are the software house and the last 14 the
    // contributor, and each must be a valid CNPJ.
    if (cnpjs.size() != 28 || !cnpjValido(cnpjs.substr(0, 14)) || !cnpjValido(cnpjs.substr(14)))
        return ctx.resposta(
            99,
            "Erro desconhecido: CNPJvalue deve ter os 28 dígitos do CNPJ da software house "
            "seguido do CNPJ do contribuinte.");
    if (cnpjs.substr(14) != ctx.estado.cnpjContribuinte)
        return ctx.resposta(4, "CNPJ do contribuinte em CNPJvalue difere do CNPJ do SAT.");
    const auto decodificada = deBase64(assinatura);
    // Production format means 344 Base64 characters that decode to 256 bytes: 256 bytes make 86
    // groups of 4 characters.
    const bool formatoProducao =
        assinatura.size() == 344 && decodificada && decodificada->size() == 256;
    if (!formatoProducao && assinatura != kSignACTeste)
        return ctx.resposta(3, "Assinatura fora do padrão informado.");
    // Nothing is stored until every check has passed.
    ctx.estado.cnpjSoftwareHouse = cnpjs.substr(0, 14);
    ctx.estado.signAC = assinatura;
    ctx.gravaEstado();
    return ctx.resposta(0, "Assinatura do AC registrada.");
}

std::string trocaCodigo(Contexto& ctx, const std::string& codigo, int opcao,
                        const std::string& novo, const std::string& confirmacao) {
    // Activation is checked before the code, so an inactive device answers 99 whatever opcao is.
    if (!ctx.estado.ativado) return ctx.resposta(99, "Erro desconhecido: SAT ainda não ativado.");
    if (opcao == 1) {
        // opcao 1 goes through confereCodigo, so a wrong current code counts towards the lock.
        if (auto recusa = confereCodigo(ctx, codigo, 1)) return *recusa;
    }
    // The emergency code is the way out of a lost code: it neither counts towards the lock of
    // wrong codes nor is refused by it.
    if (opcao == 2 && codigo != ctx.cfg.codigoEmergencia)
        return ctx.resposta(2, "Código de ativação de emergência incorreto.");
    // This is reached only when opcao is neither 1 nor 2, for example 3.
    if (opcao != 1 && opcao != 2)
        return ctx.resposta(
            99, "Erro desconhecido: opcao deve ser 1 (código atual) ou 2 (código de emergência).");
    if (novo != confirmacao)
        return ctx.resposta(99, "Erro desconhecido: o novo código e a confirmação são diferentes.");
    if (!codigoAceitavel(novo))
        return ctx.resposta(99, "Erro desconhecido: o novo código deve ter de 8 a 32 caracteres.");
    ctx.estado.codigoAtivacao = novo;
    // Any successful change clears the wrong-code counter and the lock, so the emergency path also
    // ends a lock.
    ctx.estado.codigosErrados = 0;
    ctx.estado.bloqueioCodigoAte.clear();
    ctx.gravaEstado();
    return ctx.resposta(0, "Código de ativação alterado com sucesso.");
}

}  // namespace satsim
