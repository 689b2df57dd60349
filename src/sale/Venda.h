#pragma once
// One sale: its lines and the values the other sale steps and the payment dialogs read and
// set. Owned by ControladorVenda and handed to whoever needs it; never a global.
#include "fiscal/DadosCFe.h"
#include "sale/ItensVenda.h"

namespace emissor {

struct Venda {
    ItensVenda itens;  // cdsProdutos
    Dinheiro CreditoTroca;
    QString NomeClienteVenda;
    int LkCliVenda = 0;
    int NumOrcamentoLido = 0;
    int LkVendedorOrcamento = 0;
    bool CarregandoOrcamento = false;
    bool AjustandoValores = false;
    TDadosDestinatario DadosDestinatario;
    Dinheiro ValorAReceber;
    Dinheiro ValorPagoDinheiro;
    Dinheiro TrocoDinheiro;
    bool DinheiroConfirmado = false;
    QString txtOBS;

    Dinheiro TotalVenda() const { return itens.totalVenda(); }
    Dinheiro TotalDescontoItens() const { return itens.totalDescontoItens(); }
    // A new sale: no lines, no customer, no credit.
    void reinicia();
};

}  // namespace emissor
