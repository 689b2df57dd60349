/*
 * Puts each field of a sale back to its empty value, so one Venda serves sale after sale.
 */
#include "sale/Venda.h"

namespace emissor {

void Venda::reinicia() {
    itens.limpa();
    CreditoTroca = ValorAReceber = ValorPagoDinheiro = TrocoDinheiro = Dinheiro();
    NomeClienteVenda.clear();
    LkCliVenda = NumOrcamentoLido = LkVendedorOrcamento = 0;
    CarregandoOrcamento = AjustandoValores = DinheiroConfirmado = false;
    DadosDestinatario.limpa();
    txtOBS.clear();
    troca = DadosTroca();
}

}  // namespace emissor
