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
    // How many rows of the order a search by a word reads before it asks the trigram index
    // (tests make it small).
    void defineJanelaOrdenada(int linhas) { m_janelaOrdenada = linhas; }

private:
    struct Consulta {
        QString fonte;     // the table, or a part of it
        QString condicao;  // the program's own text; outside values are bound
        QString ordem;
        QVariantMap params;
    };
    bool temColunaBusca();
    bool usaTrigramas(const FiltroProdutos& filtro, const QString& texto);
    QList<ProdutoPesquisado> lePagina(const Consulta& c);

    BancoDados& m_banco;
    std::optional<bool> m_temColunaBusca;
    std::optional<bool> m_temTrigramas;
    // Reading this many entries of the ordered index costs about what the trigrams cost for a
    // word of ten thousand rows; a word with a page of rows among them needs nothing more.
    int m_janelaOrdenada = 60000;
};

// The stored folded description (DescricaoBusca), the triggers that keep it, its indexes and
// its trigram index, for stores made before them; run once at start-up. A store that refuses any of
// it keeps working, slower, and the reason is logged.
void GaranteIndicesPesquisa(BancoDados& banco);

}  // namespace emissor
