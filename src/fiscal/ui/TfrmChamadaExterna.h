#pragma once
// The only window of an external call: a status label while the order's CF-e is issued.
#include <QDialog>

class QLabel;
class QTimer;

namespace emissor {

class BancoDados;
class EmissaoCFe;

class TfrmChamadaExterna : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChamadaExterna(BancoDados& banco, QWidget* parent = nullptr);

    QLabel* LabelStatus;
    QTimer* TimerExpirar;
    // The process exit code (CodigoChamadaExterna) once the call ended.
    int codigoSaida() const { return m_codigo; }
    // The timer's action: ends the window unless an emission is running.
    void expirar();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void executa();

    BancoDados& m_banco;
    EmissaoCFe* m_emissao = nullptr;
    bool m_ativada = false;
    bool m_terminada = false;
    int m_codigo = 1;
};

}  // namespace emissor
