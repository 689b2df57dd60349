/*
 * Reads a checkout's cancellation request and builds the unsigned CFeCanc from the stored sale.
 * leCancelamento parses the request and requires root CFeCanc holding only infCFe, whose chCanc
 * must equal the given key. It then reads ide, emit, dest, total and an optional infAdic in order
 * with Cursor, checking the AC link and any repeated emitter or customer against the device state.
 * montaCancelamento reparses the stored sale and copies its Id, versao, dEmi, hEmi, emitter,
 * customer document and vCFe next to the device's own DadosCancelamento stamps. Every refusal is a
 * Rejeicao naming its rule.
 */
#include "Cancelamento.h"

#include "Configuracao.h"
#include "Estado.h"
#include "MontaCFe.h"
#include "Rejeicao.h"

namespace satsim {

namespace {

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

// Serves both the request ("CFeCanc") and the stored sale ("CFe"). The root must have exactly that
// name, with no namespace and no attributes, and its first element child must be infCFe.
xmlNode* infCFeDe(xmlDoc* doc, const char* raizEsperada) {
    xmlNode* raiz = xmlDocGetRootElement(doc);
    if (nome(raiz) != raizEsperada || raiz->ns != nullptr || raiz->properties != nullptr)
        throw Rejeicao("xml", std::string("o elemento raiz deve ser ") + raizEsperada +
                                  ", sem namespace nem atributos");
    const auto lista = filhos(raiz);
    if (lista.empty() || nome(lista.front()) != "infCFe")
        throw Rejeicao("xml", std::string(raizEsperada) + " deve conter infCFe");
    return lista.front();
}

// CNPJ must be exactly 14 digits, signAC 1 to 344 characters, numeroCaixa 3 digits. CNPJ and
// signAC must both match the activated state.
void leIdeCancelamento(PedidoCancelamento& p, xmlNode* ide, const Estado& e) {
    Cursor c(ide, "ide");
    p.cnpjSoftwareHouse = c.n("CNPJ", 14, 14);
    p.signAC = c.c("signAC", 1, 344);
    p.numeroCaixa = c.n("numeroCaixa", 3, 3);
    c.fim();
    if (p.cnpjSoftwareHouse != e.cnpjSoftwareHouse || p.signAC != e.signAC)
        throw Rejeicao("vinculacao", "Vinculação do AC não confere");
}

// Sent empty by the layout; a checkout that repeats the sale's emitter or customer is accepted
// only when they are the sale's.
void leEmitDest(Cursor& c, const Estado& e) {
    Cursor emit(c.exige("emit"), "emit");
    if (const auto cnpj = emit.nOpc("CNPJ", 14, 14); cnpj && *cnpj != e.cnpjContribuinte)
        throw Rejeicao("emit.CNPJ",
                       "CNPJ do emitente " + *cnpj + " difere do CNPJ do contribuinte do SAT");
    emit.fim();
    Cursor dest(c.exige("dest"), "dest");
    // CNPJ is tried before CPF; when neither is sent the check is skipped. The message picks its
    // label from the length, 11 meaning CPF.
    auto documento = dest.nOpc("CNPJ", 14, 14);
    if (!documento) documento = dest.nOpc("CPF", 11, 11);
    dest.fim();
    if (documento && *documento != e.ultimaVenda.documento)
        throw Rejeicao("documento", "dest/" +
                                        std::string(documento->size() == 11 ? "CPF" : "CNPJ") +
                                        " difere do destinatário do CF-e cancelado");
}

// Copies nothing when the source element or the child is missing, so a sale without a customer
// yields an empty dest.
void copia(xmlNode* destino, xmlNode* origem, const char* campo) {
    if (xmlNode* n = origem ? filho(origem, campo) : nullptr) anexa(destino, campo, texto(n));
}

}  // namespace

PedidoCancelamento leCancelamento(const std::string& dados, const std::string& chCanc,
                                  const Estado& e) {
    Documento doc = leXml(dados);
    xmlNode* inf = infCFeDe(doc.get(), "CFeCanc");
    if (filhos(xmlDocGetRootElement(doc.get())).size() != 1)
        throw Rejeicao("xml", "CFeCanc deve conter somente infCFe");
    // Any attribute other than chCanc is rejected here. Presence is checked separately, since this
    // loop accepts an infCFe with no attributes.
    for (xmlAttr* a = inf->properties; a; a = a->next)
        if (nome(reinterpret_cast<xmlNode*>(a)) != "chCanc")
            throw Rejeicao("inesperado",
                           "atributo inesperado: infCFe/@" + nome(reinterpret_cast<xmlNode*>(a)));
    if (!temAtributo(inf, "chCanc"))
        throw Rejeicao("obrigatorio", "campo obrigatório ausente: infCFe/@chCanc");
    if (atributo(inf, "chCanc") != chCanc)
        throw Rejeicao(
            "chCanc", "chCanc " + atributo(inf, "chCanc") + " difere da chave informada " + chCanc);
    PedidoCancelamento p;
    Cursor c(inf, "infCFe");
    leIdeCancelamento(p, c.exige("ide"), e);
    leEmitDest(c, e);
    // total must be present and empty.
    Cursor(c.exige("total"), "total").fim();
    if (xmlNode* infAdic = c.proximo("infAdic")) {
        Cursor a(infAdic, "infAdic");
        // An absent infCpl becomes "", and montaCancelamento then writes no infAdic.
        p.infCpl = a.cOpc("infCpl", 1, 5000).value_or("");
        a.fim();
    }
    c.fim();
    return p;
}

Documento montaCancelamento(const std::string& vendaXml, const PedidoCancelamento& p,
                            const DadosCancelamento& d, const Configuracao& cfg) {
    Documento venda = leXml(vendaXml);
    // The stored sale passes the same root checks. Its ide, emit and total are then used as found,
    // and the emit children are read directly.
    xmlNode* infVenda = infCFeDe(venda.get(), "CFe");
    xmlNode* ideVenda = filho(infVenda, "ide");
    xmlNode* emitVenda = filho(infVenda, "emit");
    xmlNode* destVenda = filho(infVenda, "dest");
    xmlNode* totalVenda = filho(infVenda, "total");

    Documento doc(xmlNewDoc(X("1.0")));
    xmlNode* raiz = xmlNewDocNode(doc.get(), nullptr, X("CFeCanc"), nullptr);
    xmlDocSetRootElement(doc.get(), raiz);
    xmlNode* inf = anexa(raiz, "infCFe");
    xmlSetProp(inf, X("Id"), X(("CFe" + d.chave).c_str()));
    // chCanc is the sale's full Id attribute, while the cancellation's own Id is "CFe" plus the
    // new key.
    xmlSetProp(inf, X("chCanc"), X(atributo(infVenda, "Id").c_str()));
    xmlSetProp(inf, X("versao"), X(atributo(infVenda, "versao").c_str()));
    // These dEmi/hEmi come from the sale and sit directly in infCFe; the ide below carries the
    // cancellation's own date and time.
    copia(inf, ideVenda, "dEmi");
    copia(inf, ideVenda, "hEmi");

    xmlNode* ide = anexa(inf, "ide");
    // cDV is the key from index 43 on, so chave needs at least 43 characters or substr throws.
    for (auto [campo, valor] : {std::pair{"cUF", d.cUF},
                                {"cNF", d.cNF},
                                {"mod", std::string("59")},
                                {"nserieSAT", d.nserieSAT},
                                {"nCFe", d.nCFe},
                                {"dEmi", d.dEmi},
                                {"hEmi", d.hEmi},
                                {"cDV", d.chave.substr(43)},
                                {"CNPJ", p.cnpjSoftwareHouse},
                                {"signAC", p.signAC},
                                {"assinaturaQRCODE", d.assinaturaQRCODE},
                                {"numeroCaixa", p.numeroCaixa}})
        anexa(ide, campo, valor);

    xmlNode* emit = anexa(inf, "emit");
    // IM is passed only when the sale's emitter had one.
    const auto im = filho(emitVenda, "IM")
                        ? std::optional<std::string>(texto(filho(emitVenda, "IM")))
                        : std::nullopt;
    escreveEmitente(emit, texto(filho(emitVenda, "CNPJ")), texto(filho(emitVenda, "IE")), im, cfg);
    xmlNode* dest = anexa(inf, "dest");
    copia(dest, destVenda, "CNPJ");
    copia(dest, destVenda, "CPF");
    copia(anexa(inf, "total"), totalVenda, "vCFe");
    if (!p.infCpl.empty()) anexa(anexa(inf, "infAdic"), "infCpl", p.infCpl);
    return doc;
}

}  // namespace satsim
