#pragma once
// cdsProdutos: the lines of the current sale in entry order, with at most one line being
// edited or inserted (its buffer), and the running totals. Totals change by each posted or
// deleted line's own share, so a sale of n lines costs n updates, never n walks.
#include "sale/ItemVenda.h"

#include <QAbstractTableModel>
#include <QList>
#include <optional>

namespace emissor {

enum class EstadoLinha { Navegando, Editando, Inserindo };

class ItensVenda : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Coluna { colQuantidade = 0, colProduto = 1, colValorUnitario = 2, colValorTotal = 3 };

    explicit ItensVenda(QObject* parent = nullptr);

    // Posted lines only.
    int quantidade() const { return int(m_linhas.size()); }
    const ItemVenda& linha(int i) const { return m_linhas.at(i); }
    EstadoLinha estado() const { return m_edicao ? m_edicao->estado : EstadoLinha::Navegando; }
    bool editando() const { return m_edicao.has_value(); }
    // The current row of the grid (the buffer's row while editing or inserting); -1 when empty.
    int atual() const { return m_atual; }
    void defineAtual(int linha);

    // The line being edited or inserted; only valid while editando().
    ItemVenda& buffer() { return m_edicao->item; }
    const ItemVenda& buffer() const { return m_edicao->item; }
    // Empty line at the end / at the current row; a pending edit must be posted or cancelled.
    void anexa();
    void insere();
    // A posted current line into the buffer.
    void edita();
    void cancela();
    // Posts the buffer as it is (the caller has validated it).
    void grava();
    // Deletes a posted line.
    void apaga(int linha);
    void limpa();
    // The buffer's cells changed: repaint its row.
    void avisaBuffer();

    Dinheiro totalVenda() const { return m_total; }
    Dinheiro totalDescontoItens() const { return m_desconto; }
    // Posted lines without a product (only a loaded order leaves them).
    int naoResolvidas() const { return m_naoResolvidas; }

    // The quantity a new line starts with (PV/ChkQuantidade: 1).
    void defineQuantidadeInicial(DecimalExato q) { m_quantidadeInicial = q; }

    void defineSomenteLeitura(int coluna, bool somenteLeitura);
    bool somenteLeitura(int coluna) const;

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;

    static QString textoCelula(const ItemVenda& item, int coluna);

private:
    struct Edicao {
        EstadoLinha estado;
        int linha;
        ItemVenda item;
    };
    void soma(const ItemVenda& item, int sinal);
    const ItemVenda* linhaMostrada(int linha) const;

    QList<ItemVenda> m_linhas;
    std::optional<Edicao> m_edicao;
    int m_atual = -1;
    Dinheiro m_total;
    Dinheiro m_desconto;
    int m_naoResolvidas = 0;
    DecimalExato m_quantidadeInicial;
    bool m_somenteLeitura[4] = {false, false, false, false};
};

}  // namespace emissor
