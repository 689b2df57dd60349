// EnviarDadosVenda and TesteFimAFim.
#include "Comum.h"
#include "Cripto.h"
#include "Documentos.h"
#include "Funcoes.h"
#include "MontaCFe.h"
#include "Relogio.h"
#include "Venda.h"

#include <cstdio>

namespace satsim {

namespace {

// Limit in bytes, 1500 × 1024 = 1,536,000. It is checked against the incoming sale text and again
// against the signed CF-e XML.
constexpr std::size_t kTamanhoMaximo = 1500 * 1024;
constexpr int kNCFeTeste = 0;  // the end-to-end test's CF-e is outside the numbering

// Zero-pads to at least two digits for the cUF field: 5 gives "05", and 35 stays "35".
std::string doisDigitos(int n) {
    char t[8];
    std::snprintf(t, sizeof t, "%02d", n);
    return t;
}

// A refusal of the sale with its own EEEEE (not a content rejection).
struct Recusa {
    // The suffix that enviaDadosVenda hands to ctx.resposta. testaFimAFim ignores it and answers
    // 99.
    int sufixo;
    std::string mensagem;
};

// The AC link: the software house's CNPJ and signAC registered by AssociarAssinatura.
void confereVinculacao(const Contexto& ctx, const Documento& doc) {
    // An unassociated device is refused with suffix 3 before any field is read. The front() call
    // on the next line relies on abreVenda having required exactly one infCFe child.
    if (!ctx.estado.associado()) throw Recusa{3, "SAT não vinculado ao AC."};
    xmlNode* ide = filho(filhos(xmlDocGetRootElement(doc.get())).front(), "ide");
    xmlNode* cnpj = ide ? filho(ide, "CNPJ") : nullptr;
    xmlNode* sign = ide ? filho(ide, "signAC") : nullptr;
    if (cnpj && sign &&
        (texto(cnpj) != ctx.estado.cnpjSoftwareHouse || texto(sign) != ctx.estado.signAC))
        throw Recusa{4, "Vinculação do AC não confere."};
}

// A mismatch between emit/CNPJ and the contributor CNPJ in the state is a content rejection,
// unlike the refusals above. emit/IE is compared only when an IE is configured.
void confereEmitente(const Contexto& ctx, const Documento& doc) {
    xmlNode* emit = filho(filhos(xmlDocGetRootElement(doc.get())).front(), "emit");
    xmlNode* cnpj = emit ? filho(emit, "CNPJ") : nullptr;
    if (cnpj && texto(cnpj) != ctx.estado.cnpjContribuinte)
        throw Rejeicao("emit.CNPJ", "CNPJ do emitente " + texto(cnpj) +
                                        " difere do CNPJ do contribuinte do SAT " +
                                        ctx.estado.cnpjContribuinte);
    xmlNode* ie = emit ? filho(emit, "IE") : nullptr;
    if (ie && !ctx.cfg.ieContribuinte.empty() && texto(ie) != ctx.cfg.ieContribuinte)
        throw Rejeicao("emit.IE",
                       "IE do emitente " + texto(ie) + " difere da IE do contribuinte do SAT");
}

struct Emitido {
    std::string xml, carimbo, chave, vCFe, documento, qrcode;
};

// Stamps, signs and serialises an accepted sale under number nCFe.
Emitido emite(const Contexto& ctx, Venda& v, int nCFe) {
    // The stamp comes from the state, the configuration and ctx.agora. The key takes its pieces in
    // a fixed order, with four characters of dEmi starting at index 2 standing for the year and
    // month.
    Emissao e;
    e.cUF = doisDigitos(ctx.estado.cUF);
    e.cNF = numeroAleatorio(6);
    e.nserieSAT = ctx.estado.numeroSerie;
    e.nCFe = seisDigitos(nCFe);
    e.dEmi = dataAAAAMMDD(ctx.agora);
    e.hEmi = horaHHMMSS(ctx.agora);
    e.tpAmb = ctx.cfg.tpAmb;
    e.versaoSB = ctx.cfg.versaoSB;
    e.chave = montaChave({e.cUF, e.dEmi.substr(2, 4), v.emitCNPJ, e.nserieSAT, e.nCFe, e.cNF});
    // carimbo is date followed by time (AAAAMMDDHHMMSS). vCFe and the recipient document come from
    // the calculated sale.
    Emitido r{"", e.dEmi + e.hEmi, e.chave, formata(v.totais.vCFe), v.documentoDest, ""};
    const Credenciais c = credenciais(ctx);
    // The QR signature has to exist before montaCFe, which writes it into ide/assinaturaQRCODE.
    // The same text is returned as qrcode.
    r.qrcode = e.assinaturaQRCODE =
        assinaRsaSha256(c.chavePem, junta({r.chave, r.carimbo, r.vCFe, r.documento}));
    montaCFe(v, e, ctx.cfg);
    // Signing comes after assembly so that it covers the finished CF-e. It references the Id "CFe"
    // + key that montaCFe set.
    assinaXml(v.doc.get(), v.infCFe, "CFe" + e.chave, c);
    r.xml = escreveXml(v.doc.get());
    return r;
}

// Everything before numbering: checks in the device's order, then the values. Throws Recusa or
// Rejeicao.
Venda preparaVenda(const Contexto& ctx, const std::string& dados) {
    std::string versao;
    Documento doc = abreVenda(dados, ctx.cfg, versao);
    // The link and emitter checks run on the raw document before interpretation, so their refusal
    // or rejection comes ahead of any content error found later.
    confereVinculacao(ctx, doc);
    confereEmitente(ctx, doc);
    Venda v = interpretaVenda(std::move(doc), versao, ctx.cfg);
    calculaVenda(v, ctx.cfg);
    return v;
}

void registraVenda(Contexto& ctx, const Emitido& r, int nCFe, const std::string& resposta) {
    Estado& e = ctx.estado;
    // The counter wraps after the last six-digit number: 41 gives 42, and 999999 gives 1.
    e.proximoNCFe = nCFe >= 999999 ? 1 : nCFe + 1;
    e.ultimaVenda = {r.chave, r.carimbo, r.vCFe, r.documento, false};
    e.ultimoCFe = r.chave;
    e.carimboUltimoCFe = r.carimbo;
    // registraCFe is given the final response, so the response is kept together with the XML.
    registraCFe(ctx, r.chave, r.xml, resposta);
}

}  // namespace

std::string enviaDadosVenda(Contexto& ctx, const std::string& codigo, const std::string& dados) {
    // Activation is checked first, then the lock. The size check runs before parsing, so oversize
    // text is never parsed.
    if (auto recusa = exigeAtivacao(ctx, codigo, 2, 1)) return *recusa;
    if (auto recusa = recusaBloqueado(ctx, 6, 7, 8)) return *recusa;
    if (dados.size() > kTamanhoMaximo)
        return ctx.resposta(5, "Tamanho do CF-e-SAT superior a 1.500KB.");
    try {
        Venda v = preparaVenda(ctx, dados);
        // The number is only read here. It advances in registraVenda after success, so any Recusa
        // or Rejeicao leaves it free for the next sale.
        const int nCFe = ctx.estado.proximoNCFe;
        const Emitido r = emite(ctx, v, nCFe);
        // The size is checked again because the device adds ide, emitter, computed values, totals
        // and the signature to what was sent.
        if (r.xml.size() > kTamanhoMaximo)
            return ctx.resposta(5, "Tamanho do CF-e-SAT superior a 1.500KB.");
        // The response is built before registraVenda because registraVenda stores it with the
        // CF-e.
        const std::string resposta = ctx.respostaCCCC(
            0, "0000", "Emitido com sucesso + conteúdo notas.",
            {base64(r.xml), r.carimbo, "CFe" + r.chave, r.vCFe, r.documento, r.qrcode});
        registraVenda(ctx, r, nCFe, resposta);
        return resposta;
    } catch (const Recusa& r) {
        return ctx.resposta(r.sufixo, r.mensagem);
    } catch (const Rejeicao& r) {
        // Content rejections go through rejeita with code 10, not through the Recusa suffixes.
        return rejeita(ctx, 10, r);
    }
}

// A sale checked and signed like a real one but neither numbered nor kept: its number is 000000.
std::string testaFimAFim(Contexto& ctx, const std::string& codigo, const std::string& dados) {
    // TesteFimAFim's return table has no code for the lock of wrong codes: it answers 09001.
    if (auto recusa = exigeAtivacao(ctx, codigo, 2, 1)) return *recusa;
    // Any state other than kDesbloqueado gives 99, because this call has no dedicated lock codes.
    if (ctx.estadoOperacao() != kDesbloqueado)
        return ctx.resposta(99, "Erro desconhecido: SAT bloqueado.");
    try {
        Venda v = preparaVenda(ctx, dados);
        // The sale is signed exactly as a real one, but registraVenda is never called, so neither
        // the counter nor the last-sale state changes.
        const Emitido r = emite(ctx, v, kNCFeTeste);
        return ctx.resposta(0, "Emitido com sucesso",
                            {base64(r.xml), r.carimbo, seisDigitos(kNCFeTeste), "CFe" + r.chave});
    } catch (const Recusa& r) {
        // Refusals and rejections both collapse into 99, and only the message tells them apart.
        return ctx.resposta(99, "Erro desconhecido: " + r.mensagem);
    } catch (const Rejeicao& r) {
        return ctx.resposta(99, std::string("Erro desconhecido: Rejeição: ") + r.what());
    }
}

}  // namespace satsim
