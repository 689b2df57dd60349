#pragma once
// "Produtos para troca": the returned goods over ProdutosTroca, which holds every rule; the
// window only shows the list and forwards its keys and buttons.
#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

namespace emissor {

class ProdutosTroca;

class TfrmSelProdsTroca : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelProdsTroca(ProdutosTroca& lista, QWidget* parent = nullptr);
    bool ConfirmouTroca() const { return m_confirmou; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

private:
    void atualizaTotal();
    void apagar();
    void confirmar();
    void enterNaGrade();

    ProdutosTroca& m_lista;
    QTableView* Grid;
    QLabel* LabelDataVenda;
    QLabel* PainelTotal;
    QPushButton* btnApagar;
    QPushButton* btnConfirmar;
    QPushButton* btnCancelar;
    bool m_confirmou = false;
};

}  // namespace emissor
