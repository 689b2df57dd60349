#pragma once
// TfrmSelOpcao: the option list a caller fills and reads after it closes (-1: nothing chosen).
#include <QDialog>

class QPushButton;

namespace emissor {

class GrupoOpcoes;

class TfrmSelOpcao : public QDialog {
    Q_OBJECT
public:
    static constexpr int kLargura = 300;
    static constexpr int kAltura = 200;

    explicit TfrmSelOpcao(QWidget* pai = nullptr);

    // Own captions and size, no options, tag 0 (the first-show growth is not repeated).
    void limpa();

    GrupoOpcoes* opcao;
    QPushButton* btnOK;
    int Tag = 0;  // 1: Esc selects item 2 before closing

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    // Dots per inch of the screen the window is on (tests pretend other screens).
    virtual int dpiTela() const;

private:
    bool m_jaExibida = false;
};

}  // namespace emissor
