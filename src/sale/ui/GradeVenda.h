#pragma once
// The sale's grid: a table over cdsProdutos whose one cell editor the window opens and closes
// itself; the editor's text reaches the sale only through the controller.
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

namespace emissor {

class GradeVenda : public QTableView {
    Q_OBJECT
public:
    explicit GradeVenda(QWidget* parent = nullptr);
    QLineEdit* editor() const { return m_editor; }
    // Opens the editor on the cell (when the cell takes one); it takes the focus when the grid
    // had it, and waits for the grid's focus when another control of the window has it.
    void abreEditor(const QModelIndex& celula);
    void fechaEditor();
    void registraEditor(QLineEdit* e) { m_editor = e; }

signals:
    void recebeuFoco();

protected:
    void focusInEvent(QFocusEvent* e) override;

private:
    void esquece();
    QPointer<QLineEdit> m_editor;
};

class DelegadoVenda : public QStyledItemDelegate {
public:
    explicit DelegadoVenda(GradeVenda* grade) : QStyledItemDelegate(grade), m_grade(grade) {}
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& opcao,
                          const QModelIndex& indice) const override;
    // The sale takes the text on Enter, through its rules; never by the view's commit.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

private:
    GradeVenda* m_grade;
};

}  // namespace emissor
