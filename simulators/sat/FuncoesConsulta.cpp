// ConsultarSAT, ConsultarStatusOperacional, ConsultarNumeroSessao, ConsultarUltimaSessaoFiscal,
// ConfigurarInterfaceDeRede, AtualizarSoftwareSAT, ExtrairLogs, BloquearSAT, DesbloquearSAT.
#include "Arquivos.h"
#include "Comum.h"
#include "Cripto.h"
#include "Funcoes.h"
#include "Relogio.h"
#include "Sessoes.h"
#include "Xml.h"

#include <arpa/inet.h>
#include <cstdio>

namespace satsim {

namespace {

// Sums the sizes of the files under cfe and rounds up to whole KB: 1 byte gives 1 KB, 1024 gives 1
// and 1025 gives 2.
std::string memoriaUsada(const Contexto& ctx) {
    long long bytes = 0;
    for (const auto& caminho : arquivosPorIdade(ctx.arquivo("cfe")))
        bytes += static_cast<long long>(leArquivo(caminho).value_or("").size());
    return std::to_string((bytes + 1023) / 1024) + " KB";
}

std::string macDoSerie(const std::string& serie) {
    // std::stoul throws on a serial that isn't numeric. The low 32 bits become the last four
    // bytes, so 900001 (0xDBBA1) gives 02:53:00:0D:BB:A1.
    const unsigned long n = std::stoul(serie);
    char mac[24];
    std::snprintf(mac, sizeof mac, "02:53:%02lX:%02lX:%02lX:%02lX", (n >> 24) & 0xff,
                  (n >> 16) & 0xff, (n >> 8) & 0xff, n & 0xff);
    return mac;
}

bool ipValido(const std::string& ip) {
    in_addr a{};
    // inet_pton returns 1 only for a valid dotted IPv4 address.
    return inet_pton(AF_INET, ip.c_str(), &a) == 1;
}

// Reads the network settings; fields may come in any order, unknown ones are ignored.
std::optional<std::string> leRede(Rede& r, const std::string& dados) {
    // Any Rejeicao thrown while parsing is caught in configuraRede.
    Documento doc = leXml(dados);
    for (xmlNode* n : filhos(xmlDocGetRootElement(doc.get()))) {
        const std::string campo = nome(n);
        const std::string valor = texto(n);
        // The first invalid field returns at once, possibly leaving r partly updated; the caller
        // works on a copy.
        if (campo == "tipoInter" && valor != "ETHE" && valor != "WIFI")
            return "tipoInter deve ser ETHE ou WIFI";
        if (campo == "tipoLan" && valor != "DHCP" && valor != "IPFIX" && valor != "PPPoE")
            return "tipoLan deve ser DHCP, IPFIX ou PPPoE";
        const bool endereco = campo == "lanIP" || campo == "lanMask" || campo == "lanGW" ||
                              campo == "lanDNS1" || campo == "lanDNS2";
        if (endereco && !ipValido(valor)) return campo + " não é um endereço IPv4: " + valor;
        // Names that aren't listed map to nullptr and are skipped.
        std::string* destino = campo == "tipoInter" ? &r.tipoInter
                               : campo == "tipoLan" ? &r.tipoLan
                               : campo == "lanIP"   ? &r.ip
                               : campo == "lanMask" ? &r.mascara
                               : campo == "lanGW"   ? &r.gateway
                               : campo == "lanDNS1" ? &r.dns1
                               : campo == "lanDNS2" ? &r.dns2
                                                    : nullptr;
        if (destino) *destino = valor;
    }
    return std::nullopt;
}

}  // namespace

// It answers without checking activation or code.
std::string consultaSAT(Contexto& ctx) { return ctx.resposta(0, "SAT em operação."); }

std::string consultaStatus(Contexto& ctx, const std::string& codigo) {
    // Before activation any code passes.
    if (ctx.estado.ativado) {
        if (auto recusa = confereCodigo(ctx, codigo, 1)) return *recusa;
    }
    const Estado& e = ctx.estado;
    // If there is no certificate file, an empty text goes to the validity functions.
    const std::string certificado = e.arquivoCertificado.empty()
                                        ? std::string()
                                        : leArquivo(ctx.arquivo(e.arquivoCertificado)).value_or("");
    const Rede& r = e.rede;
    // The field order is the answer's layout. Two fields stay empty, and connection, level and
    // total memory are fixed values.
    return ctx.resposta(0, "Resposta com Sucesso.",
                        {e.numeroSerie,
                         r.tipoLan,
                         r.ip,
                         macDoSerie(e.numeroSerie),
                         r.mascara,
                         r.gateway,
                         r.dns1,
                         r.dns2,
                         "CONECTADO",
                         "ALTO",
                         "4096 MB",
                         memoriaUsada(ctx),
                         carimbo(ctx.agora),
                         ctx.cfg.verSB,
                         ctx.cfg.verLayout,
                         e.ultimoCFe,
                         "",
                         "",
                         e.carimboUltimoCFe,
                         carimbo(ctx.agora),
                         inicioValidade(certificado),
                         fimValidade(certificado),
                         std::to_string(ctx.estadoOperacao())});
}

std::string consultaSessao(Contexto& ctx, const std::string& codigo, int sessaoConsultada) {
    if (auto recusa = exigeAtivacao(ctx, codigo, 2, 1)) return *recusa;
    // The kept answer of that session is read from the state folder and returned as it was given.
    if (const auto resposta = respostaDaSessao(ctx.pasta, sessaoConsultada)) return *resposta;
    return ctx.resposta(3, "Sessão não existe.");
}

// The whole answer of the last sale or cancellation, as ConsultarNumeroSessao gives it.
std::string consultaUltimaSessaoFiscal(Contexto& ctx, const std::string& codigo) {
    if (auto recusa = exigeAtivacao(ctx, codigo, 2, 1)) return *recusa;
    if (const auto resposta = respostaUltimaSessaoFiscal(ctx.pasta)) return *resposta;
    return ctx.resposta(3, "Sessão fiscal não existe.");
}

std::string configuraRede(Contexto& ctx, const std::string& codigo, const std::string& dados) {
    if (ctx.estado.ativado) {
        if (auto recusa = confereCodigo(ctx, codigo, 1)) return *recusa;
    }
    // The function works on a copy so that a refused configuration leaves the stored network
    // untouched.
    Rede nova = ctx.estado.rede;
    std::optional<std::string> erro;
    try {
        erro = leRede(nova, dados);
    } catch (const Rejeicao& r) {
        erro = r.what();
    }
    // Field errors and parse errors both answer 99.
    if (erro) return ctx.resposta(99, "Erro desconhecido: " + *erro);
    ctx.estado.rede = nova;
    ctx.gravaEstado();
    return ctx.resposta(0, "Rede Configurada com Sucesso.");
}

std::string atualizaSoftware(Contexto& ctx, const std::string& codigo) {
    if (auto recusa = exigeAtivacao(ctx, codigo, 99, 1)) return *recusa;
    // Nothing is updated; only the success answer is returned.
    return ctx.resposta(0, "Software atualizado com sucesso.");
}

std::string extraiLogs(Contexto& ctx, const std::string& codigo) {
    if (auto recusa = exigeAtivacao(ctx, codigo, 99, 1)) return *recusa;
    return ctx.resposta(0, "Transferência completa.", {base64(conteudoLog(ctx.pasta))});
}

std::string bloqueia(Contexto& ctx, const std::string& codigo) {
    if (auto recusa = exigeAtivacao(ctx, codigo, 99, 1)) return *recusa;
    // ctx.estadoOperacao() decides here, so a block simulated in falhas.ini also counts as already
    // blocked.
    if (ctx.estadoOperacao() != kDesbloqueado)
        return ctx.resposta(2, "Equipamento SAT já está bloqueado.");
    ctx.estado.estadoOperacao = kBloqueioContribuinte;
    ctx.gravaEstado();
    return ctx.resposta(0, "Equipamento SAT bloqueado com sucesso.");
}

std::string desbloqueia(Contexto& ctx, const std::string& codigo) {
    if (auto recusa = exigeAtivacao(ctx, codigo, 99, 1)) return *recusa;
    // A simulated block comes from falhas.ini rather than from the state, so it cannot be lifted.
    if (ctx.falhas.bloqueio)
        return ctx.resposta(99, "Erro desconhecido: bloqueio simulado em falhas.ini.");
    switch (ctx.estado.estadoOperacao) {
        case kDesbloqueado:
            return ctx.resposta(4, "Equipamento SAT já está desbloqueado.");
        case kBloqueioSefaz:
        // SEFAZ and deactivation blocks cannot be lifted here; contribuinte, autonomo and any
        // other stored value reach the default branch.
        case kBloqueioDesativacao:
            return ctx.resposta(3, "SAT bloqueado pela SEFAZ.");
        default:
            ctx.estado.estadoOperacao = kDesbloqueado;
            ctx.gravaEstado();
            return ctx.resposta(0, "Equipamento SAT desbloqueado com sucesso.");
    }
}

}  // namespace satsim
