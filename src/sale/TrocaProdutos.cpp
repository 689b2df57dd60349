/*
 * Holds the goods of an exchange as an editable four-column table model over a DadosTroca,
 * together with its rules. A cell edit works on a copy of the line through the altera* helpers.
 * Once the line names a product it is checked by ValidaLinhaTroca, and only then written back,
 * with dataChanged and totalMudou so the dialog's total follows. Goods loaded from an earlier sale
 * (daVenda) fix their products and allow no new lines. Deleting the last line clears that link, so
 * the empty list then takes typed goods. confirma drops lines without a product before asking.
 */
#include "sale/TrocaProdutos.h"

#include "sale/CaixasVenda.h"
#include "sale/FormatoVenda.h"
#include "sale/InteracaoVenda.h"
#include "sale/ItemVenda.h"
#include "sale/LocalizaProduto.h"

namespace emissor {

// Checks in a fixed order, so the first rule broken gives the message: first an over-return (below
// level 2, and only when the sold quantity is known, i.e. positive), then quantity, unit value and
// total above zero. E.g. level 1, sold 2, asked 3 fails the first rule; level 2 with the same
// numbers passes it.
Resultado<void> ValidaLinhaTroca(const LinhaTroca& l, int nivel) {
    if (nivel < 2 && l.QuantVendida.sinal() > 0 && l.Quantidade > l.QuantVendida)
        return Falha{
            QStringLiteral("Seu nível de acesso não permite que a quantidade para troca "
                           "seja maior que a quantidade vendida.")};
    if (l.Quantidade.sinal() <= 0)
        return Falha{QStringLiteral("A quantidade deve ser maior que zero.")};
    if (l.ValorUnitario <= Dinheiro())
        return Falha{QStringLiteral("O valor unitário deve ser maior que zero.")};
    if (l.ValorTotal <= Dinheiro())
        return Falha{QStringLiteral("O valor total deve ser maior que zero.")};
    return {};
}

ProdutosTroca::ProdutosTroca(DadosTroca troca, int nivel, bool alteraValores,
                             LocalizaProduto& produtos, QObject* parent)
    : QAbstractTableModel(parent),
      m_troca(std::move(troca)),
      m_nivel(nivel),
      m_alteraValores(alteraValores),
      m_produtos(produtos) {}

Dinheiro ProdutosTroca::Total() const { return m_troca.Total(); }

QString ProdutosTroca::textoTotal() const {
    return QStringLiteral("Total: ") + FormataMoeda(Total());
}

QString ProdutosTroca::textoDataVenda() const {
    return m_troca.TrocaDataVenda.isEmpty()
               ? QString()
               : QStringLiteral("Data da venda: ") + m_troca.TrocaDataVenda;
}

// The new line has quantity 1 and no chosen product yet, so its value columns show blank until one
// is picked; goods of an earlier sale answer -1 and add nothing.
int ProdutosTroca::novaLinha() {
    if (daVenda()) return -1;
    const int n = int(m_troca.itens.size());
    beginInsertRows({}, n, n);
    LinhaTroca l;
    l.Quantidade = DecimalExato::inteiro(1);
    m_troca.itens.append(l);
    endInsertRows();
    return n;
}

// An out-of-range row and a No answer both leave the list untouched and answer false.
bool ProdutosTroca::apaga(int linha) {
    if (linha < 0 || linha >= m_troca.itens.size()) return false;
    if (!caixas::Pergunta(QStringLiteral("Confirma a exclusão do produto \"") +
                          m_troca.itens[linha].Produto + QStringLiteral("\" desta troca?")))
        return false;
    beginRemoveRows({}, linha, linha);
    m_troca.itens.removeAt(linha);
    endRemoveRows();
    // Deleting the last line forgets the earlier sale, so the empty list accepts typed goods and
    // new lines again.
    if (m_troca.itens.isEmpty()) esvaziou();
    emit totalMudou();
    return true;
}

bool ProdutosTroca::confirma() {
    // Walks backwards so removing row i does not shift the rows still to visit; lines whose LkEst1
    // is not positive go.
    for (int i = int(m_troca.itens.size()) - 1; i >= 0; --i) {
        if (m_troca.itens[i].LkEst1 > 0) continue;
        beginRemoveRows({}, i, i);
        m_troca.itens.removeAt(i);
        endRemoveRows();
    }
    emit totalMudou();
    const qsizetype n = m_troca.itens.size();
    // With nothing left it answers false without asking; otherwise the wording follows the count,
    // e.g. 3 gives "Confirma a troca destes 3 produtos?".
    if (n == 0) return false;
    return caixas::Pergunta(
        QStringLiteral("Confirma a troca deste") +
        (n == 1 ? QStringLiteral(" produto?") : QStringLiteral("s %1 produtos?").arg(n)));
}

bool ProdutosTroca::podeCancelar() const {
    // An empty list closes without asking.
    return m_troca.itens.isEmpty() ||
           caixas::Pergunta(QStringLiteral("Deseja cancelar esta troca?"));
}

void ProdutosTroca::esvaziou() {
    m_troca.LkEst3aTroca = 0;
    m_troca.TrocaDataVenda.clear();
}

int ProdutosTroca::rowCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : int(m_troca.itens.size());
}

