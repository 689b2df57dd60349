#pragma once
// The customer search's rows for a grid, a page at a time as the grid scrolls.
#include "sale/PesquisaClientes.h"
#include "sale/PesquisaPaginadaModelo.h"

namespace emissor {

class ModeloPesquisaClientes : public ModeloPesquisaPaginada<ClientePesquisado> {
public:
    explicit ModeloPesquisaClientes(BancoDados& banco, QObject* pai = nullptr);

    // A new search from its first page (empty text: every customer); answers its rows.
    int Pesquisa(const QString& texto);
    // Only the customer of that Controle (one just registered).
    int MostraSo(qint64 controle);
    const ClientePesquisado* cliente(int i) const { return linha(i); }

protected:
    QVariant valor(const ClientePesquisado& c, int coluna, int papel) const override;

private:
    PesquisaClientes m_pesquisa;
};

}  // namespace emissor
