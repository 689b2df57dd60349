#pragma once
// What the lookup windows share: a text box that searches while typing (after a short pause),
// a read-only grid of whole rows, and their keys: Enter in the text box searches, the Down
// arrow goes to the grid (after the pending search), Enter or a double click in the grid
// chooses, Esc cancels.
#include <QDialog>
#include <QTimer>

class QAbstractItemModel;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTableView;

namespace emissor {

class TfrmPesquisaBase : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPesquisaBase(QWidget* pai);

protected:
    // A button that leaves Enter to the dialog (it searches or chooses).
    static QPushButton* botao(const QString& texto, const char* nome, QWidget* pai);
    // The grid over the search's rows.
    QTableView* criaGrade(const QString& nome, QAbstractItemModel* modelo);
    // Once the controls exist: the typing pause, the grid's double click and the keys.
    void ligaPesquisa(QLineEdit* texto, QTableView* grade);
    void focaGrade();
    QLineEdit* caixaTexto() const { return m_texto; }
    QTableView* grade() const { return m_grade; }

    // With a box when nothing is found (the button, Enter) or quietly (while typing).
    virtual void pesquisa(bool avisa) = 0;
    virtual void seleciona() = 0;
    virtual void enterNoTexto() { pesquisa(true); }
    // A key the window handles itself before the shared ones; true when handled.
    virtual bool teclaPropria(const QKeyEvent&) { return false; }
    // The typing pause ends: the window searches without boxes.
    void paraDigitacao() { m_digitacao.stop(); }

    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    QLineEdit* m_texto = nullptr;
    QTableView* m_grade = nullptr;
    QTimer m_digitacao;
};

}  // namespace emissor