int ProdutosTroca::columnCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : 4; }

// Edit role answers the same formatted text as display, so an editor opens with what the cell
// shows.
QVariant ProdutosTroca::data(const QModelIndex& i, int papel) const {
    if (!i.isValid() || i.row() >= m_troca.itens.size()) return {};
    const LinhaTroca& l = m_troca.itens[i.row()];
    if (papel == Qt::TextAlignmentRole)
        return int((i.column() == colProduto || i.column() == colQuantidade ? Qt::AlignLeft
                                                                            : Qt::AlignRight) |
                   Qt::AlignVCenter);
    if (papel != Qt::DisplayRole && papel != Qt::EditRole) return {};
    switch (i.column()) {
        case colQuantidade:
            return FormataQuantidade(l.Quantidade);
        case colProduto:
            return l.Produto;
        case colValorUnitario:
            return l.LkEst1 > 0 ? FormataValor(l.ValorUnitario) : QString();
        default:
            return l.LkEst1 > 0 ? FormataValor(l.ValorTotal) : QString();
    }
}

QVariant ProdutosTroca::headerData(int secao, Qt::Orientation o, int papel) const {
    if (papel != Qt::DisplayRole) return {};
    // Rows are numbered from 1.
    if (o == Qt::Vertical) return secao + 1;
    static const char* const titulos[] = {"Quantidade", "Produto", "Valor unitário", "Valor total"};
    return (secao >= 0 && secao < 4) ? QString::fromUtf8(titulos[secao]) : QVariant();
}

Qt::ItemFlags ProdutosTroca::flags(const QModelIndex& i) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(i);
    if (!i.isValid()) return f;
    // Quantity is always editable, the product only for typed goods, and both value columns only
    // with m_alteraValores.
    const bool editavel = i.column() == colQuantidade || (i.column() == colProduto && !daVenda()) ||
                          (i.column() >= colValorUnitario && m_alteraValores);
    return editavel ? f | Qt::ItemIsEditable : f;
}

bool ProdutosTroca::setData(const QModelIndex& i, const QVariant& valor, int papel) {
    if (papel != Qt::EditRole || !i.isValid() || !(flags(i) & Qt::ItemIsEditable)) return false;
    // Works on a copy, so a refused edit leaves the stored line as it was; each helper shows its
    // own error box before refusing.
    LinhaTroca l = m_troca.itens[i.row()];
    const QString texto = valor.toString().trimmed();
    bool ok = false;
    switch (i.column()) {
        case colQuantidade:
            ok = alteraQuantidade(l, texto);
            break;
        case colProduto:
            ok = alteraProduto(l, texto);
            break;
        case colValorUnitario:
            ok = alteraValorUnitario(l, texto);
            break;
        default:
            ok = alteraValorTotal(l, texto);
            break;
    }
    if (!ok) return false;
    // The line rule applies only once the line has a product, so a typed line still without one
    // keeps whatever the helpers accepted.
    if (l.LkEst1 > 0) {
        if (const Resultado<void> r = ValidaLinhaTroca(l, m_nivel); !r.ok()) {
            caixas::Erro(r.erro());
            return false;
        }
    }
    m_troca.itens[i.row()] = l;
    // The whole row is repainted because one edit can change quantity, unit value and total
    // together.
    emit dataChanged(index(i.row(), 0), index(i.row(), 3));
    emit totalMudou();
    return true;
}

