#pragma once
// TfrmEnderecoCliente: completes the customer's address for this CF-e. Edits a copy of the
// recipient and hands it back (resposta()); the caller writes the customer's record when
// "Atualizar dados no cadastro do cliente" is checked.
#include "fiscal/InteracaoFiscal.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace emissor {

class TfrmEnderecoCliente : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEnderecoCliente(const TDadosDestinatario& destinatario, QWidget* pai = nullptr);

    // True once "&Continuar" accepted the address.
    bool enderecoSalvo() const { return m_salvo; }
    // The recipient as the dialog left it (cleared when the operator gave up) and whether the
    // customer's record should take the address.
    EnderecoRespondido resposta() const;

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

    TDadosDestinatario m_destinatario;
    bool m_salvo = false;
};

}  // namespace emissor
