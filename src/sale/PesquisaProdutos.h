#pragma once
// The product search of the counter: a code equal to the text or a description containing it
// (without regard to case and accents), one page at a time, never the whole catalogue at once.
#include "frame/BancoDados.h"
#include "frame/DecimalExato.h"
#include "frame/Dinheiro.h"

#include <QList>
#include <QString>
#include <optional>

namespace emissor {

struct ProdutoPesquisado {
    qint64 controle = 0;
    QString codigo;
    QString produto;
    Dinheiro precoVenda;
    Dinheiro precoCusto;
    DecimalExato quantidade;  // stock
    QString fabricante;
};

struct FiltroProdutos {
    QString texto;          // empty: every active product
    bool todoCampo = true;  // false: the description must start with the text
    QString campoOrdenar;   // a column of the grid; anything else orders by the description
};

class PesquisaProdutos {
public:
    static constexpr int kTamanhoPagina = 100;

    explicit PesquisaProdutos(BancoDados& banco) : m_banco(banco) {}

    // Rows [deslocamento, deslocamento + limite) of the search, active products only.
    QList<ProdutoPesquisado> Pagina(const FiltroProdutos& filtro, int deslocamento,
                                    int limite = kTamanhoPagina);
    // The columns the grid may order by; any other name gives the description.
    static QString ColunaOrdem(const QString& campo);
    // The stored photo of a product (empty when none) and its description.
    std::pair<QByteArray, QString> Foto(qint64 controle);

private:
    bool temColunaBusca();

    BancoDados& m_banco;
    std::optional<bool> m_temColunaBusca;
};

// The stored folded description (DescricaoBusca), the triggers that keep it and its indexes, for
// stores made before them; run once at start-up. A store that refuses any of it keeps working,
// slower, and the reason is logged.
void GaranteIndicesPesquisa(BancoDados& banco);

}  // namespace emissor
