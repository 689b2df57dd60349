#include "Comum.h"

#include "Arquivos.h"
#include "Cripto.h"

#include <cstdio>
#include <stdexcept>

namespace satsim {

std::string texto(const char* c) { return c ? std::string(c) : std::string(); }

std::optional<std::string> exigeAtivacao(const Contexto& ctx, const std::string& codigo,
                                         int sufixoInativo, int sufixoCodigo) {
    if (!ctx.estado.ativado) return ctx.resposta(sufixoInativo, "SAT ainda não ativado.");
    if (codigo != ctx.estado.codigoAtivacao)
        return ctx.resposta(sufixoCodigo, "Código de ativação inválido.");
    return std::nullopt;
}

std::optional<std::string> recusaBloqueado(const Contexto& ctx, int contribuinte, int sefaz,
                                           int autonomo) {
    switch (ctx.estadoOperacao()) {
        case kBloqueioContribuinte:
            return ctx.resposta(contribuinte, "SAT bloqueado pelo contribuinte.");
        case kBloqueioSefaz:
        case kBloqueioDesativacao:
            return ctx.resposta(sefaz, "SAT bloqueado pela SEFAZ.");
        case kBloqueioAutonomo:
            return ctx.resposta(autonomo, "SAT bloqueado por falta de comunicação.");
        default:
            return std::nullopt;
    }
}

std::string rejeita(const Contexto& ctx, int sufixo, const Rejeicao& r) {
    std::string cccc = "1999";
    std::string descricao = "Erro não identificado";
    if (const auto it = ctx.cfg.rejeicoes.find(r.regra); it != ctx.cfg.rejeicoes.end()) {
        cccc = it->second.first;
        if (!it->second.second.empty()) descricao = it->second.second;
    }
    return ctx.respostaCCCC(sufixo, cccc, "Rejeição: " + descricao + " (" + r.what() + ")");
}

Credenciais credenciais(const Contexto& ctx) {
    const auto chave = leArquivo(ctx.arquivo(ctx.estado.arquivoChave));
    const auto certificado = leArquivo(ctx.arquivo(ctx.estado.arquivoCertificado));
    if (ctx.estado.arquivoChave.empty() || !chave || !certificado)
        throw std::runtime_error("chave ou certificado do SAT ausente na pasta " + ctx.pasta);
    return {*chave, *certificado};
}

std::string seisDigitos(int n) {
    char t[16];
    std::snprintf(t, sizeof t, "%06d", n);
    return t;
}

std::string novoArquivo(const Contexto& ctx, const std::string& prefixo) {
    for (;;) {
        const std::string nome = prefixo + "-" + numeroAleatorio(8) + ".pem";
        if (!existe(ctx.arquivo(nome))) return nome;
    }
}

void guardaCFe(const Contexto& ctx, const std::string& chave, const std::string& xml) {
    criaPasta(ctx.arquivo("cfe"));
    gravaAtomico(ctx.arquivo("cfe/CFe" + chave + ".xml"), xml);
}

std::string leCFe(const Contexto& ctx, const std::string& chave) {
    const auto xml = leArquivo(ctx.arquivo("cfe/CFe" + chave + ".xml"));
    if (!xml) throw std::runtime_error("CF-e " + chave + " não encontrado na memória do SAT");
    return *xml;
}

}  // namespace satsim
