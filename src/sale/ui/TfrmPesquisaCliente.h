#pragma once
// "Pesquisa de cliente": typing filters, the arrows move in the grid, Enter chooses, Esc
// cancels; "&Novo cliente" registers one quickly and chooses it.
#include "frame/BancoDados.h"
#include "sale/PesquisaClientesModelo.h"
#include "sale/ui/TfrmPesquisaBase.h"

#include <optional>

namespace emissor {

class TfrmPesquisaCliente : public TfrmPesquisaBase {
    Q_OBJECT
public:
    TfrmPesquisaCliente(QWidget* pai, BancoDados& banco);

    // Shows the dialog listing the customers the text finds (every customer when empty);
    // answers the chosen customer's Controle (LkCliVenda) as text, or nothing when cancelled.
    static std::optional<QString> Escolhe(QWidget* pai, BancoDados& banco,
                                          const QString& textoInicial);

    const ClientePesquisado* escolhido() const { return m_escolhido ? &*m_escolhido : nullptr; }

protected:
    void pesquisa(bool avisa) override;
    void seleciona() override;

private:
    void montaTela();
    void novoCliente();

    BancoDados& m_banco;
    ModeloPesquisaClientes m_modelo;
    std::optional<ClientePesquisado> m_escolhido;
};

}  // namespace emissor
