/*
 * Adapts the product search to the paginated grid model. The constructor hands the base a title,
 * five column headers and the search's page size. Pesquisa restarts the paging with a loader that
 * asks PesquisaProdutos for the page at a given offset, and valor turns each loaded row into the
 * text and alignment the grid shows.
 */
#include "sale/PesquisaProdutosModelo.h"

namespace emissor {

ModeloPesquisaProdutos::ModeloPesquisaProdutos(BancoDados& banco, QObject* pai)
    : ModeloPesquisaPaginada(
          QStringLiteral("Pesquisa de produtos"),
          {QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Preço de venda"),
           QStringLiteral("Estoque"), QStringLiteral("Fabricante")},
          PesquisaProdutos::kTamanhoPagina, pai),
      m_pesquisa(banco) {}

int ModeloPesquisaProdutos::Pesquisa(const FiltroProdutos& filtro) {
    // The lambda holds its own copy of the filter, so the pages it loads do not depend on the
    // caller's object staying alive.
    const int achados = recomeca(
        [this, filtro](int deslocamento) { return m_pesquisa.Pagina(filtro, deslocamento); });
    // Stored only after the first page was asked for; filtro() answers this value.
    m_filtro = filtro;
    return achados;
}

QString ModeloPesquisaProdutos::CampoDaColuna(int coluna) {
    static const char* const kCampos[] = {"codigo", "produto", "precovenda", "quantidade",
                                          "fabricante"};
    // A column outside the enum gives an empty name, and PesquisaProdutos::ColunaOrdem turns any
    // unknown name into ordering by description.
    return coluna >= 0 && coluna < NumColunas ? QString::fromLatin1(kCampos[coluna]) : QString();
}

QVariant ModeloPesquisaProdutos::valor(const ProdutoPesquisado& p, int coluna, int papel) const {
    if (papel == Qt::TextAlignmentRole && (coluna == ColPreco || coluna == ColEstoque))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (papel != Qt::DisplayRole) return {};
    switch (coluna) {
        case ColCodigo:
            return p.codigo;
        case ColProduto:
            return p.produto.left(50);
        case ColPreco:
            return p.precoVenda.paraTextoBR();
        case ColEstoque:
            // Three decimals with a comma as the decimal mark, so a stock of 2.5 shows as 2,500.
            return p.quantidade.paraTexto(3).replace(QLatin1Char('.'), QLatin1Char(','));
        case ColFabricante:
            return p.fabricante.left(20);
        default:
            return {};
    }
}

}  // namespace emissor
