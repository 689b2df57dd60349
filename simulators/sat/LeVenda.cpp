// Reading of the sale XML: the groups outside the items.
#include "Configuracao.h"
#include "Documentos.h"
#include "LeItem.h"
#include "Rejeicao.h"
#include "Venda.h"

namespace satsim {

namespace {

// The 27 state abbreviations accepted in entrega/UF.
const std::set<std::string> kUFs = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO",
                                    "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR",
                                    "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

void leIde(Venda& v, xmlNode* ide) {
    Cursor c(ide, "ide");
    v.cnpjSoftwareHouse = c.n("CNPJ", 14, 14);
    // The software house CNPJ must pass cnpjValido. The stored values are written back into ide by
    // escreveIde.
    if (!cnpjValido(v.cnpjSoftwareHouse))
        throw Rejeicao("documento", "CNPJ da software house inválido: " + v.cnpjSoftwareHouse);
    v.signAC = c.c("signAC", 1, 344);
    v.numeroCaixa = c.n("numeroCaixa", 3, 3);
    c.fim();
}

void leEmit(Venda& v, xmlNode* emit) {
    Cursor c(emit, "emit");
    v.emitCNPJ = c.n("CNPJ", 14, 14);
    v.emitIE = c.n("IE", 2, 14);
    v.emitIM = c.cOpc("IM", 1, 15);
    v.cRegTribISSQN = c.nOpc("cRegTribISSQN", 1, 1);
    // A single digit, so the text comparison bounds it to 1 through 6.
    if (v.cRegTribISSQN && (*v.cRegTribISSQN < "1" || *v.cRegTribISSQN > "6"))
        throw Rejeicao("formato", "emit/cRegTribISSQN deve ser de 1 a 6: " + *v.cRegTribISSQN);
    v.indRatISSQN = c.c("indRatISSQN", 1, 1);
    if (v.indRatISSQN != "S" && v.indRatISSQN != "N")
        throw Rejeicao("formato", "emit/indRatISSQN deve ser S ou N: " + v.indRatISSQN);
    c.fim();
}

void leDest(Venda& v, xmlNode* dest) {
    Cursor c(dest, "dest");
    // CNPJ is tried first, and CPF only when CNPJ is absent. With neither, documentoDest is not
    // set here.
    if (const auto cnpj = c.nOpc("CNPJ", 14, 14)) {
        if (!cnpjValido(*cnpj))
            throw Rejeicao("documento", "CNPJ do destinatário inválido: " + *cnpj);
        v.documentoDest = *cnpj;
    } else if (const auto cpf = c.nOpc("CPF", 11, 11)) {
        if (!cpfValido(*cpf)) throw Rejeicao("documento", "CPF do destinatário inválido: " + *cpf);
        v.documentoDest = *cpf;
    }
    c.cOpc("xNome", 2, 60);
    c.fim();
}

void leEntrega(xmlNode* entrega) {
    Cursor c(entrega, "entrega");
    c.c("xLgr", 2, 60);
    c.c("nro", 1, 60);
    c.cOpc("xCpl", 1, 60);
    c.c("xBairro", 1, 60);
    c.c("xMun", 2, 60);
    const std::string uf = c.c("UF", 2, 2);
    if (!kUFs.count(uf)) throw Rejeicao("formato", "entrega/UF desconhecida: " + uf);
    c.fim();
}

void leTotal(Venda& v, xmlNode* total) {
    Cursor c(total, "total");
    // DescAcrEntr is optional. When present, exactly one of vDescSubtot and vAcresSubtot is
    // allowed: both are rejected, and with neither, exige reports vDescSubtot.
    if (xmlNode* descAcr = c.proximo("DescAcrEntr")) {
        Cursor d(descAcr, "total/DescAcrEntr");
        const auto desconto = d.decOpc("vDescSubtot", 13, 2, 2);
        const auto acrescimo = d.decOpc("vAcresSubtot", 13, 2, 2);
        if (desconto && acrescimo)
            throw Rejeicao("descAcr",
                           "vDescSubtot e vAcresSubtot informados juntos em total/DescAcrEntr");
        if (!desconto && !acrescimo) d.exige("vDescSubtot");
        d.fim();
        // Only the mantissa in hundredths is kept; calculation reads it later.
        if (desconto) v.vDescSubtot = desconto->mantissa;
        if (acrescimo) v.vAcresSubtot = acrescimo->mantissa;
    }
    // vCFeLei12741 is validated but not stored.
    c.decOpc("vCFeLei12741", 13, 2, 2);
    c.fim();
}

// The codes every layout knows, and those layout 0.09 added only in sales of 0.09 or later
// (versaoDadosEnt is "d.dd", so its text compares as its value).
void confereMeioPagamento(const std::string& cMP, const std::string& versao,
                          const Configuracao& cfg) {
    // Codes in meiosPagamento are always accepted. Codes only in meiosPagamento09 need versao
    // "0.09" or later; such a code in a "0.08" sale is rejected with the version named. A code in
    // neither set gets the plain rejection.
    if (cfg.meiosPagamento.count(cMP)) return;
    if (cfg.meiosPagamento09.count(cMP)) {
        if (versao >= "0.09") return;
        throw Rejeicao("cMP", "código de meio de pagamento não aceito: cMP " + cMP +
                                  " só existe a partir do leiaute 0.09 (versaoDadosEnt " + versao +
                                  ")");
    }
    throw Rejeicao("cMP", "código de meio de pagamento não aceito: cMP " + cMP);
}

void lePgto(Venda& v, xmlNode* pgto, const Configuracao& cfg) {
    Cursor c(pgto, "pgto");
    // Between 1 and 10 MP entries are allowed. v.versaoDadosEnt must already be set, which
    // interpretaVenda does before leInfCFe.
    for (xmlNode* mp : c.repete("MP", 1, 10)) {
        Cursor m(mp, "pgto/MP");
        Pagamento p;
        p.cMP = m.n("cMP", 2, 2);
        confereMeioPagamento(p.cMP, v.versaoDadosEnt, cfg);
        p.vMP = m.dec("vMP", 13, 2, 2).mantissa;
        m.nOpc("cAdmC", 3, 3);
        m.fim();
        v.pagamentos.push_back(p);
    }
    c.fim();
}

void leInfAdic(xmlNode* infAdic) {
    Cursor c(infAdic, "infAdic");
    c.cOpc("infCpl", 1, 5000);
    c.fim();
}

// infCFe's children are read in fixed order. Items are numbered by position starting at 1, and
// that number is what leItem checks nItem against.
void leInfCFe(Venda& v, const Configuracao& cfg) {
    Cursor c(v.infCFe, "infCFe");
    v.ide = c.exige("ide");
    leIde(v, v.ide);
    v.emit = c.exige("emit");
    leEmit(v, v.emit);
    leDest(v, c.exige("dest"));
    if (xmlNode* entrega = c.proximo("entrega")) leEntrega(entrega);
    const auto dets = c.repete("det", 1, 500);
    for (std::size_t i = 0; i < dets.size(); ++i)
        v.itens.push_back(leItem(dets[i], static_cast<int>(i + 1), v.versaoDadosEnt));
    v.total = c.exige("total");
    leTotal(v, v.total);
    v.pgto = c.exige("pgto");
    lePgto(v, v.pgto, cfg);
    if (xmlNode* infAdic = c.proximo("infAdic")) leInfAdic(infAdic);
    c.fim();
}

}  // namespace

Documento abreVenda(const std::string& dados, const Configuracao& cfg, std::string& versao) {
    Documento doc = leXml(dados);
    xmlNode* raiz = xmlDocGetRootElement(doc.get());
    // The root must be a bare CFe, with no namespace and no attributes.
    if (nome(raiz) != "CFe" || raiz->ns != nullptr || raiz->properties != nullptr)
        throw Rejeicao("xml", "o elemento raiz deve ser CFe, sem namespace nem atributos");
    const auto infs = filhos(raiz);
    if (infs.size() != 1 || nome(infs[0]) != "infCFe" || infs[0]->ns != nullptr)
        throw Rejeicao("xml", "CFe deve conter somente infCFe");
    // versaoDadosEnt is the only attribute the sale may send on infCFe, since montaCFe writes Id,
    // versao and versaoSB itself.
    for (xmlAttr* a = infs[0]->properties; a; a = a->next)
        if (nome(reinterpret_cast<xmlNode*>(a)) != "versaoDadosEnt")
            throw Rejeicao("inesperado",
                           "atributo preenchido pelo SAT não pode ser enviado: infCFe/@" +
                               nome(reinterpret_cast<xmlNode*>(a)));
    if (!temAtributo(infs[0], "versaoDadosEnt"))
        throw Rejeicao("obrigatorio", "campo obrigatório ausente: infCFe/@versaoDadosEnt");
    versao = atributo(infs[0], "versaoDadosEnt");
    // The version text must first have the shape d.dd, for example "0.08", and then be listed in
    // versoesAceitas.
    if (!leDecimal(versao, 1, 2, 2))
        throw Rejeicao("versao", "versaoDadosEnt mal formada: \"" + versao + "\"");
    if (!cfg.versoesAceitas.count(versao))
        throw Rejeicao("versao", "versão do leiaute de dados não aceita: " + versao);
    return doc;
}

Venda interpretaVenda(Documento doc, const std::string& versao, const Configuracao& cfg) {
    Venda v;
    v.doc = std::move(doc);
    v.versaoDadosEnt = versao;
    // Calling front() is safe only because abreVenda already required exactly one infCFe child.
    v.infCFe = filhos(xmlDocGetRootElement(v.doc.get())).front();
    leInfCFe(v, cfg);
    return v;
}

}  // namespace satsim
