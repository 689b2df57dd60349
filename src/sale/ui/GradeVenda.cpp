#include "sale/ui/GradeVenda.h"

#include <QApplication>
#include <QHeaderView>

namespace emissor {

GradeVenda::GradeVenda(QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("Grid"));
    setItemDelegate(new DelegadoVenda(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(true);
    verticalHeader()->hide();
    // The view closes an editor by itself when it loses the focus: forget it then.
    connect(itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this](QWidget* w) {
        if (w == m_editor) esquece();
    });
}

// A closed editor lives until deleteLater: it must not pass for the open one meanwhile.
void GradeVenda::esquece() {
    if (m_editor) m_editor->setObjectName(QString());
    m_editor = nullptr;
}

void GradeVenda::abreEditor(const QModelIndex& celula) {
    QWidget* foco = QApplication::focusWidget();
    const bool focar = !foco || foco == this || isAncestorOf(foco);
    fechaEditor();
    setCurrentIndex(celula);
    if (!(model()->flags(celula) & Qt::ItemIsEditable)) return;
    // Another control of this window has the focus (Esc sent it to the payment): edit() would
    // pull it back into the grid, so the editor waits for the grid's focus (recebeuFoco).
    if (!focar && foco->window() == window()) return;
    edit(celula);
    if (m_editor && focar) {
        m_editor->setFocus();
        m_editor->selectAll();
    }
}

void GradeVenda::focusInEvent(QFocusEvent* e) {
    QTableView::focusInEvent(e);
    emit recebeuFoco();
}

void GradeVenda::fechaEditor() {
    QLineEdit* e = m_editor;
    esquece();
    if (e) closeEditor(e, QAbstractItemDelegate::NoHint);
}

QWidget* DelegadoVenda::createEditor(QWidget* pai, const QStyleOptionViewItem&,
                                     const QModelIndex& indice) const {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QStringLiteral("EditorCelula"));
    if (indice.column() == 1) e->setMaxLength(60);  // scanned text may carry returns to cut
    m_grade->registraEditor(e);
    return e;
}

}  // namespace emissor
