/*
 * Implements a Qt table model over the posted lines plus one optional edit buffer. anexa and
 * insere open an inserting buffer that shows as an extra grid row, edita copies a posted line into
 * the buffer, and grava or cancela closes it. Only grava and apaga change m_linhas and the totals,
 * always through soma, which removes a line's old share before adding the new one. linhaMostrada
 * maps each grid row to the buffer or to a posted line, shifting the rows that sit past an
 * inserted buffer.
 */
#include "sale/ItensVenda.h"

#include "sale/FormatoVenda.h"

namespace emissor {

ItensVenda::ItensVenda(QObject* parent) : QAbstractTableModel(parent) {}

void ItensVenda::defineAtual(int linha) {
    if (editando()) return;
    // Ignored during an edit, so the grid stays on the buffer's row. An out-of-range row falls
    // back to the last line, or to -1 when there are none; for example, 3 lines and row 7 give 2.
    m_atual = (linha >= 0 && linha < quantidade()) ? linha : (quantidade() ? quantidade() - 1 : -1);
}

void ItensVenda::anexa() {
    const int n = quantidade();
    // Announced as a new model row although m_linhas is untouched: rowCount counts the buffer
    // while it is inserting.
    beginInsertRows({}, n, n);
    m_edicao = Edicao{EstadoLinha::Inserindo, n, ItemVenda{}};
    m_edicao->item.Quantidade = m_quantidadeInicial;
    m_atual = n;
    endInsertRows();
}

void ItensVenda::insere() {
    // With no current row the buffer goes to the top; otherwise it takes the current row and
    // pushes that line and the ones below it down one in the grid.
    const int n = m_atual < 0 ? 0 : m_atual;
    beginInsertRows({}, n, n);
    m_edicao = Edicao{EstadoLinha::Inserindo, n, ItemVenda{}};
    m_edicao->item.Quantidade = m_quantidadeInicial;
    m_atual = n;
    endInsertRows();
}

void ItensVenda::edita() {
    if (editando() || m_atual < 0 || m_atual >= quantidade()) return;
    m_edicao = Edicao{EstadoLinha::Editando, m_atual, m_linhas.at(m_atual)};
}

void ItensVenda::cancela() {
    if (!m_edicao) return;
    const Edicao e = *m_edicao;
    if (e.estado == EstadoLinha::Inserindo) {
        // The reset sits between begin and end so that rowCount stops counting the buffer row
        // exactly when the view expects it to.
        beginRemoveRows({}, e.linha, e.linha);
        m_edicao.reset();
        endRemoveRows();
        m_atual = quantidade() ? qMin(e.linha, quantidade() - 1) : -1;
    } else {
        m_edicao.reset();
        emit dataChanged(index(e.linha, 0), index(e.linha, 3));
    }
}

void ItensVenda::grava() {
    if (!m_edicao) return;
    const Edicao e = *m_edicao;
    m_edicao.reset();
    // The inserted row was already announced when the buffer opened, so posting it needs only
    // dataChanged.
    if (e.estado == EstadoLinha::Inserindo) {
        m_linhas.insert(e.linha, e.item);
    } else {
        // The line's old share leaves the totals before the edited copy replaces it, so the totals
        // move by the difference.
        soma(m_linhas.at(e.linha), -1);
        m_linhas[e.linha] = e.item;
    }
    soma(e.item, +1);
    m_atual = e.linha;
    emit dataChanged(index(e.linha, 0), index(e.linha, 3));
}

void ItensVenda::apaga(int linha) {
    if (editando() || linha < 0 || linha >= quantidade()) return;
    beginRemoveRows({}, linha, linha);
    soma(m_linhas.at(linha), -1);
    m_linhas.removeAt(linha);
    endRemoveRows();
    m_atual = quantidade() ? qMin(linha, quantidade() - 1) : -1;
}

void ItensVenda::limpa() {
    beginResetModel();
    m_linhas.clear();
    m_edicao.reset();
    m_atual = -1;
    m_total = m_desconto = Dinheiro();
    m_naoResolvidas = 0;
    endResetModel();
}

void ItensVenda::avisaBuffer() {
    if (m_edicao) emit dataChanged(index(m_edicao->linha, 0), index(m_edicao->linha, 3));
}

void ItensVenda::soma(const ItemVenda& item, int sinal) {
    // A line without a product only counts toward naoResolvidas, never toward the total or the
    // discount; the sign decides whether its share is added or removed.
    if (item.LkEst1 <= 0) {
        m_naoResolvidas += sinal;
        return;
    }
    if (sinal > 0) {
        m_total += item.ValorTotal;
        m_desconto += DescontoDaLinha(item);
    } else {
        m_total -= item.ValorTotal;
        m_desconto -= DescontoDaLinha(item);
    }
}

void ItensVenda::defineSomenteLeitura(int coluna, bool somenteLeitura) {
    if (coluna >= 0 && coluna < 4) m_somenteLeitura[coluna] = somenteLeitura;
}

bool ItensVenda::somenteLeitura(int coluna) const {
    return coluna >= 0 && coluna < 4 && m_somenteLeitura[coluna];
}

const ItemVenda* ItensVenda::linhaMostrada(int linha) const {
    if (m_edicao && m_edicao->linha == linha) return &m_edicao->item;
    int i = linha;
    if (m_edicao && m_edicao->estado == EstadoLinha::Inserindo && linha > m_edicao->linha) --i;
    return (i >= 0 && i < quantidade()) ? &m_linhas.at(i) : nullptr;
}

int ItensVenda::rowCount(const QModelIndex& pai) const {
    if (pai.isValid()) return 0;
    return quantidade() + (estado() == EstadoLinha::Inserindo ? 1 : 0);
}

int ItensVenda::columnCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : 4; }

QString ItensVenda::textoCelula(const ItemVenda& item, int coluna) {
    // A line with no product and no unit value leaves both value cells empty.
    const bool vazia = item.LkEst1 <= 0 && item.ValorUnitario == Dinheiro();
    switch (coluna) {
        case colQuantidade:
            return item.Quantidade.zero() ? QString() : FormataQuantidade(item.Quantidade);
        case colProduto:
            return item.Produto;
        case colValorUnitario:
            return vazia ? QString() : FormataValor(item.ValorUnitario);
        case colValorTotal:
            return vazia ? QString() : FormataValor(item.ValorTotal);
    }
    return QString();
}

QVariant ItensVenda::data(const QModelIndex& indice, int papel) const {
    const ItemVenda* item = linhaMostrada(indice.row());
    if (!item) return {};
    if (papel == Qt::DisplayRole || papel == Qt::EditRole)
        return textoCelula(*item, indice.column());
    if (papel == Qt::TextAlignmentRole && indice.column() >= colValorUnitario)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ItensVenda::headerData(int secao, Qt::Orientation o, int papel) const {
    if (o != Qt::Horizontal || papel != Qt::DisplayRole) return {};
    static const char* const titulos[] = {"Quantidade", "Produto ou código", "Valor unitário",
                                          "Valor total"};
    return (secao >= 0 && secao < 4) ? QString::fromUtf8(titulos[secao]) : QVariant();
}

Qt::ItemFlags ItensVenda::flags(const QModelIndex& indice) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!somenteLeitura(indice.column())) f |= Qt::ItemIsEditable;
    return f;
}

}  // namespace emissor
