#pragma once
// "Pesquisa de cliente": typing filters, the arrows move in the grid, Enter chooses, Esc
// cancels; "&Novo cliente" registers one quickly and chooses it.
#include "frame/BancoDados.h"
#include "sale/PesquisaClientesModelo.h"

#include <QDialog>
#include <QTimer>
#include <optional>

class QLineEdit;
class QTableView;

namespace emissor {

class TfrmPesquisaCliente : public QDialog {
    Q_OBJECT
public:
    TfrmPesquisaCliente(QWidget* pai, BancoDados& banco);

    // Shows the dialog listing the customers the text finds (every customer when empty);
    // answers the chosen customer's Controle (LkCliVenda) as text, or nothing when cancelled.
    static std::optional<QString> Escolhe(QWidget* pai, BancoDados& banco,
                                          const QString& textoInicial);

    const ClientePesquisado* escolhido() const { return m_escolhido ? &*m_escolhido : nullptr; }

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void montaTela();
    void liga();
    void pesquisa(bool avisa);
    void novoCliente();
    void seleciona();
    void focaGrade();

    BancoDados& m_banco;
    ModeloPesquisaClientes m_modelo;
    QLineEdit* m_edtPesq = nullptr;
    QTableView* m_grade = nullptr;
    QTimer m_digitacao;
    std::optional<ClientePesquisado> m_escolhido;
};

}  // namespace emissor
