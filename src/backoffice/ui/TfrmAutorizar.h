#pragma once
// TfrmAutorizar: a supervisor's name and six-character password for one guarded operation.
// The rules are ControladorAutorizar's; the window forwards its events there.
#include "backoffice/Autorizar.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace emissor {

class TfrmAutorizar : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAutorizar(ControladorAutorizar& controlador, QWidget* pai = nullptr);

    QLineEdit* edUsuario;
    QLineEdit* edSenha;
    QPushButton* btAutorizar;
    QPushButton* btCancelar;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void autoriza();
    void trava(bool travar);

    ControladorAutorizar& m_controlador;
};

}  // namespace emissor
