/*
 * Shows the start-up steps through the Progresso interface. fecha closes the window, and closing
 * restores any wait cursor Incrementa set.
 */
#pragma once
// TfrmProgresso: the start-up progress window.
#include "frame/Progresso.h"

#include <QWidget>

class QLabel;
class QProgressBar;

namespace emissor {

class TfrmProgresso : public QWidget, public Progresso {
    Q_OBJECT
public:
    // Range of the bar: one step per Incrementa call.
    static constexpr int kPassos = 11;

    explicit TfrmProgresso(QWidget* pai = nullptr);
    ~TfrmProgresso() override;

    void Incrementa(const QString& Mensagem) override;
    void fecha() override { close(); }

    QLabel* LabelAguarde;
    QProgressBar* Gauge;

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void restauraCursor();

    // True between the override Incrementa sets and its single restore.
    bool m_cursorTrocado = false;
};

}  // namespace emissor
