#pragma once
// The sale dialogs of the program. The lookups and the scale are not part of this version:
// each says so.
#include "sale/InteracaoVenda.h"

namespace emissor {

class InteracaoVendaQt final : public InteracaoVenda {
public:
    std::optional<QString> PesquisaProduto(const QString& textoInicial) override;
    std::optional<QString> PesquisaCliente(const QString& textoInicial) override;
    Resultado<DecimalExato> LePesoBalanca() override;
    bool AutorizaSupervisor(AutorizacaoVenda operacao) override;
    std::optional<QString> PedeData(const PedidoData& pedido) override;
    std::optional<RespostaDesconto> PedeDesconto(const PedidoDesconto& pedido) override;
};

}  // namespace emissor
