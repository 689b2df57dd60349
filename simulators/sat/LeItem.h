// Reading of one sale item (`det`): product and taxes.
#pragma once

#include "Venda.h"

namespace satsim {

Item leItem(xmlNode* det, int nItemEsperado, const std::string& versao);

// Tax groups of an item (LeImposto.cpp).
void leImposto(Item& item, xmlNode* imposto, const std::string& caminho);

}  // namespace satsim
