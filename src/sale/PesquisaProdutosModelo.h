#pragma once
// The product search's rows for a grid, a page at a time as the grid scrolls.
#include "sale/PesquisaPaginadaModelo.h"
#include "sale/PesquisaProdutos.h"

namespace emissor {

class ModeloPesquisaProdutos : public ModeloPesquisaPaginada<ProdutoPesquisado> {
public:
    enum Coluna { ColCodigo, ColProduto, ColPreco, ColEstoque, ColFabricante, NumColunas };

    explicit ModeloPesquisaProdutos(BancoDados& banco, QObject* pai = nullptr);

    // A new search from its first page; answers the rows found on it.
    int Pesquisa(const FiltroProdutos& filtro);
    const FiltroProdutos& filtro() const { return m_filtro; }
    const ProdutoPesquisado* produto(int i) const { return linha(i); }
    // The field name of a column, for ordering.
    static QString CampoDaColuna(int coluna);

protected:
    QVariant valor(const ProdutoPesquisado& p, int coluna, int papel) const override;

private:
    PesquisaProdutos m_pesquisa;
    FiltroProdutos m_filtro;
};

}  // namespace emissor
