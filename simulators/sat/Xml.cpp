/*
 * Parses the checkout's XML and gives helpers to read, build and validate it. leXml parses with
 * libxml2, refuses other encodings and DTDs, and then limpa strips the tree down to elements and
 * field text. A Cursor walks one group's element children in layout order; its n, c and dec
 * readers chain exige, textoSimples and the valida checks, so every fault becomes a Rejeicao with
 * a rule and the element path. novo, anexa and insereApos add nodes to the same document, and
 * escreveXml serialises it.
 */
#include "Xml.h"

#include "Ini.h"
#include "Rejeicao.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <strings.h>
#include <cstring>

namespace satsim {

namespace {

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

// A null libxml string becomes an empty std::string.
std::string S(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : std::string(); }

// A null string, or one holding only space, tab, CR or LF, counts as blank.
bool emBranco(const xmlChar* s) {
    for (; s && *s; ++s)
        if (*s != ' ' && *s != '\t' && *s != '\r' && *s != '\n') return false;
    return true;
}

bool temElementos(const xmlNode* n) {
    for (const xmlNode* f = n->children; f; f = f->next)
        if (f->type == XML_ELEMENT_NODE) return true;
    return false;
}

// Leaves only elements and field text: the device ignores layout whitespace and comments.
void limpa(xmlNode* n, const std::string& caminho) {
    // A node with element children is a group, where only blank text may appear. A node without
    // element children is a field, and its text is kept as the value. Comments and processing
    // instructions are removed at every level, and any other node type is rejected.
    const bool grupo = temElementos(n);
    for (xmlNode* f = n->children; f;) {
        // The next sibling is saved first, because the current node may be unlinked and freed.
        xmlNode* seguinte = f->next;
        const bool textual = f->type == XML_TEXT_NODE || f->type == XML_CDATA_SECTION_NODE;
        if (f->type == XML_COMMENT_NODE || f->type == XML_PI_NODE ||
            (grupo && textual && emBranco(f->content))) {
            xmlUnlinkNode(f);
            xmlFreeNode(f);
        } else if (grupo && textual) {
            throw Rejeicao("xml", "texto fora de campo em " + caminho);
        } else if (f->type == XML_ELEMENT_NODE) {
            limpa(f, caminho + "/" + nome(f));
        } else if (!textual) {
            throw Rejeicao("xml", "conteúdo não suportado em " + caminho);
        }
        f = seguinte;
    }
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). For example, "ção" is 5 bytes
// but 3 characters.
int caracteresUtf8(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// libxml2 must be initialised once before any thread uses it; do it when the library loads.
__attribute__((constructor)) void iniciaLibxml() { xmlInitParser(); }

}  // namespace

Documento leXml(const std::string& texto) {
    xmlParserCtxtPtr ctx = xmlNewParserCtxt();
    if (!ctx) throw std::runtime_error("xmlNewParserCtxt");
    // NONET forbids network fetches. NOERROR and NOWARNING keep libxml2 from printing, while the
    // last error is still read from the context. NOCDATA turns CDATA into ordinary text.
    const int opcoes = XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR |
                       XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    Documento doc(xmlCtxtReadMemory(ctx, texto.data(), static_cast<int>(texto.size()), "dados.xml",
                                    nullptr, opcoes));
    // The message and line are copied before the context that owns them is freed.
    std::string erro = ctx->lastError.message ? apara(ctx->lastError.message) : std::string();
    const int linha = ctx->lastError.line;
    xmlFreeParserCtxt(ctx);
    if (!doc)
        throw Rejeicao("xml", "XML mal formado (linha " + std::to_string(linha) + "): " + erro);
    // A document that declares no encoding is accepted. The encoding name is compared
    // case-insensitively.
    if (doc->encoding && strcasecmp(reinterpret_cast<const char*>(doc->encoding), "UTF-8") != 0)
        throw Rejeicao("xml", "codificação não suportada: " + S(doc->encoding) + " (use UTF-8)");
    if (doc->intSubset || doc->extSubset) throw Rejeicao("xml", "DTD não é aceito nos dados");
    xmlNode* raiz = xmlDocGetRootElement(doc.get());
    if (!raiz) throw Rejeicao("xml", "documento sem elemento raiz");
    // Paths start at the root element's name and grow by "/child" on each level.
    limpa(raiz, nome(raiz));
    return doc;
}

std::string escreveXml(xmlDoc* doc) {
    xmlChar* buffer = nullptr;
    int tamanho = 0;
    xmlDocDumpMemoryEnc(doc, &buffer, &tamanho, "UTF-8");
    if (!buffer) throw std::runtime_error("falha ao serializar o XML");
    // The buffer is copied with its reported length and then released with xmlFree.
    std::string saida(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(tamanho));
    xmlFree(buffer);
    return saida;
}

std::string nome(const xmlNode* n) { return S(n->name); }

std::string texto(const xmlNode* n) {
    // xmlNodeGetContent joins the text of all descendants, and a null result becomes empty.
    xmlChar* conteudo = xmlNodeGetContent(n);
    std::string s = S(conteudo);
    xmlFree(conteudo);
    return s;
}

std::string atributo(const xmlNode* n, const char* nomeAtributo) {
    // Reads only an attribute without a namespace; temAtributo likewise asks for no namespace.
    xmlChar* valor = xmlGetNoNsProp(n, X(nomeAtributo));
    std::string s = S(valor);
    xmlFree(valor);
    return s;
}

bool temAtributo(const xmlNode* n, const char* nomeAtributo) {
    return xmlHasNsProp(n, X(nomeAtributo), nullptr) != nullptr;
}

std::vector<xmlNode*> filhos(const xmlNode* n) {
    std::vector<xmlNode*> lista;
    for (xmlNode* f = n->children; f; f = f->next)
        if (f->type == XML_ELEMENT_NODE) lista.push_back(f);
    return lista;
}

// Rebuilds the list of element children on each call and returns the first with a matching name,
// or null.
xmlNode* filho(const xmlNode* n, const char* nomeFilho) {
    for (xmlNode* f : filhos(n))
        if (nome(f) == nomeFilho) return f;
    return nullptr;
}

xmlNode* novo(xmlDoc* doc, const char* nomeNo, const std::string& valor) {
    xmlNode* n = xmlNewDocNode(doc, nullptr, X(nomeNo), nullptr);
    // An empty value adds no text node, so the element is written as an empty element.
    if (!valor.empty()) xmlNodeAddContentLen(n, X(valor.c_str()), static_cast<int>(valor.size()));
    return n;
}

xmlNode* anexa(xmlNode* pai, const char* nomeNo, const std::string& valor) {
    // The new node belongs to pai's document and becomes its last child.
    return xmlAddChild(pai, novo(pai->doc, nomeNo, valor));
}

xmlNode* insereApos(xmlNode* referencia, const char* nomeNo, const std::string& valor) {
    return xmlAddNextSibling(referencia, novo(referencia->doc, nomeNo, valor));
}

void esvazia(xmlNode* n) {
    // Repeatedly takes the first child, unlinks it and frees it until none is left.
    while (xmlNode* f = n->children) {
        xmlUnlinkNode(f);
        xmlFreeNode(f);
    }
}

std::string textoSimples(const xmlNode* n, const std::string& caminho) {
    // A field holding child elements is a format rejection, so only leaf text is ever read as a
    // value.
    if (temElementos(n)) throw Rejeicao("formato", caminho + " não pode conter elementos");
    return texto(n);
}

std::string validaN(const std::string& valor, const std::string& caminho, int minimo, int maximo) {
    // An empty value always fails, even with minimo 0, and leading zeros count toward the size.
    // For example, "0012" checked against 1 to 3 is rejected with "1 a 3 dígitos".
    const bool digitos =
        !valor.empty() && valor.find_first_not_of("0123456789") == std::string::npos;
    const int tamanho = static_cast<int>(valor.size());
    if (!digitos || tamanho < minimo || tamanho > maximo)
        throw Rejeicao("formato", caminho + " deve ter " +
                                      (minimo == maximo ? std::to_string(minimo)
                                                        : std::to_string(minimo) + " a " +
                                                              std::to_string(maximo)) +
                                      " dígitos: \"" + valor + "\"");
    return valor;
}

std::string validaC(const std::string& valor, const std::string& caminho, int minimo, int maximo) {
    // Length is counted in characters, not bytes. An empty value passes when minimo is 0, and
    // leading or trailing whitespace is refused.
    const int tamanho = caracteresUtf8(valor);
    if (tamanho < minimo || tamanho > maximo)
        throw Rejeicao("formato", caminho + " deve ter de " + std::to_string(minimo) + " a " +
                                      std::to_string(maximo) + " caracteres");
    if (!valor.empty() &&
        (std::strchr(" \t\r\n", valor.front()) || std::strchr(" \t\r\n", valor.back())))
        throw Rejeicao("formato", caminho + " não pode começar nem terminar com espaço");
    return valor;
}

Decimal validaDec(const std::string& valor, const std::string& caminho, int inteiros, int casasMin,
                  int casasMax) {
    if (const auto d = leDecimal(valor, inteiros, casasMin, casasMax)) return *d;
    const std::string casas = casasMin == casasMax
                                  ? std::to_string(casasMin)
                                  : std::to_string(casasMin) + " ou " + std::to_string(casasMax);
    // A well-formed number with the wrong count of decimals is its own rejection.
    if (leDecimal(valor, inteiros, 0, 20))
        throw Rejeicao("decimais",
                       caminho + " deve ter " + casas + " casas decimais: \"" + valor + "\"");
    throw Rejeicao("formato", caminho + " não é um valor decimal válido (até " +
                                  std::to_string(inteiros) + " dígitos inteiros e " + casas +
                                  " decimais): \"" + valor + "\"");
}

Cursor::Cursor(xmlNode* grupo, std::string caminho) : caminho_(std::move(caminho)) {
    // The children are taken once, so nodes added to the group later are not seen by this cursor.
    for (xmlNode* f : filhos(grupo)) elementos_.push_back(f);
}

// Looks only at the current position and never skips ahead, so an element out of order reads as
// absent.
bool Cursor::vem(const char* nomeElemento) const {
    return pos_ < elementos_.size() && nome(elementos_[pos_]) == nomeElemento;
}

xmlNode* Cursor::proximo(const char* nomeElemento) {
    return vem(nomeElemento) ? elementos_[pos_++] : nullptr;
}

xmlNode* Cursor::exige(const char* nomeElemento) {
    if (xmlNode* n = proximo(nomeElemento)) return n;
    std::string detalhe = "campo obrigatório ausente: " + caminho(nomeElemento);
    // Naming the element found at this position tells an out-of-order field apart from a missing
    // one.
    if (pos_ < elementos_.size()) detalhe += " (encontrado " + nome(elementos_[pos_]) + ")";
    throw Rejeicao("obrigatorio", detalhe);
}

std::vector<xmlNode*> Cursor::repete(const char* nomeElemento, int minimo, int maximo) {
    std::vector<xmlNode*> lista;
    while (xmlNode* n = proximo(nomeElemento)) lista.push_back(n);
    // With too few occurrences, the next element is not this one, so exige throws the
    // "obrigatorio" rejection for it.
    if (static_cast<int>(lista.size()) < minimo) exige(nomeElemento);
    if (static_cast<int>(lista.size()) > maximo)
        throw Rejeicao("formato", "mais de " + std::to_string(maximo) + " ocorrências de " +
                                      caminho(nomeElemento));
    return lista;
}

// Called after a group's last read, so any extra or misplaced element is rejected.
void Cursor::fim() const {
    if (pos_ < elementos_.size())
        throw Rejeicao("inesperado", "elemento inesperado ou fora de ordem: " +
                                         caminho(nome(elementos_[pos_]).c_str()));
}

std::string Cursor::n(const char* nomeCampo, int minimo, int maximo) {
    // Requires the element, takes its leaf text, and checks the digits and size, naming the
    // field's full path in each message.
    return validaN(textoSimples(exige(nomeCampo), caminho(nomeCampo)), caminho(nomeCampo), minimo,
                   maximo);
}

std::optional<std::string> Cursor::nOpc(const char* nomeCampo, int minimo, int maximo) {
    // Returns nullopt only when the next element has another name. A present but invalid field
    // still throws.
    if (!vem(nomeCampo)) return std::nullopt;
    return n(nomeCampo, minimo, maximo);
}

std::string Cursor::c(const char* nomeCampo, int minimo, int maximo) {
    return validaC(textoSimples(exige(nomeCampo), caminho(nomeCampo)), caminho(nomeCampo), minimo,
                   maximo);
}

std::optional<std::string> Cursor::cOpc(const char* nomeCampo, int minimo, int maximo) {
    if (!vem(nomeCampo)) return std::nullopt;
    return c(nomeCampo, minimo, maximo);
}

Decimal Cursor::dec(const char* nomeCampo, int inteiros, int casasMin, int casasMax) {
    return validaDec(textoSimples(exige(nomeCampo), caminho(nomeCampo)), caminho(nomeCampo),
                     inteiros, casasMin, casasMax);
}

std::optional<Decimal> Cursor::decOpc(const char* nomeCampo, int inteiros, int casasMin,
                                      int casasMax) {
    if (!vem(nomeCampo)) return std::nullopt;
    return dec(nomeCampo, inteiros, casasMin, casasMax);
}

}  // namespace satsim
