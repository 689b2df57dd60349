#pragma once
// TfrmTermoHomologacao: the operator's acknowledgement that CF-e are being issued in the
// test (homologação) environment, without fiscal value. OK only with the box ticked.
#include <QDialog>

class QCheckBox;
class QPushButton;

namespace emissor {

class TfrmTermoHomologacao : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTermoHomologacao(QWidget* pai = nullptr);

    QCheckBox* checkAceito;
    QPushButton* btOK;
    QPushButton* btCancelar;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void continuar();
};

// Shows the term modally; true when the operator accepted it.
bool AceitaTermoHomologacao(QWidget* pai = nullptr);

}  // namespace emissor
