#include "sale/PesquisaProdutosModelo.h"

#include "frame/Operacao.h"

namespace emissor {

ModeloPesquisaProdutos::ModeloPesquisaProdutos(BancoDados& banco, QObject* pai)
    : QAbstractTableModel(pai), m_pesquisa(banco) {}

int ModeloPesquisaProdutos::Pesquisa(const FiltroProdutos& filtro) {
    beginResetModel();
    m_filtro = filtro;
    m_linhas = m_pesquisa.Pagina(filtro, 0);
    m_temMais = m_linhas.size() == PesquisaProdutos::kTamanhoPagina;
    endResetModel();
    return m_linhas.size();
}

const ProdutoPesquisado* ModeloPesquisaProdutos::produto(int linha) const {
    return linha >= 0 && linha < m_linhas.size() ? &m_linhas[linha] : nullptr;
}

QString ModeloPesquisaProdutos::CampoDaColuna(int coluna) {
    static const char* const kCampos[] = {"codigo", "produto", "precovenda", "quantidade",
                                          "fabricante"};
    return coluna >= 0 && coluna < NumColunas ? QString::fromLatin1(kCampos[coluna]) : QString();
}

int ModeloPesquisaProdutos::rowCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : int(m_linhas.size());
}

int ModeloPesquisaProdutos::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : NumColunas;
}

QVariant ModeloPesquisaProdutos::data(const QModelIndex& indice, int papel) const {
    const ProdutoPesquisado* p = produto(indice.row());
    if (!p) return {};
    if (papel == Qt::TextAlignmentRole &&
        (indice.column() == ColPreco || indice.column() == ColEstoque))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (papel != Qt::DisplayRole) return {};
    switch (indice.column()) {
        case ColCodigo:
            return p->codigo;
        case ColProduto:
            return p->produto.left(50);
        case ColPreco:
            return p->precoVenda.paraTextoBR();
        case ColEstoque:
            return p->quantidade.paraTexto(3).replace(QLatin1Char('.'), QLatin1Char(','));
        case ColFabricante:
            return p->fabricante.left(20);
        default:
            return {};
    }
}

QVariant ModeloPesquisaProdutos::headerData(int secao, Qt::Orientation o, int papel) const {
    static const char* const kTitulos[] = {"Código", "Produto", "Preço de venda", "Estoque",
                                           "Fabricante"};
    if (o != Qt::Horizontal || papel != Qt::DisplayRole || secao < 0 || secao >= NumColunas)
        return QAbstractTableModel::headerData(secao, o, papel);
    return QString::fromUtf8(kTitulos[secao]);
}

bool ModeloPesquisaProdutos::canFetchMore(const QModelIndex& pai) const {
    return !pai.isValid() && m_temMais;
}

void ModeloPesquisaProdutos::fetchMore(const QModelIndex& pai) {
    if (pai.isValid() || !m_temMais) return;
    // Called by the grid from the event loop: a database error ends here.
    QList<ProdutoPesquisado> mais;
    m_temMais = false;
    ExecutaOperacao(QStringLiteral("Pesquisa de produtos"), [&] {
        mais = m_pesquisa.Pagina(m_filtro, int(m_linhas.size()));
        m_temMais = mais.size() == PesquisaProdutos::kTamanhoPagina;
    });
    if (mais.isEmpty()) return;
    beginInsertRows({}, int(m_linhas.size()), int(m_linhas.size() + mais.size() - 1));
    m_linhas += mais;
    endInsertRows();
}

}  // namespace emissor
