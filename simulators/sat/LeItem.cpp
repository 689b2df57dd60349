/*
 * Reads one det element into an Item, throwing Rejeicao on any violation. leItem checks the nItem
 * attribute against the item's position, then leProd reads the product fields in sequence and
 * leImposto reads the taxes. Besides the parsed values, the Item records the nodes after which
 * MontaCFe later inserts computed fields.
 */
#include "LeItem.h"

#include "Documentos.h"
#include "Rejeicao.h"

namespace satsim {

namespace {

void leObsFiscoDet(xmlNode* obs, const std::string& caminho) {
    // The attribute must be present before its text is checked for 1 to 20 characters.
    if (!temAtributo(obs, "xCampoDet"))
        throw Rejeicao("obrigatorio", "campo obrigatório ausente: " + caminho + "/@xCampoDet");
    validaC(atributo(obs, "xCampoDet"), caminho + "/@xCampoDet", 1, 20);
    Cursor c(obs, caminho);
    c.c("xTextoDet", 1, 60);
    c.fim();
}

void leCodigos(Cursor& c, const std::string& versao) {
    c.c("cProd", 1, 60);
    // cEAN must have 8 to 14 digits and also pass gtinValido, which rejects a bad check digit or a
    // wrong length.
    if (const auto ean = c.nOpc("cEAN", 8, 14); ean && !gtinValido(*ean))
        throw Rejeicao("cEAN", c.caminho("cEAN") +
                                   " com dígito verificador inválido ou tamanho errado: " + *ean);
    c.c("xProd", 1, 120);
    // nOpc accepts 2 to 8 digits, and this check narrows that to exactly 2 or 8, so "1234" is
    // rejected.
    if (const auto ncm = c.nOpc("NCM", 2, 8); ncm && ncm->size() != 2 && ncm->size() != 8)
        throw Rejeicao("formato", c.caminho("NCM") + " deve ter 2 ou 8 dígitos: " + *ncm);
    // Versions have the form "d.dd", so text comparison orders them: "0.07" < "0.08" rejects CEST.
    if (c.vem("CEST") && versao < "0.08")
        throw Rejeicao("versao", c.caminho("CEST") + " só existe a partir do leiaute 0.08");
    c.nOpc("CEST", 7, 7);
    c.n("CFOP", 4, 4);
    c.c("uCom", 1, 6);
}

void leProd(Item& item, xmlNode* prod, const std::string& caminho, const std::string& versao) {
    item.prod = prod;
    Cursor c(prod, caminho);
    leCodigos(c, versao);
    item.qCom = c.dec("qCom", 11, 4, 4);
    // A zero quantity is rejected, since every item must sell something.
    if (item.qCom.mantissa == 0)
        throw Rejeicao("valores", c.caminho("qCom") + " deve ser maior que zero");
    item.noVUnCom = c.exige("vUnCom");
    item.vUnCom =
        validaDec(textoSimples(item.noVUnCom, c.caminho("vUnCom")), c.caminho("vUnCom"), 9, 2, 3);
    // noAntesVItem ends up on the last of indRegra, vDesc and vOutro that is present, which is
    // where vItem will be inserted.
    item.noAntesVItem = c.exige("indRegra");
    const std::string regra = validaC(textoSimples(item.noAntesVItem, c.caminho("indRegra")),
                                      c.caminho("indRegra"), 1, 1);
    if (regra != "A" && regra != "T")
        throw Rejeicao("formato", c.caminho("indRegra") + " deve ser A ou T: " + regra);
    // Only the single character A or T is stored.
    item.indRegra = regra[0];
    if (c.vem("vDesc")) {
        item.noAntesVItem = c.exige("vDesc");
        item.vDesc = validaDec(textoSimples(item.noAntesVItem, c.caminho("vDesc")),
                               c.caminho("vDesc"), 13, 2, 2)
                         .mantissa;
    }
    if (c.vem("vOutro")) {
        item.noAntesVItem = c.exige("vOutro");
        item.vOutro = validaDec(textoSimples(item.noAntesVItem, c.caminho("vOutro")),
                                c.caminho("vOutro"), 13, 2, 2)
                          .mantissa;
    }
    for (xmlNode* obs : c.repete("obsFiscoDet", 0, 10))
        leObsFiscoDet(obs, caminho + "/obsFiscoDet");
    c.fim();
}

}  // namespace

Item leItem(xmlNode* det, int nItemEsperado, const std::string& versao) {
    const std::string caminho = "det[" + std::to_string(nItemEsperado) + "]";
    // nItem is the only attribute allowed on det.
    for (xmlAttr* a = det->properties; a; a = a->next)
        if (nome(reinterpret_cast<xmlNode*>(a)) != "nItem")
            throw Rejeicao("inesperado", "atributo inesperado: " + caminho + "/@" +
                                             nome(reinterpret_cast<xmlNode*>(a)));
    if (!temAtributo(det, "nItem"))
        throw Rejeicao("obrigatorio", "campo obrigatório ausente: " + caminho + "/@nItem");
    const std::string nItem = validaN(atributo(det, "nItem"), caminho + "/@nItem", 1, 3);
    // nItem must match the item's position: the third det must carry nItem 3, and "03" also passes
    // after stoi.
    if (std::stoi(nItem) != nItemEsperado)
        throw Rejeicao("formato", "nItem fora de sequência: " + nItem + " onde se esperava " +
                                      std::to_string(nItemEsperado));
    Item item;
    item.nItem = nItemEsperado;
    Cursor c(det, caminho);
    leProd(item, c.exige("prod"), caminho + "/prod", versao);
    leImposto(item, c.exige("imposto"), caminho + "/imposto");
    c.cOpc("infAdProd", 1, 500);
    c.fim();
    return item;
}

}  // namespace satsim
