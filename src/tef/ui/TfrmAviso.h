#pragma once
// The waiting window of a TEF operation: runs it on a worker thread, shows the library's
// messages, offers Cancel (and, for PIX, the QR code) after a while, and answers the
// operation's text when the worker ends, or nothing when the operator cancelled first.
#include "tef/InteracaoTEF.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;
class QTimer;

namespace emissor {

class TfrmQRCode;

class TfrmAviso : public QDialog {
    Q_OBJECT
public:
    // The two timers, in milliseconds (tests shorten them).
    static inline int intervaloBotoes = 10000;
    static inline int intervaloFechar = 30000;

    explicit TfrmAviso(PedidoOperacaoTEF pedido, QWidget* parent = nullptr);
    ~TfrmAviso() override;
    // On the GUI thread.
    static QString Execute(const PedidoOperacaoTEF& pedido);

    // The notifications, applied on the GUI thread in the order the worker sent them.
    void ExibirMensagem(const QString& texto);
    void CorMensagem(int cor);
    void ExibirQRCode(const QString& texto);
    void SetCancelamento(bool cancelamento) { FIsCancelamento = cancelamento; }
    void ClicarCancelar();
    void HabilitarCancelar(bool habilitar);
    void terminou(const QString& resposta);

    QString CodAut;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override {}  // Esc does not leave a running payment
    void done(int r) override;

private:
    void iniciaWorker();
    void revelaBotoes();
    void cancela();
    void mostraQRCode();
    void fechaQRCode();

    PedidoOperacaoTEF m_pedido;
    bool FIsCancelamento = false;
    bool m_iniciado = false;
    bool m_terminado = false;
    QString FQRCode;
    QLabel* LabelAviso;
    QLabel* Label_Rodape;
    QPushButton* btnCancelar;
    QPushButton* btnQRCODE;
    QTimer* TimerAtivarBotaoCancelar;
    QTimer* TimerFecharTela;
    QPointer<TfrmQRCode> m_qr;
};

}  // namespace emissor
