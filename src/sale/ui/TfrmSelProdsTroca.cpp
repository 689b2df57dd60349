/*
 * Shows the goods of a ProdutosTroca in a table, with the total and the sale date, and forwards
 * delete, confirm and cancel to that list. The list's totalMudou signal drives atualizaTotal,
 * which refreshes the total, the date label and the button states. An event filter on the grid
 * takes Enter and Delete before the grid does. reject asks the list whether it may cancel, unless
 * the exchange has been confirmed.
 */
#include "sale/ui/TfrmSelProdsTroca.h"

#include "sale/TrocaProdutos.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace emissor {

// The list is held by reference, so it must outlive the dialog.
TfrmSelProdsTroca::TfrmSelProdsTroca(ProdutosTroca& lista, QWidget* parent)
    : QDialog(parent), m_lista(lista) {
    setWindowTitle(QStringLiteral("Produtos para troca"));
    resize(701, 474);
    setStyleSheet(QStringLiteral("QDialog { background-color: #c8e6c8; }"));
    LabelDataVenda = new QLabel(m_lista.textoDataVenda(), this);
    LabelDataVenda->setObjectName(QStringLiteral("LabelDataVenda"));
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    // The grid edits the list directly; there is no copy between them.
    Grid->setModel(&m_lista);
    Grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::DoubleClicked);
    const int larguras[] = {76, 362, 107, 102};
    for (int c = 0; c < 4; ++c) Grid->setColumnWidth(c, larguras[c]);
    // Routes the grid's key presses through eventFilter before the grid handles them.
    Grid->installEventFilter(this);
    PainelTotal = new QLabel(this);
    PainelTotal->setObjectName(QStringLiteral("PainelTotal"));
    QFont f = PainelTotal->font();
    f.setBold(true);
    f.setPixelSize(19);
    PainelTotal->setFont(f);
    btnApagar = new QPushButton(QStringLiteral("Apagar produto"), this);
    btnApagar->setObjectName(QStringLiteral("btnApagar"));
    btnConfirmar = new QPushButton(QStringLiteral("Confirmar troca"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar troca"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnApagar);
    botoes->addStretch();
    botoes->addWidget(PainelTotal);
    botoes->addStretch();
    botoes->addWidget(btnConfirmar);
    botoes->addWidget(btnCancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelDataVenda);
    layout->addWidget(Grid);
    layout->addLayout(botoes);
    connect(btnApagar, &QPushButton::clicked, this, &TfrmSelProdsTroca::apagar);
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmSelProdsTroca::confirmar);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmSelProdsTroca::reject);
    connect(&m_lista, &ProdutosTroca::totalMudou, this, &TfrmSelProdsTroca::atualizaTotal);
    // Called once here so the labels and buttons are right before the list ever signals a change.
    atualizaTotal();
    Grid->setCurrentIndex(m_lista.index(0, ProdutosTroca::colQuantidade));
    // A list taken from a sale starts on "Confirmar troca"; a typed list starts in the grid, ready
    // to fill.
    if (m_lista.daVenda())
        btnConfirmar->setFocus();
    else
        Grid->setFocus();
}

void TfrmSelProdsTroca::atualizaTotal() {
    PainelTotal->setText(m_lista.textoTotal());
    // With no rows, both deleting and confirming are disabled.
    const bool linhas = m_lista.rowCount() > 0;
    btnApagar->setEnabled(linhas);
    btnConfirmar->setEnabled(linhas);
    LabelDataVenda->setText(m_lista.textoDataVenda());
    LabelDataVenda->setVisible(!m_lista.textoDataVenda().isEmpty());
}

void TfrmSelProdsTroca::apagar() {
    // Deletes only when a cell is current; the focus goes back to the grid either way, so its keys
    // keep reaching the filter.
    if (Grid->currentIndex().isValid()) m_lista.apaga(Grid->currentIndex().row());
    Grid->setFocus();
}

void TfrmSelProdsTroca::confirmar() {
    // The list decides; when it refuses, the dialog stays open.
    if (!m_lista.confirma()) return;
    m_confirmou = true;
    accept();
}

void TfrmSelProdsTroca::reject() {
    // Before confirming, Cancel, Esc and closing the window only go through when the list allows
    // it.
    if (!m_confirmou && !m_lista.podeCancelar()) return;
    QDialog::reject();
}

// Enter with no editor open moves along the line; past the last column a typed list gets a
// new line to fill, a sale's list hands the focus to "Confirmar troca".
void TfrmSelProdsTroca::enterNaGrade() {
    const QModelIndex i = Grid->currentIndex();
    if (!i.isValid()) return;
    // Any column before colValorTotal steps one to the right, so Enter on column 0 goes to column
    // 1.
    if (i.column() < ProdutosTroca::colValorTotal) {
        Grid->setCurrentIndex(m_lista.index(i.row(), i.column() + 1));
        return;
    }
    // A new line is added only on the last row of a typed list whose last item already has a
    // product (LkEst1 > 0); novaLinha gives the row to move to.
    if (!m_lista.daVenda() && i.row() == m_lista.rowCount() - 1 &&
        m_lista.troca().itens.last().LkEst1 > 0) {
        Grid->setCurrentIndex(m_lista.index(m_lista.novaLinha(), 0));
        return;
    }
    btnConfirmar->setFocus();
}

bool TfrmSelProdsTroca::eventFilter(QObject* o, QEvent* e) {
    // Other objects and other events go on to the base class untouched.
    if (o != Grid || e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    const int tecla = static_cast<QKeyEvent*>(e)->key();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        enterNaGrade();
        // Consumed, so the grid itself never sees Enter or Delete.
        return true;
    }
    if (tecla == Qt::Key_Delete) {
        apagar();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

}  // namespace emissor
