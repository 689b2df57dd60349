#pragma once
// The main window. This first form carries the caption and the status bar; its buttons,
// login and emission arrive with the features that use them.
#include <QMainWindow>

class QLabel;

namespace emissor {

class TFormInicial : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormInicial(QWidget* parent = nullptr);
    // Panel 0 of the status bar (progress texts of the settings store).
    void mostraStatus(const QString& texto);

private:
    QLabel* m_painel0;
    QLabel* m_painelServidor;
    QLabel* m_painelVersao;
};

}  // namespace emissor
