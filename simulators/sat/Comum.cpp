/*
 * Holds the helpers the device functions share. They check the activation code against a
 * wrong-code counter and timed lockout kept in the state, refuse blocked operation states, and
 * turn a Rejeicao into a CCCC answer through the configured table. They also read the device key
 * and certificate, and store an emitted CF-e in crash-recoverable order. registraCFe writes
 * temporaries, saves state, then installs, which is the order limpaTemporarios in Chamada recovers
 * from.
 */
#include "Comum.h"

#include "Arquivos.h"
#include "Cripto.h"
#include "Relogio.h"
#include "Sessoes.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace satsim {

// A null pointer gives an empty string.
std::string texto(const char* c) { return c ? std::string(c) : std::string(); }

namespace {

// The answer while locked for wrong codes: the function's own code when its return table has
// one, else its answer to a wrong code, with the reason in the message.
std::string recusaCodigoBloqueado(const Contexto& ctx, int sufixoCodigo,
                                  const std::string& mensagem) {
    const std::string motivo =
        "SAT bloqueado temporariamente: tentativas com código de ativação incorreto esgotadas.";
    // A function with its own locked code answers with it; otherwise the wrong-code answer gets
    // the reason appended.
    if (ctx.sufixoCodigoBloqueado != 0) return ctx.resposta(ctx.sufixoCodigoBloqueado, motivo);
    return ctx.resposta(sufixoCodigo, mensagem + " " + motivo);
}

// Whether the lock for wrong codes holds now; an ended one is cleared (the caller saves).
bool codigoBloqueado(Contexto& ctx) {
    Estado& e = ctx.estado;
    if (e.bloqueioCodigoAte.empty()) return false;
    // An unreadable end date counts as ended, and both it and the counter are cleared.
    const auto fim = leDataHora(e.bloqueioCodigoAte);
    if (fim && ctx.agora < *fim) return true;
    e.bloqueioCodigoAte.clear();
    e.codigosErrados = 0;
    return false;
}

}  // namespace

std::optional<std::string> confereCodigo(Contexto& ctx, const std::string& codigo, int sufixoCodigo,
                                         const std::string& mensagem) {
    Estado& e = ctx.estado;
    // Snapshots, so the state is written only when the counter or the lock changed.
    const int erradosAntes = e.codigosErrados;
    const std::string bloqueioAntes = e.bloqueioCodigoAte;
    if (codigoBloqueado(ctx)) return recusaCodigoBloqueado(ctx, sufixoCodigo, mensagem);
    const bool certo = codigo == e.codigoAtivacao;
    // A device that has no code yet has nothing to guess: nothing is counted.
    const bool conta = !certo && !e.codigoAtivacao.empty() && ctx.cfg.tentativasCodigo > 0;
    // A counted wrong code increments, anything else resets to 0. With tentativasCodigo 3, three
    // wrong codes in a row set a lock and reset the counter.
    e.codigosErrados = conta ? e.codigosErrados + 1 : 0;
    if (conta && e.codigosErrados >= ctx.cfg.tentativasCodigo) {
        // Widened to time_t before multiplying, so the lock ends bloqueioCodigoMinutos × 60
        // seconds from now.
        e.bloqueioCodigoAte = carimbo(ctx.agora + std::time_t{ctx.cfg.bloqueioCodigoMinutos} * 60);
        e.codigosErrados = 0;
    }
    // Saved before answering, even for a refusal, so the count survives the call.
    if (e.codigosErrados != erradosAntes || e.bloqueioCodigoAte != bloqueioAntes) ctx.gravaEstado();
    if (certo) return std::nullopt;
    return ctx.resposta(sufixoCodigo, mensagem);
}

std::optional<std::string> exigeAtivacao(Contexto& ctx, const std::string& codigo,
                                         int sufixoInativo, int sufixoCodigo) {
    // Inactive devices answer first, so no code is counted for them.
    if (!ctx.estado.ativado) return ctx.resposta(sufixoInativo, "SAT ainda não ativado.");
    return confereCodigo(ctx, codigo, sufixoCodigo);
}

std::optional<std::string> recusaBloqueado(const Contexto& ctx, int contribuinte, int sefaz,
                                           int autonomo) {
    switch (ctx.estadoOperacao()) {
        case kBloqueioContribuinte:
            return ctx.resposta(contribuinte, "SAT bloqueado pelo contribuinte.");
        case kBloqueioSefaz:
        // A deactivation block answers like a SEFAZ block.
        case kBloqueioDesativacao:
            return ctx.resposta(sefaz, "SAT bloqueado pela SEFAZ.");
        case kBloqueioAutonomo:
            return ctx.resposta(autonomo, "SAT bloqueado por falta de comunicação.");
        default:
            return std::nullopt;
    }
}

std::string rejeita(const Contexto& ctx, int sufixo, const Rejeicao& r) {
    // When the rule is not in the table, the answer is 1999 with the default description. A
    // configured empty description also keeps the default.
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
    // Both files are read first; a missing one or an empty key name throws.
    if (ctx.estado.arquivoChave.empty() || !chave || !certificado)
        throw std::runtime_error("chave ou certificado do SAT ausente na pasta " + ctx.pasta);
    return {*chave, *certificado};
}

std::string seisDigitos(int n) {
    char t[16];
    std::snprintf(t, sizeof t, "%06d", n);
    return t;
}

// Draws names until one is unused in the folder.
std::string novoArquivo(const Contexto& ctx, const std::string& prefixo) {
    for (;;) {
        const std::string nome = prefixo + "-" + numeroAleatorio(8) + ".pem";
        if (!existe(ctx.arquivo(nome))) return nome;
    }
}

void registraCFe(Contexto& ctx, const std::string& chave, const std::string& xml,
                 const std::string& resposta) {
    criaPasta(ctx.arquivo("cfe"));
    criaPasta(ctx.arquivo("sessoes"));
    const std::vector<std::pair<std::string, std::string>> arquivos{
        {ctx.arquivo("cfe/CFe" + chave + ".xml"), xml},
        {arquivoSessao(ctx.pasta, ctx.numeroSessao), resposta},
        {arquivoUltimaSessaoFiscal(ctx.pasta), resposta}};
    // Holds each temporary written so far, so any failure before the state is saved removes them
    // all.
    std::vector<std::string> temporarios;
    try {
        for (const auto& [caminho, conteudo] : arquivos)
            temporarios.push_back(gravaTemporario(caminho, conteudo, 0600));
        // An interruption fault here leaves the state unchanged and the temporaries removed.
        ctx.falhas.pontoDeInterrupcao("antesDoEstado");
        ctx.estado.sessaoUltimoCFe = ctx.numeroSessao;
        // The state records the session before anything is installed. A call killed after this
        // point has its temporaries installed by the next call's limpaTemporarios.
        ctx.gravaEstado();
    } catch (...) {
        for (const auto& t : temporarios) removeArquivo(t);
        throw;
    }
    // Once the state is saved, an interruption leaves the temporaries in place for that recovery
    // instead of removing them.
    ctx.falhas.pontoDeInterrupcao("antesDoCFe");
    for (std::size_t i = 0; i < arquivos.size(); ++i)
        instalaTemporario(temporarios[i], arquivos[i].first);
}

// Throws when the stored CF-e for that key is missing.
std::string leCFe(const Contexto& ctx, const std::string& chave) {
    const auto xml = leArquivo(ctx.arquivo("cfe/CFe" + chave + ".xml"));
    if (!xml) throw std::runtime_error("CF-e " + chave + " não encontrado na memória do SAT");
    return *xml;
}

}  // namespace satsim
