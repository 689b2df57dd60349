#pragma once
// The product search's rows for a grid: the first page on a new search, the next one when the
// grid scrolls to the end (canFetchMore/fetchMore).
#include "sale/PesquisaProdutos.h"

#include <QAbstractTableModel>

namespace emissor {

class ModeloPesquisaProdutos : public QAbstractTableModel {
public:
    enum Coluna { ColCodigo, ColProduto, ColPreco, ColEstoque, ColFabricante, NumColunas };

    explicit ModeloPesquisaProdutos(BancoDados& banco, QObject* pai = nullptr);

    // A new search from its first page; answers the rows found on it.
    int Pesquisa(const FiltroProdutos& filtro);
    const FiltroProdutos& filtro() const { return m_filtro; }
    const ProdutoPesquisado* produto(int linha) const;
    // The field name of a column, for ordering.
    static QString CampoDaColuna(int coluna);

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override;
    bool canFetchMore(const QModelIndex& pai) const override;
    void fetchMore(const QModelIndex& pai) override;

private:
    PesquisaProdutos m_pesquisa;
    FiltroProdutos m_filtro;
    QList<ProdutoPesquisado> m_linhas;
    bool m_temMais = false;
};

}  // namespace emissor
