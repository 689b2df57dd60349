#pragma once
// The rows of a search for a grid: the first page on a new search, the next one when the grid
// scrolls to the end (canFetchMore/fetchMore). A search model gives its columns' titles and
// how a row shows in them.
#include "frame/Operacao.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <functional>

namespace emissor {

template <typename Linha>
class ModeloPesquisaPaginada : public QAbstractTableModel {
public:
    const Linha* linha(int i) const {
        return i >= 0 && i < m_linhas.size() ? &m_linhas[i] : nullptr;
    }

    int rowCount(const QModelIndex& pai = {}) const override {
        return pai.isValid() ? 0 : int(m_linhas.size());
    }
    int columnCount(const QModelIndex& pai = {}) const override {
        return pai.isValid() ? 0 : int(m_titulos.size());
    }
    QVariant data(const QModelIndex& indice, int papel) const override {
        const Linha* l = linha(indice.row());
        if (!l || indice.column() < 0 || indice.column() >= m_titulos.size()) return {};
        return valor(*l, indice.column(), papel);
    }
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override {
        if (o != Qt::Horizontal || papel != Qt::DisplayRole || secao < 0 ||
            secao >= m_titulos.size())
            return QAbstractTableModel::headerData(secao, o, papel);
        return m_titulos[secao];
    }
    bool canFetchMore(const QModelIndex& pai) const override { return !pai.isValid() && m_temMais; }
    void fetchMore(const QModelIndex& pai) override {
        if (pai.isValid() || !m_temMais) return;
        QList<Linha> mais;
        m_temMais = false;
        // Called by the grid from the event loop: a database error ends here.
        ExecutaOperacao(m_operacao, [&] {
            mais = m_fonte(int(m_linhas.size()));
            m_temMais = mais.size() == m_tamanhoPagina;
        });
        if (mais.isEmpty()) return;
        beginInsertRows({}, int(m_linhas.size()), int(m_linhas.size() + mais.size() - 1));
        m_linhas += mais;
        endInsertRows();
    }

protected:
    // The page that starts at a row (throws ErroBanco).
    using Fonte = std::function<QList<Linha>(int deslocamento)>;

    ModeloPesquisaPaginada(QString operacao, QStringList titulos, int tamanhoPagina, QObject* pai)
        : QAbstractTableModel(pai),
          m_operacao(std::move(operacao)),
          m_titulos(std::move(titulos)),
          m_tamanhoPagina(tamanhoPagina) {}

    // A new search: its first page now; answers the rows on it. Read before the reset, so a
    // database error leaves the grid as it was.
    int recomeca(Fonte fonte) {
        QList<Linha> primeira = fonte(0);
        beginResetModel();
        m_fonte = std::move(fonte);
        m_linhas = std::move(primeira);
        m_temMais = m_linhas.size() == m_tamanhoPagina;
        endResetModel();
        return int(m_linhas.size());
    }
    virtual QVariant valor(const Linha& l, int coluna, int papel) const = 0;

private:
    QString m_operacao;
    QStringList m_titulos;
    int m_tamanhoPagina;
    Fonte m_fonte;
    QList<Linha> m_linhas;
    bool m_temMais = false;
};

}  // namespace emissor
