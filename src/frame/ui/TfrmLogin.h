#pragma once
// TfrmLogin: name and six-character password. The rules (when OK is enabled, the attempt
// count, what Cancel does) are in frame/Login.h; the window forwards its events there.
#include "frame/Interacao.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace emissor {

class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget* pai = nullptr);

    // How the dialog ended (Recusado until it closes another way).
    ResultadoLogin resultado() const { return m_resultado; }

    QLabel* lblUsuario;
    QLabel* lblSenha;
    QLineEdit* edtUsu;
    QLineEdit* edtSenha;
    QPushButton* btnOK;
    QPushButton* btnCancelar;

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void atualizaOK();
    void confirma();
    void cancela();

    ResultadoLogin m_resultado = ResultadoLogin::Recusado;
};

}  // namespace emissor
