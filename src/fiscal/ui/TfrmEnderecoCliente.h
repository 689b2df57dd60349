#pragma once
// TfrmEnderecoCliente: completes the customer's address for this CF-e and, when asked, in the
// customer's record. Works on the recipient record it is given.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace emissor {

class BancoDados;
struct TDadosDestinatario;

class TfrmEnderecoCliente : public QDialog {
    Q_OBJECT
public:
    TfrmEnderecoCliente(TDadosDestinatario& destinatario, BancoDados& banco, QWidget* pai = nullptr);

    // True once "&Continuar" accepted the address.
    bool enderecoSalvo() const { return m_salvo; }

    QLabel* LabelNomeCliente;
    QLineEdit* EditLogradouro;
    QLineEdit* EditNumero;
    QLineEdit* EditComplemento;
    QLineEdit* EditBairro;
    QLineEdit* EditCidade;
    QLineEdit* EditCEP;
    QComboBox* ComboEstado;
    QCheckBox* chkAtualizar;
    QPushButton* btContinuar;
    QPushButton* btCancelar;

public slots:
    // Closing without a saved address asks first; Yes clears the whole recipient.
    void done(int resultado) override;

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montaJanela();
    void continuar();

    TDadosDestinatario& m_destinatario;
    BancoDados& m_banco;
    bool m_salvo = false;
};

}  // namespace emissor
