#pragma once
// "Pesquisa de produtos": typing filters, the arrows move in the grid, Enter chooses, Esc
// cancels. The grid fetches a page at a time as it scrolls.
#include "frame/BancoDados.h"
#include "sale/PesquisaProdutosModelo.h"

#include <QDialog>
#include <QTimer>
#include <optional>

class QCheckBox;
class QLineEdit;
class QStatusBar;
class QTableView;

namespace emissor {

class TfrmPesquisaProduto : public QDialog {
    Q_OBJECT
public:
    TfrmPesquisaProduto(QWidget* pai, BancoDados& banco);

    // Shows the dialog with the text searched; answers the chosen product's Controle (LkEst1)
    // as text, or nothing when cancelled.
    static std::optional<QString> Escolhe(QWidget* pai, BancoDados& banco,
                                          const QString& textoInicial);

    const ProdutoPesquisado* escolhido() const { return m_escolhido ? &*m_escolhido : nullptr; }

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void montaTela();
    void liga();
    // With a box when nothing is found (the button, Enter) or quietly (while typing).
    void pesquisa(bool avisa);
    void filtraDigitando();
    void seleciona();
    void mostraFoto();
    void mostraQuantidade();
    void focaGrade();

    BancoDados& m_banco;
    ModeloPesquisaProdutos m_modelo;
    QLineEdit* m_edtPesquisa = nullptr;
    QCheckBox* m_chkTodoCampo = nullptr;
    QTableView* m_grade = nullptr;
    QStatusBar* m_barra = nullptr;
    QTimer m_digitacao;
    QString m_campoOrdenar;
    std::optional<ProdutoPesquisado> m_escolhido;
};

// The stored photo of a product in a maximised window, or "Este produto não tem foto.".
void MostraFotoProduto(QWidget* pai, BancoDados& banco, qint64 controle);

}  // namespace emissor
