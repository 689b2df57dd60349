// CancelarUltimaVenda: only the last sale, only within 30 minutes of its emission.
#include "Cancelamento.h"
#include "Comum.h"
#include "Cripto.h"
#include "Documentos.h"
#include "Funcoes.h"
#include "Relogio.h"

#include <cstdio>

namespace satsim {

namespace {

// The limit is compared against whole minutes.
constexpr long kPrazoMinutos = 30;

// Whole minutes since the sale: 30 min 59 s still counts as 30.
bool dentroDoPrazo(const Contexto& ctx) {
    // If the stored carimbo is missing or unreadable, the sale counts as out of time.
    const auto emissao = leDataHora(ctx.estado.ultimaVenda.carimbo);
    if (!emissao) return false;
    const double segundos = std::difftime(ctx.agora, *emissao);
    // Integer division truncates, so 1859 s gives 30 minutes and is accepted, while 1860 s gives
    // 31 and is refused.
    return static_cast<long>(segundos) / 60 <= kPrazoMinutos;
}

DadosCancelamento carimba(const Contexto& ctx) {
    char uf[8];
    // cUF is written as two digits, so 35 becomes "35".
    std::snprintf(uf, sizeof uf, "%02d", ctx.estado.cUF);
    DadosCancelamento d;
    d.cUF = uf;
    d.cNF = numeroAleatorio(6);
    d.nserieSAT = ctx.estado.numeroSerie;
    // The cancellation takes the next nCFe from the same counter as sales.
    d.nCFe = seisDigitos(ctx.estado.proximoNCFe);
    d.dEmi = dataAAAAMMDD(ctx.agora);
    d.hEmi = horaHHMMSS(ctx.agora);
    // d.dEmi.substr(2, 4) takes the AAMM part of AAAAMMDD for the key.
    d.chave = montaChave(
        {d.cUF, d.dEmi.substr(2, 4), ctx.estado.cnpjContribuinte, d.nserieSAT, d.nCFe, d.cNF});
    return d;
}

std::string emiteCancelamento(Contexto& ctx, const PedidoCancelamento& p) {
    // The sale is copied because the state is changed below.
    const UltimaVenda venda = ctx.estado.ultimaVenda;
    DadosCancelamento d = carimba(ctx);
    const std::string carimboCanc = d.dEmi + d.hEmi;
    const Credenciais c = credenciais(ctx);
    d.assinaturaQRCODE =
        assinaRsaSha256(c.chavePem, junta({d.chave, carimboCanc, venda.vCFe, venda.documento}));
    Documento doc = montaCancelamento(leCFe(ctx, venda.chave), p, d, ctx.cfg);
    // The signature is placed on the root's first child, with id "CFe" plus the key.
    xmlNode* inf = filhos(xmlDocGetRootElement(doc.get())).front();
    assinaXml(doc.get(), inf, "CFe" + d.chave, c);
    const std::string xml = escreveXml(doc.get());

    Estado& e = ctx.estado;
    // The counter wraps after 999999 back to 1.
    e.proximoNCFe = e.proximoNCFe >= 999999 ? 1 : e.proximoNCFe + 1;
    e.ultimaVenda.cancelada = true;
    e.ultimoCFe = d.chave;
    e.carimboUltimoCFe = carimboCanc;
    const std::string resposta =
        ctx.respostaCCCC(0, "0000", "Cupom cancelado com sucesso + conteúdo CF-e-SAT cancelado.",
                         {base64(xml), carimboCanc, "CFe" + d.chave, venda.vCFe, venda.documento,
                          d.assinaturaQRCODE});
    // The state is not saved in this function; registraCFe receives the XML and the answer after
    // the fields above are set.
    registraCFe(ctx, d.chave, xml, resposta);
    return resposta;
}

}  // namespace

std::string cancelaUltimaVenda(Contexto& ctx, const std::string& codigo, const std::string& chave,
                               const std::string& dados) {
    if (!ctx.estado.ativado)
        return ctx.resposta(99, "Erro desconhecido no cancelamento: SAT ainda não ativado.");
    if (auto recusa = confereCodigo(ctx, codigo, 1)) return *recusa;
    if (auto recusa = recusaBloqueado(ctx, 3, 4, 5)) return *recusa;
    const UltimaVenda& venda = ctx.estado.ultimaVenda;
    // The chave argument is "CFe" plus the 44-digit key; a sale can be cancelled only once.
    if (venda.chave.empty() || venda.cancelada || chave != "CFe" + venda.chave)
        return ctx.resposta(
            2, "Cupom inválido: só é possível cancelar a última venda emitida, uma única vez.");
    if (!dentroDoPrazo(ctx))
        return ctx.resposta(
            99, "Erro desconhecido no cancelamento: o CF-e foi emitido há mais de 30 minutos.");
    try {
        // A Rejeicao thrown while reading or building the cancellation is answered through rejeita
        // with prefix 7.
        return emiteCancelamento(ctx, leCancelamento(dados, chave, ctx.estado));
    } catch (const Rejeicao& r) {
        return rejeita(ctx, 7, r);
    }
}

}  // namespace satsim
