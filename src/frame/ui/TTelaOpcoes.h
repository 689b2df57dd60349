#pragma once
// TTelaOpcoes: a general choice of one option in a radio group, confirmed by "&Continuar".
#include "frame/Interacao.h"

#include <QDialog>

class QPushButton;

namespace emissor {

class GrupoOpcoes;

class TTelaOpcoes : public QDialog {
    Q_OBJECT
public:
    static constexpr int kLargura = 330;
    static constexpr int kAltura = 220;

    explicit TTelaOpcoes(QWidget* pai = nullptr);

    // Back to the state of a new window: no options, own captions, own size.
    void limpa();

    GrupoOpcoes* rgOpcoes;
    QPushButton* btnContinuar;
    TTipoOpcoes Tipo = TTipoOpcoes::toNenhuma;

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;
    // Dots per inch of the screen the window is on (tests pretend other screens).
    virtual int dpiTela() const;

private:
    void ajustaAltura();
    void centraliza();
    bool trataTecla(QObject* alvo, QKeyEvent* evento);
    void continuar();
};

}  // namespace emissor
