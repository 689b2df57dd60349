#pragma once
// The settings the sale reads when its window is shown, and the user's rights, held for the
// life of the window so that the rules take them as values.
#include <QString>

namespace emissor {

struct ConfigVenda {
    int LeEtiBal = 0;  // 0 no scale labels; 1 the label holds the amount; 2 the weight
    int EtiBalTamCod = 6;
    int EtiBalDecPeso = 2;
    bool ChkQuantidade = false;
    bool NCEstNeg = false;
    bool PedAutorizaNeg = false;
    bool ControleValidade = false;  // Estoque/UsaValidade and VendaBalcao/PedirValidade
    bool PermitirValorZero = false;
    bool FocarValorUnitario = false;
    double PercDescontoLoja = 100;  // the discount dialog's store-wide maximum
    int TipoDesconto = 0;
    int FonteProdsTamanho = 14;
    bool PagamentoMisto = false;
    bool SomenteCartaoDinheiro = false;
    bool AceitaCheque = false;
    bool NuncaVenderDevedor = false;
    bool PedirNumOrca = false;  // a new sale starts by asking for a quote
};

struct DireitosVenda {
    int nivel = 0;
    bool PVAltPreco = false;
    bool PVCancItem = false;
    bool PVCancVenda = false;
    double DescMax = 0;  // percent; the store's PV/PercDesconto when the user's is 0
};

// From the catalogue's stores (TABKOVAINI, veldar.ini, CFe.Preferencias.ini).
ConfigVenda LeConfigVenda();
// The logged user's.
DireitosVenda DireitosDoUsuario();

}  // namespace emissor
