// libxml2 helpers: owning document, parsing the checkout's XML, building and walking elements.
#pragma once

#include "Decimal.h"

#include <libxml/tree.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace satsim {

struct LiberaDoc {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using Documento = std::unique_ptr<xmlDoc, LiberaDoc>;

// Parses UTF-8 XML without network, DTDs or entity expansion; drops blank text, comments and
// processing instructions. Throws Rejeicao("xml") on any fault.
Documento leXml(const std::string& texto);

// Serialises with an XML declaration, UTF-8, no indentation.
std::string escreveXml(xmlDoc* doc);

std::string nome(const xmlNode* n);
std::string texto(const xmlNode* n);  // concatenated text content
std::string atributo(const xmlNode* n, const char* nome);
bool temAtributo(const xmlNode* n, const char* nome);
std::vector<xmlNode*> filhos(const xmlNode* n);      // element children
xmlNode* filho(const xmlNode* n, const char* nome);  // first element child of that name

xmlNode* novo(xmlDoc* doc, const char* nome, const std::string& valor = {});
xmlNode* anexa(xmlNode* pai, const char* nome, const std::string& valor = {});
xmlNode* insereApos(xmlNode* referencia, const char* nome, const std::string& valor);
void esvazia(xmlNode* n);  // removes every child

// Walks the element children of one group in order, as the layout lists them. Every read
// checks presence, order and format, and throws Rejeicao naming the path.
class Cursor {
public:
    Cursor(xmlNode* grupo, std::string caminho);

    xmlNode* proximo(const char* nome);  // optional element (advances when present)
    xmlNode* exige(const char* nome);    // required element
    std::vector<xmlNode*> repete(const char* nome, int minimo, int maximo);
    bool vem(const char* nome) const;  // is the next element this one?
    void fim() const;                  // no element may remain

    // Simple fields. N: digits, size range. C: text, length range (characters).
    std::string n(const char* nome, int minimo, int maximo);
    std::optional<std::string> nOpc(const char* nome, int minimo, int maximo);
    std::string c(const char* nome, int minimo, int maximo);
    std::optional<std::string> cOpc(const char* nome, int minimo, int maximo);
    Decimal dec(const char* nome, int inteiros, int casasMin, int casasMax);
    std::optional<Decimal> decOpc(const char* nome, int inteiros, int casasMin, int casasMax);

    std::string caminho(const char* nome) const { return caminho_ + "/" + nome; }

private:
    std::vector<xmlNode*> elementos_;
    std::size_t pos_ = 0;
    std::string caminho_;
};

// Field checks used by the cursor, also for attributes.
std::string validaN(const std::string& valor, const std::string& caminho, int minimo, int maximo);
std::string validaC(const std::string& valor, const std::string& caminho, int minimo, int maximo);
Decimal validaDec(const std::string& valor, const std::string& caminho, int inteiros, int casasMin,
                  int casasMax);
std::string textoSimples(const xmlNode* n, const std::string& caminho);  // no element children

}  // namespace satsim
