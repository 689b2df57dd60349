#pragma once
// One sale: its lines and the values the other sale steps and the payment dialogs read and
// set. Owned by ControladorVenda and handed to whoever needs it; never a global.
#include "fiscal/DadosCFe.h"
#include "sale/ItensVenda.h"
#include "sale/TrocaDados.h"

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
    // The confirmed exchange whose credit (CreditoTroca, its Total) this sale spends; empty
    // when none. The finalisation hands it to the recording (IncluiTroca).
    DadosTroca troca;

    Dinheiro TotalVenda() const { return itens.totalVenda(); }
    Dinheiro TotalDescontoItens() const { return itens.totalDescontoItens(); }
    // A new sale: no lines, no customer, no credit.
    void reinicia();
};

}  // namespace emissor
