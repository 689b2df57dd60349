#pragma once
// The waiting window shown while the CF-e goes to the SAT.
#include <QDialog>

namespace emissor {

class TfrmAguarde : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAguarde(QWidget* parent = nullptr);
    // Shown and painted at once: the SAT call that follows blocks the event loop.
    void mostra();
    void fecha();
    bool Aberta = false;
};

}  // namespace emissor
