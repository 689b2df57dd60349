/*
 * Runs each exported device function. executa checks the session number, then holds the in-process
 * device mutex and the folder lock Trava. Inside, atende recovers what killed calls left behind,
 * loads faults, configuration and state, logs the call, runs corpo, and records the answer as the
 * session's and, for fiscal functions, as the last fiscal session's. Any exception becomes a
 * code-99 answer. A configured fault may corrupt the delivered text, which lives in a per-thread
 * buffer until that thread's next call.
 */
#include "Chamada.h"

#include "Arquivos.h"
#include "Relogio.h"
#include "Sessoes.h"
#include "Trava.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

namespace satsim {

namespace {

// One answer buffer per calling thread; freed when the library is unloaded.
std::mutex mutexRespostas;
// std::map nodes do not move when other threads insert entries, so a returned pointer stays valid
// until its own thread's next answer replaces the string.
std::map<std::thread::id, std::string> respostas;

char* entrega(std::string resposta) {
    std::lock_guard<std::mutex> guarda(mutexRespostas);
    std::string& buffer = respostas[std::this_thread::get_id()];
    buffer = std::move(resposta);
    return buffer.data();
}

// Prefix modulo 100 as 2 digits and suffix modulo 1000 as 3, e.g. 6 and 0 give "06000".
std::string codigoDe(int prefixo, int sufixo) {
    char texto[8];
    std::snprintf(texto, sizeof texto, "%02d%03d", prefixo % 100, sufixo % 1000);
    return texto;
}

std::string sessaoDe(int numero) {
    char texto[16];
    std::snprintf(texto, sizeof texto, "%06d", numero);
    return texto;
}

// Whether a temporary file left by a killed call belongs to the CF-e its saved state numbered:
// the CF-e itself, its session's answer, and the last fiscal session's answer.
bool pertenceAoUltimoCFe(const Estado& e, const std::string& pasta, const std::string& temporario,
                         const std::string& destino) {
    // The CF-e file and its session answer are installed only when the target is still missing, so
    // a file already in place is kept.
    if (destino == pasta + "/cfe/CFe" + e.ultimoCFe + ".xml" ||
        destino == arquivoSessao(pasta, e.sessaoUltimoCFe))
        return !existe(destino);
    // The last fiscal session file is replaced only when the temporary starts with the saved
    // session number plus "|" and the current file does not.
    if (destino != arquivoUltimaSessaoFiscal(pasta) || e.sessaoUltimoCFe <= 0) return false;
    const std::string sessao = sessaoDe(e.sessaoUltimoCFe) + "|";
    return leArquivo(temporario).value_or("").rfind(sessao, 0) == 0 &&
           leArquivo(destino).value_or("").rfind(sessao, 0) != 0;
}

// Temporary files are only ever left by a call that was killed (calls run one at a time): what
// belongs to the CF-e whose state was already saved is put in place, everything else goes.
void limpaTemporarios(const std::string& pasta) {
    // The decision rests on the state as last saved. Temporaries that do not match it, or match it
    // only for targets already present, are removed.
    const Estado e = carregaEstado(pasta);
    for (const auto& sub : {std::string(), std::string("/cfe"), std::string("/sessoes")}) {
        for (const auto& [temporario, destino] : temporariosDaPasta(pasta + sub)) {
            if (pertenceAoUltimoCFe(e, pasta, temporario, destino))
                instalaTemporario(temporario, destino);
            else
                removeArquivo(temporario);
        }
    }
}

// The part of a call that runs while the device is held.
std::string atende(const Funcao& f, int numeroSessao, const Corpo& corpo, Contexto& ctx) {
    // Runs before anything is read, so every call sees the files of a killed call already put in
    // place or gone.
    limpaTemporarios(ctx.pasta);
    ctx.falhas = carregaFalhas(ctx.pasta, f.nome);
    if (ctx.falhas.atrasoMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ctx.falhas.atrasoMs));
    // A busy fault answers before state is loaded, and the answer is neither logged as a return
    // nor recorded.
    if (ctx.falhas.ocupado)
        return junta({sessaoDe(numeroSessao), codigoDe(f.prefixo, 98), "0000",
                      "SAT em processamento. Tente novamente.", "", ""});
    ctx.agora = agora();
    ctx.cfg = carregaConfiguracao(ctx.pasta);
    ctx.estado = carregaEstado(ctx.pasta);
    // Fills the serial from the configuration only in memory; it persists only if corpo saves the
    // state.
    if (ctx.estado.numeroSerie.empty()) ctx.estado.numeroSerie = ctx.cfg.numeroSerie;
    registraLog(ctx.pasta, carimbo(ctx.agora), "AC-SAT",
                std::string(f.nome) + " sessao " + ctx.sessao());
    std::string resposta = corpo(ctx);
    if (f.registraSessao) guardaSessao(ctx.pasta, numeroSessao, resposta, ctx.cfg.sessoesGuardadas);
    if (f.fiscal) guardaUltimaSessaoFiscal(ctx.pasta, resposta);
    registraLog(
        ctx.pasta, carimbo(ctx.agora), "SAT-AC",
        std::string(f.nome) + " sessao " + ctx.sessao() + " retorno " + resposta.substr(7, 5));
    return resposta;
}

}  // namespace