bool ProdutosTroca::alteraQuantidade(LinhaTroca& l, const QString& texto) {
    const std::optional<DecimalExato> q = LeNumero(texto);
    if (!q || q->sinal() <= 0) {
        caixas::Erro(QStringLiteral("A quantidade deve ser maior que zero."));
        return false;
    }
    // The typed quantity passes through Quantidade3 before the total is recomputed from the line's
    // current unit value.
    l.Quantidade = Quantidade3(*q);
    l.ValorTotal = Multiplica(l.ValorUnitario, l.Quantidade);
    return true;
}

bool ProdutosTroca::alteraValorUnitario(LinhaTroca& l, const QString& texto) {
    const std::optional<DecimalExato> v = LeNumero(texto);
    if (!v || v->sinal() <= 0) {
        caixas::Erro(QStringLiteral("O valor unitário deve ser maior que zero."));
        return false;
    }
    // The typed unit value becomes money, and the total follows from it and the quantity.
    l.ValorUnitario = v->paraDinheiro();
    l.ValorTotal = Multiplica(l.ValorUnitario, l.Quantidade);
    return true;
}

bool ProdutosTroca::alteraValorTotal(LinhaTroca& l, const QString& texto) {
    const std::optional<DecimalExato> v = LeNumero(texto);
    if (!v || v->sinal() <= 0) {
        caixas::Erro(QStringLiteral("O valor total deve ser maior que zero."));
        return false;
    }
    // A line without a quantity has no unit value to work out.
    if (l.Quantidade.sinal() <= 0) {
        caixas::Erro(QStringLiteral("A quantidade deve ser maior que zero."));
        return false;
    }
    l.ValorTotal = v->paraDinheiro();
    // The typed total is kept and the unit value is derived from it: division to 4 places under
    // the ABNT rounding rule, then converted to money. E.g. 10 for 3 units gives 3.3333 before
    // paraDinheiro.
    l.ValorUnitario =
        DecimalExato::divide(*v, l.Quantidade, 4, RegraArredondamento::ABNT).paraDinheiro();
    return true;
}

bool ProdutosTroca::alteraProduto(LinhaTroca& l, const QString& texto) {
    // Empty text refuses; the same text as the line's product accepts without any search.
    if (texto.isEmpty() || texto == l.Produto) return !texto.isEmpty();
    const QList<ProdutoVenda> achados = m_produtos.porCodigoOuTrecho(texto);
    std::optional<ProdutoVenda> p;
    // A single match by code or fragment is taken at once; otherwise the search dialog's pick is
    // read by Controle, and a cancelled pick refuses.
    if (achados.size() == 1)
        p = achados.first();
    else if (const auto escolha = interacaoVenda().PesquisaProduto(texto))
        p = m_produtos.porControle(escolha->toInt());
    if (!p) return false;
    l.LkEst1 = p->controle;
    l.Produto = p->produto.left(kTamanhoProduto);
    // The product's sale price replaces any unit value typed before; a quantity that is not
    // positive becomes 1.
    l.ValorUnitario = ArredondaMoeda(p->precoVenda);
    l.PrecoCusto = p->precoCusto;
    if (l.Quantidade.sinal() <= 0) l.Quantidade = DecimalExato::inteiro(1);
    l.ValorTotal = Multiplica(l.ValorUnitario, l.Quantidade);
    return true;
}

}  // namespace emissor
