#pragma once
// "Pesquisa de produtos": typing filters, the arrows move in the grid, Enter chooses, Esc
// cancels. The grid fetches a page at a time as it scrolls.
#include "frame/BancoDados.h"
#include "sale/PesquisaProdutosModelo.h"
#include "sale/ui/TfrmPesquisaBase.h"

#include <optional>

class QCheckBox;
class QStatusBar;

namespace emissor {

class TfrmPesquisaProduto : public TfrmPesquisaBase {
    Q_OBJECT
public:
    TfrmPesquisaProduto(QWidget* pai, BancoDados& banco);

    // Shows the dialog with the text searched; answers the chosen product's Controle (LkEst1)
    // as text, or nothing when cancelled.
    static std::optional<QString> Escolhe(QWidget* pai, BancoDados& banco,
                                          const QString& textoInicial);

    const ProdutoPesquisado* escolhido() const { return m_escolhido ? &*m_escolhido : nullptr; }

protected:
    void pesquisa(bool avisa) override;
    void seleciona() override;
    // With no text, Enter goes to the grid.
    void enterNoTexto() override;
    // F1 or Ctrl+F: the current product's photo.
    bool teclaPropria(const QKeyEvent& tecla) override;

private:
    void montaTela();
    void liga();
    void mostraFoto();
    void mostraQuantidade();

    BancoDados& m_banco;
    ModeloPesquisaProdutos m_modelo;
    QCheckBox* m_chkTodoCampo = nullptr;
    QStatusBar* m_barra = nullptr;
    QString m_campoOrdenar;
    std::optional<ProdutoPesquisado> m_escolhido;
};

// The stored photo of a product in a maximised window, or "Este produto não tem foto.".
void MostraFotoProduto(QWidget* pai, BancoDados& banco, qint64 controle);

}  // namespace emissor
