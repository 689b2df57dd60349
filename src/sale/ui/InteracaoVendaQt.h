#pragma once
// The sale dialogs of the program: lookups on the process-wide connection, the scale read off
// the GUI thread.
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
    bool SelProdsTroca(ProdutosTroca& lista) override;
    Resultado<DestinoComprovante> imprimeComprovante(
        const QStringList& linhas, const OpcoesImpressaoComprovante& opcoes) override;
    std::optional<QString> EditaTexto(const PedidoTexto& pedido) override;
};

}  // namespace emissor
