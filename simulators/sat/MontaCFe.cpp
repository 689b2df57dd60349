/*
 * Fills in a sale's own XML tree in place, once it has been read and calculated. montaCFe rewrites
 * the infCFe attributes, rebuilds ide and emit, and inserts each item's computed values beside the
 * nodes the readers recorded. It then rebuilds the totals and appends the change. Emissao must be
 * complete, including assinaturaQRCODE, and signing is left to the caller.
 */
#include "MontaCFe.h"

#include "Configuracao.h"

namespace satsim {

namespace {

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

void escreveAtributos(Venda& v, const Emissao& e) {
    // Removing versaoDadosEnt and setting it again places it after Id and versao, since libxml2
    // appends new attributes while a set on an existing one keeps its position.
    xmlUnsetProp(v.infCFe, X("versaoDadosEnt"));
    xmlSetProp(v.infCFe, X("Id"), X(("CFe" + e.chave).c_str()));
    xmlSetProp(v.infCFe, X("versao"), X(v.versaoDadosEnt.c_str()));
    xmlSetProp(v.infCFe, X("versaoDadosEnt"), X(v.versaoDadosEnt.c_str()));
    xmlSetProp(v.infCFe, X("versaoSB"), X(e.versaoSB.c_str()));
}

void escreveIde(Venda& v, const Emissao& e) {
    // Whatever ide held on input is discarded. CNPJ, signAC and numeroCaixa come back from the
    // values leIde read.
    esvazia(v.ide);
    anexa(v.ide, "cUF", e.cUF);
    anexa(v.ide, "cNF", e.cNF);
    anexa(v.ide, "mod", "59");
    anexa(v.ide, "nserieSAT", e.nserieSAT);
    anexa(v.ide, "nCFe", e.nCFe);
    anexa(v.ide, "dEmi", e.dEmi);
    anexa(v.ide, "hEmi", e.hEmi);
    // cDV is the key from index 43 to its end.
    anexa(v.ide, "cDV", e.chave.substr(43));
    anexa(v.ide, "tpAmb", e.tpAmb);
    anexa(v.ide, "CNPJ", v.cnpjSoftwareHouse);
    anexa(v.ide, "signAC", v.signAC);
    anexa(v.ide, "assinaturaQRCODE", e.assinaturaQRCODE);
    anexa(v.ide, "numeroCaixa", v.numeroCaixa);
}

void escreveImpostos(Item& i, bool subtotalDesc, bool subtotalAcr) {
    // vItem goes right after noAntesVItem, which is the last of indRegra, vDesc and vOutro.
    xmlNode* vItem = insereApos(i.noAntesVItem, "vItem", formata(i.vItem));
    // With a subtotal discount or surcharge every item carries its share: 0.00 for an item
    // that takes no part (a service item under indRatISSQN N, an item of no net value).
    if (subtotalAcr) insereApos(vItem, "vRatAcr", formata(i.vRatAcr));
    // Each share is inserted directly after vItem. leTotal allows only one of discount and
    // surcharge, so only one of them appears.
    if (subtotalDesc) insereApos(vItem, "vRatDesc", formata(i.vRatDesc));
    insereApos(i.noVUnCom, "vProd", formata(i.vProd));
    if (i.pICMS) anexa(i.grupoIcms, "vICMS", formata(i.vICMS));
    // Absent ST groups become null. Only groups marked calculado get a value element.
    for (TributoPC* t : {&i.pis, i.pisST ? &*i.pisST : nullptr})
        if (t && t->calculado) anexa(t->grupo, "vPIS", formata(t->valor));
    for (TributoPC* t : {&i.cofins, i.cofinsST ? &*i.cofinsST : nullptr})
        if (t && t->calculado) anexa(t->grupo, "vCOFINS", formata(t->valor));
    if (i.servico()) {
        insereApos(i.noVDeducISSQN, "vBC", formata(i.vBCISSQN));
        insereApos(i.noVAliqISSQN, "vISSQN", formata(i.vISSQN));
    }
}

void escreveTotal(Venda& v) {
    // DescAcrEntr and vCFeLei12741 are detached here and re-added at the end, so they follow the
    // computed totals.
    xmlNode* descAcr = filho(v.total, "DescAcrEntr");
    xmlNode* lei12741 = filho(v.total, "vCFeLei12741");
    for (xmlNode* n : {descAcr, lei12741})
        if (n) xmlUnlinkNode(n);
    const Totais& t = v.totais;
    xmlNode* icms = anexa(v.total, "ICMSTot");
    for (auto [nomeCampo, valor] : {std::pair{"vICMS", t.vICMS},
                                    {"vProd", t.vProd},
                                    {"vDesc", t.vDesc},
                                    {"vPIS", t.vPIS},
                                    {"vCOFINS", t.vCOFINS},
                                    {"vPISST", t.vPISST},
                                    {"vCOFINSST", t.vCOFINSST},
                                    {"vOutro", t.vOutro}})
        anexa(icms, nomeCampo, formata(valor));
    anexa(v.total, "vCFe", formata(t.vCFe));
    bool temServico = false;
    // ISSQNtot is written only when at least one item is a service.
    for (const Item& i : v.itens) temServico = temServico || i.servico();
    if (temServico) {
        xmlNode* iss = anexa(v.total, "ISSQNtot");
        for (auto [nomeCampo, valor] : {std::pair{"vBC", t.vBCISS},
                                        {"vISS", t.vISS},
                                        {"vPIS", t.vPISISS},
                                        {"vCOFINS", t.vCOFINSISS},
                                        {"vPISST", t.vPISSTISS},
                                        {"vCOFINSST", t.vCOFINSSTISS}})
            anexa(iss, nomeCampo, formata(valor));
    }
    for (xmlNode* n : {descAcr, lei12741})
        if (n) xmlAddChild(v.total, n);
}

}  // namespace

void escreveEmitente(xmlNode* emit, const std::string& cnpj, const std::string& ie,
                     const std::optional<std::string>& im, const Configuracao& cfg) {
    const Emitente& e = cfg.emitente;
    // emit is rebuilt from the configured emitente, keeping CNPJ, IE and IM from the sale. Empty
    // xFant and xCpl are left out.
    esvazia(emit);
    anexa(emit, "CNPJ", cnpj);
    anexa(emit, "xNome", e.xNome);
    if (!e.xFant.empty()) anexa(emit, "xFant", e.xFant);
    xmlNode* ender = anexa(emit, "enderEmit");
    anexa(ender, "xLgr", e.xLgr);
    anexa(ender, "nro", e.nro);
    if (!e.xCpl.empty()) anexa(ender, "xCpl", e.xCpl);
    anexa(ender, "xBairro", e.xBairro);
    anexa(ender, "xMun", e.xMun);
    anexa(ender, "CEP", e.CEP);
    anexa(emit, "IE", ie);
    if (im) anexa(emit, "IM", *im);
}

void montaCFe(Venda& v, const Emissao& e, const Configuracao& cfg) {
    escreveAtributos(v, e);
    escreveIde(v, e);
    escreveEmitente(v.emit, v.emitCNPJ, v.emitIE, v.emitIM, cfg);
    // These fields are appended after escreveEmitente's IE and IM, so they close the emit group.
    anexa(v.emit, "cRegTrib", v.cRegTrib);
    if (v.cRegTribISSQN) anexa(v.emit, "cRegTribISSQN", *v.cRegTribISSQN);
    anexa(v.emit, "indRatISSQN", v.indRatISSQN);
    for (Item& i : v.itens)
        escreveImpostos(i, v.vDescSubtot.has_value(), v.vAcresSubtot.has_value());
    escreveTotal(v);
    // vTroco is appended after the MP entries, so it is the last element of pgto.
    anexa(v.pgto, "vTroco", formata(v.totais.vTroco));
}

}  // namespace satsim
