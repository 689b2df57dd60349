#pragma once
// cdsProdutosTroca and the rules of the exchange dialog: the value rules, the validation of a
// line, deleting, confirming and cancelling. The window (TfrmSelProdsTroca) only shows it.
#include "platform/Resultado.h"
#include "sale/TrocaDados.h"

#include <QAbstractTableModel>

namespace emissor {

class LocalizaProduto;

// The line validation before a line is kept; the text is the error box's.
Resultado<void> ValidaLinhaTroca(const LinhaTroca& linha, int nivel);

class ProdutosTroca : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Coluna { colQuantidade = 0, colProduto = 1, colValorUnitario = 2, colValorTotal = 3 };

    // `alteraValores`: the user's level is above 1 and the user has PVAltPreco.
    ProdutosTroca(DadosTroca troca, int nivel, bool alteraValores, LocalizaProduto& produtos,
                  QObject* parent = nullptr);

    const DadosTroca& troca() const { return m_troca; }
    // Goods of an earlier sale: products fixed, no new lines.
    bool daVenda() const { return m_troca.LkEst3aTroca > 0; }
    Dinheiro Total() const;
    QString textoTotal() const;
    QString textoDataVenda() const;  // empty: hidden

    // A new line to type a product into (goods typed freely only); answers its row.
    int novaLinha();
    // "Apagar produto": asks, then deletes.
    bool apaga(int linha);
    // "Confirmar troca": lines without a product are dropped; then the question.
    bool confirma();
    // "Cancelar troca" or closing: true when the dialog may close.
    bool podeCancelar() const;

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    // A cell typed into: refused (after its error box) when the line would be invalid.
    bool setData(const QModelIndex& indice, const QVariant& valor, int papel) override;

signals:
    void totalMudou();

private:
    bool alteraQuantidade(LinhaTroca& l, const QString& texto);
    bool alteraValorUnitario(LinhaTroca& l, const QString& texto);
    bool alteraValorTotal(LinhaTroca& l, const QString& texto);
    bool alteraProduto(LinhaTroca& l, const QString& texto);
    void esvaziou();

    DadosTroca m_troca;
    int m_nivel;
    bool m_alteraValores;
    LocalizaProduto& m_produtos;
};

}  // namespace emissor
