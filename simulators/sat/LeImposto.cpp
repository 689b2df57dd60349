// Reading of the tax groups of an item: ICMS, PIS, COFINS (and their ST groups), ISSQN.
#include "LeItem.h"
#include "Rejeicao.h"

#include <cctype>
#include <set>

namespace satsim {

namespace {

// One accepted ICMS group: its element name, the kind stored on the item, the code field it
// carries, the codes valid inside it and whether it carries pICMS.
struct FormaIcms {
    const char* grupo;
    GrupoIcms tipo;
    const char* campoCodigo;  // CST or CSOSN
    std::set<std::string> codigos;
    bool comAliquota;
};

// For example, ICMS40 with CST 41 passes, while CST 00 inside ICMS40 is rejected as foreign to
// that group.
const FormaIcms kFormasIcms[] = {
    {"ICMS00", GrupoIcms::Icms00, "CST", {"00", "20", "90"}, true},
    {"ICMS40", GrupoIcms::Icms40, "CST", {"40", "41", "50", "60"}, false},
    {"ICMSSN102", GrupoIcms::Sn102, "CSOSN", {"102", "300", "400", "500"}, false},
    {"ICMSSN900", GrupoIcms::Sn900, "CSOSN", {"900"}, true},
};

// One group, e.g. <ICMS><ICMS00>...</ICMS00></ICMS>: answers the inner element.
xmlNode* grupoUnico(xmlNode* envoltorio, const std::string& caminho, const char* regra) {
    // The wrapper must hold exactly one child element. Zero children or two are both rejected
    // under the given rule.
    const auto lista = filhos(envoltorio);
    if (lista.size() != 1) throw Rejeicao(regra, caminho + " deve conter exatamente um grupo");
    return lista.front();
}

void leIcms(Item& item, xmlNode* icms, const std::string& caminho) {
    xmlNode* grupo = grupoUnico(icms, caminho, "grupoICMS");
    const std::string nomeGrupo = nome(grupo);
    for (const auto& forma : kFormasIcms) {
        if (nomeGrupo != forma.grupo) continue;
        const std::string base = caminho + "/" + nomeGrupo;
        Cursor c(grupo, base);
        const std::string orig = c.n("Orig", 1, 1);
        // Orig is read as one digit, so the text comparison with "8" rejects only "9".
        if (orig > "8") throw Rejeicao("formato", base + "/Orig deve ser de 0 a 8: " + orig);
        // CST has two digits and CSOSN has three.
        const int tamanho = std::string(forma.campoCodigo) == "CST" ? 2 : 3;
        const std::string codigo = c.n(forma.campoCodigo, tamanho, tamanho);
        if (!forma.codigos.count(codigo))
            throw Rejeicao("grupoICMS", std::string(forma.campoCodigo) + " " + codigo +
                                            " não pertence ao grupo " + nomeGrupo);
        if (forma.comAliquota) item.pICMS = c.dec("pICMS", 3, 2, 2);
        c.fim();
        // The mantissa counts hundredths, so 100.00 is 10000 and passes, while 100.01 is 10001 and
        // is rejected.
        if (item.pICMS && item.pICMS->mantissa > 10000)
            throw Rejeicao("valores", base + "/pICMS acima de 100.00");
        // The group node is kept so that escreveImpostos can append vICMS to it.
        item.icms = forma.tipo;
        item.grupoIcms = grupo;
        return;
    }
    throw Rejeicao("grupoICMS", "grupo de ICMS desconhecido: " + caminho + "/" + nomeGrupo);
}

// Base and rate, or quantity and value per unit, as the group allows.
void leBase(TributoPC& t, Cursor& c, const std::string& campoAliquota, bool porValor,
            bool porQuantidade) {
    // A value base wins when allowed: in an Outr group with vBC present, the quantity fields are
    // not read. When neither starting field comes, exige asks for vBC if a value base is allowed,
    // otherwise for qBCProd.
    if (porValor && c.vem("vBC")) {
        t.vBC = c.dec("vBC", 13, 2, 2);
        t.aliquota = c.dec(campoAliquota.c_str(), 1, 4, 4);
    } else if (porQuantidade && c.vem("qBCProd")) {
        t.qBCProd = c.dec("qBCProd", 12, 4, 4);
        t.vAliqProd = c.dec("vAliqProd", 11, 4, 4);
    } else {
        c.exige(porValor ? "vBC" : "qBCProd");
    }
    // calculado tells escreveImpostos to append vPIS or vCOFINS to this group.
    t.calculado = true;
}

struct FormaPC {
    const char* sufixo;
    std::set<std::string> csts;
    bool porValor, porQuantidade;
};

// For example, PISAliq takes CST 01, 02 or 05 with a value base. The NT and SN groups carry only a
// CST.
const FormaPC kFormasPC[] = {
    {"Aliq", {"01", "02", "05"}, true, false},
    {"Qtde", {"03"}, false, true},
    {"NT", {"04", "06", "07", "08", "09"}, false, false},
    {"SN", {"49"}, false, false},
    {"Outr", {"99"}, true, true},
};

// PIS or COFINS (tributo "PIS" / "COFINS").
TributoPC lePisCofins(xmlNode* envoltorio, const std::string& tributo, const std::string& caminho) {
    const std::string regra = "grupo" + tributo;
    xmlNode* grupo = grupoUnico(envoltorio, caminho, regra.c_str());
    const std::string nomeGrupo = nome(grupo);
    for (const auto& forma : kFormasPC) {
        // The group name is the tax name plus the suffix, for example COFINSQtde or PISOutr.
        if (nomeGrupo != tributo + forma.sufixo) continue;
        const std::string base = caminho + "/" + nomeGrupo;
        Cursor c(grupo, base);
        const std::string cst = c.n("CST", 2, 2);
        if (!forma.csts.count(cst))
            throw Rejeicao(regra, "CST " + cst + " não pertence ao grupo " + nomeGrupo);
        TributoPC t;
        t.grupo = grupo;
        // Groups with no base skip leBase, so calculado is not set here.
        if (forma.porValor || forma.porQuantidade)
            leBase(t, c, "p" + tributo, forma.porValor, forma.porQuantidade);
        c.fim();
        return t;
    }
    throw Rejeicao(regra, "grupo de " + tributo + " desconhecido: " + caminho + "/" + nomeGrupo);
}

// ST groups have no CST and no inner wrapper, and they accept either kind of base.
TributoPC leSubstituicao(xmlNode* grupo, const std::string& tributo, const std::string& caminho) {
    Cursor c(grupo, caminho);
    TributoPC t;
    t.grupo = grupo;
    leBase(t, c, "p" + tributo, true, true);
    c.fim();
    return t;
}

void leIssqn(Item& item, xmlNode* issqn, const std::string& caminho) {
    Cursor c(issqn, caminho);
    // The group and the two nodes are kept because MontaCFe inserts vBC after vDeducISSQN and
    // vISSQN after vAliq.
    item.grupoIssqn = issqn;
    item.noVDeducISSQN = c.exige("vDeducISSQN");
    item.vDeducISSQN = validaDec(textoSimples(item.noVDeducISSQN, c.caminho("vDeducISSQN")),
                                 c.caminho("vDeducISSQN"), 13, 2, 2);
    item.noVAliqISSQN = c.exige("vAliq");
    item.vAliqISSQN =
        validaDec(textoSimples(item.noVAliqISSQN, c.caminho("vAliq")), c.caminho("vAliq"), 3, 2, 2);
    c.nOpc("cMunFG", 7, 7);
    // The five characters must read nn.nn: "14.01" passes, "1401x" is rejected.
    if (const auto lista = c.cOpc("cListServ", 5, 5);
        lista && !(std::isdigit((*lista)[0]) && std::isdigit((*lista)[1]) && (*lista)[2] == '.' &&
                   std::isdigit((*lista)[3]) && std::isdigit((*lista)[4])))
        throw Rejeicao("formato", c.caminho("cListServ") + " deve ter o formato nn.nn: " + *lista);
    c.cOpc("cServTribMun", 1, 20);
    const std::string natureza = c.n("cNatOp", 2, 2);
    // Both sides are two digits, so the text comparison bounds the value to 01 through 08.
    if (natureza < "01" || natureza > "08")
        throw Rejeicao("formato", c.caminho("cNatOp") + " deve ser de 01 a 08: " + natureza);
    const std::string incentivo = c.n("indIncFisc", 1, 1);
    if (incentivo != "1" && incentivo != "2")
        throw Rejeicao("formato", c.caminho("indIncFisc") + " deve ser 1 ou 2: " + incentivo);
    c.fim();
}

}  // namespace

// The children are read in a fixed order: vItem12741, ICMS, PIS, PISST, COFINS, COFINSST, ISSQN.
// vItem12741 is only validated, never stored.
void leImposto(Item& item, xmlNode* imposto, const std::string& caminho) {
    Cursor c(imposto, caminho);
    c.decOpc("vItem12741", 13, 2, 2);
    if (xmlNode* icms = c.proximo("ICMS")) leIcms(item, icms, caminho + "/ICMS");
    item.pis = lePisCofins(c.exige("PIS"), "PIS", caminho + "/PIS");
    if (xmlNode* st = c.proximo("PISST"))
        item.pisST = leSubstituicao(st, "PIS", caminho + "/PISST");
    item.cofins = lePisCofins(c.exige("COFINS"), "COFINS", caminho + "/COFINS");
    if (xmlNode* st = c.proximo("COFINSST"))
        item.cofinsST = leSubstituicao(st, "COFINS", caminho + "/COFINSST");
    if (xmlNode* issqn = c.proximo("ISSQN")) leIssqn(item, issqn, caminho + "/ISSQN");
    c.fim();
    // After reading, the item must carry exactly one of ICMS or, per servico(), a service part;
    // neither and both are each rejected.
    if (item.icms == GrupoIcms::Nenhum && !item.servico())
        throw Rejeicao("grupoICMS", caminho + " deve conter ICMS (mercadoria) ou ISSQN (serviço)");
    if (item.icms != GrupoIcms::Nenhum && item.servico())
        throw Rejeicao("grupoICMS", caminho + " não pode conter ICMS e ISSQN juntos");
}

}  // namespace satsim
