#pragma once
// The customer search's rows for a grid, a page at a time as the grid scrolls.
#include "sale/PesquisaClientes.h"

#include <QAbstractTableModel>

namespace emissor {

class ModeloPesquisaClientes : public QAbstractTableModel {
public:
    explicit ModeloPesquisaClientes(BancoDados& banco, QObject* pai = nullptr);

    // A new search from its first page (empty text: every customer); answers its rows.
    int Pesquisa(const QString& texto);
    // Only the customer of that Controle (one just registered).
    int MostraSo(qint64 controle);
    const ClientePesquisado* cliente(int linha) const;

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override;
    bool canFetchMore(const QModelIndex& pai) const override;
    void fetchMore(const QModelIndex& pai) override;

private:
    PesquisaClientes m_pesquisa;
    QString m_texto;
    QList<ClientePesquisado> m_linhas;
    bool m_temMais = false;
};

}  // namespace emissor