// No escaping: a '|' inside a field is indistinguishable from a separator. An empty list gives "".
std::string junta(std::initializer_list<std::string> campos) {
    std::string texto;
    for (const auto& c : campos) {
        if (&c != campos.begin()) texto += '|';
        texto += c;
    }
    return texto;
}

std::string Contexto::sessao() const { return sessaoDe(numeroSessao); }
std::string Contexto::codigo(int sufixo) const { return codigoDe(prefixo, sufixo); }
void Contexto::gravaEstado() const { satsim::gravaEstado(pasta, estado); }

std::string Contexto::resposta(int sufixo, const std::string& mensagem,
                               std::initializer_list<std::string> extras) const {
    if (comCCCC) return respostaCCCC(sufixo, "0000", mensagem, extras);
    std::string texto = junta({sessao(), codigo(sufixo), mensagem, "", ""});
    for (const auto& e : extras) texto += "|" + e;
    return texto;
}

std::string Contexto::respostaCCCC(int sufixo, const std::string& cccc, const std::string& mensagem,
                                   std::initializer_list<std::string> extras) const {
    std::string texto = junta({sessao(), codigo(sufixo), cccc, mensagem, "", ""});
    for (const auto& e : extras) texto += "|" + e;
    return texto;
}

char* executa(const Funcao& f, int numeroSessao, const Corpo& corpo) {
    Contexto ctx;
    ctx.funcao = f.nome;
    ctx.prefixo = f.prefixo;
    ctx.comCCCC = f.comCCCC;
    ctx.sufixoCodigoBloqueado = f.sufixoCodigoBloqueado;
    ctx.numeroSessao = numeroSessao;
    // Checked before any lock; the refusal uses code 99 and is not recorded.
    if (numeroSessao < 0 || numeroSessao > 999999)
        return entrega(ctx.resposta(99, "Número de sessão inválido: deve ter até 6 dígitos."));
    std::string resposta;
    try {
        // The mutex serialises threads of this process, and Trava is taken on the resolved folder.
        // If either fails, the exception becomes the code-99 answer.
        std::lock_guard<std::mutex> guarda(mutexDispositivo());
        ctx.pasta = resolvePastaEstado();
        Trava trava(ctx.pasta);
        resposta = atende(f, numeroSessao, corpo, ctx);
    } catch (const std::exception& e) {
        return entrega(ctx.resposta(99, std::string("Erro desconhecido: ") + e.what()));
    }
    // Applied after the answer was recorded and the locks released, so stored sessions keep the
    // uncorrupted text.
    if (!ctx.falhas.resposta.empty()) resposta = estragaResposta(resposta, ctx.falhas.resposta);
    return entrega(std::move(resposta));
}

}  // namespace satsim
