/*
 * Shows a waiting window that runs one TEF operation on a worker thread and closes when it ends.
 * The worker reaches the window only through NotificacaoAviso, whose calls are queued to the GUI
 * thread. The cancel flag in the shared ControleTEF is the state both sides read. The operation
 * starts after the first show and the buttons appear after a delay. A cancel closes the window at
 * once, unless a transaction is open; then it waits for the worker, with a timer as the last
 * resort.
 */
#include "tef/ui/TfrmAviso.h"

#include "tef/ui/TfrmQRCode.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace emissor {
namespace {
// The worker's side: each call is posted to the GUI thread and dropped there when the window
// has already closed (the worker outlives it after a cancel).
class NotificacaoAviso : public INotificaoIntf {
public:
    NotificacaoAviso(TfrmAviso* janela, std::shared_ptr<ControleTEF> c)
        : m_janela(janela), m_controle(std::move(c)) {}
    void ExibirMensagem(const QString& t) override {
        posta([t](TfrmAviso& j) { j.ExibirMensagem(t); });
    }
    void CorMensagem(int c) override {
        posta([c](TfrmAviso& j) { j.CorMensagem(c); });
    }
    void ExibirQRCode(const QString& t) override {
        posta([t](TfrmAviso& j) { j.ExibirQRCode(t); });
    }
    void SetCancelamento(bool b) override {
        posta([b](TfrmAviso& j) { j.SetCancelamento(b); });
    }
    void ClicarCancelar() override {
        // The flag is set at once on the worker's own thread, so the operation sees the cancel
        // before the queued window step runs.
        m_controle->solicitaCancelamento();
        posta([](TfrmAviso& j) { j.ClicarCancelar(); });
    }
    void HabilitarCancelar(bool b) override {
        posta([b](TfrmAviso& j) { j.HabilitarCancelar(b); });
    }
    template <class F>
    void posta(F f) {
        QMetaObject::invokeMethod(
            qApp,
            [p = m_janela, f] {
                // The QPointer turns null once the window is destroyed, so a late call does
                // nothing.
                if (p) f(*p);
            },
            Qt::QueuedConnection);
    }

private:
    QPointer<TfrmAviso> m_janela;
    std::shared_ptr<ControleTEF> m_controle;
};
}  // namespace

// Without a close-button hint the title bar offers no close; the window ends through done.
TfrmAviso::TfrmAviso(PedidoOperacaoTEF pedido, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint),
      m_pedido(std::move(pedido)),
      FIsCancelamento(m_pedido.cancelamento) {
    setObjectName(QStringLiteral("frmAviso"));
    setWindowTitle(QStringLiteral("Aguarde..."));
    LabelAviso = new QLabel(QStringLiteral("Aguarde..."), this);
    LabelAviso->setObjectName(QStringLiteral("LabelAviso"));
    LabelAviso->setAlignment(Qt::AlignCenter);
    LabelAviso->setWordWrap(true);
    QFont f = LabelAviso->font();
    f.setPointSize(20);
    LabelAviso->setFont(f);
    Label_Rodape = new QLabel(this);
    Label_Rodape->setObjectName(QStringLiteral("Label_Rodape"));
    Label_Rodape->setAlignment(Qt::AlignCenter);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setCursor(Qt::PointingHandCursor);
    btnQRCODE = new QPushButton(QStringLiteral("&Exibir QRCode"), this);
    btnQRCODE->setObjectName(QStringLiteral("btnQRCODE"));
    btnQRCODE->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelAviso, 1);
    layout->addWidget(btnQRCODE);
    layout->addWidget(btnCancelar);
    layout->addWidget(Label_Rodape);
    TimerAtivarBotaoCancelar = new QTimer(this);
    TimerAtivarBotaoCancelar->setSingleShot(true);
    TimerFecharTela = new QTimer(this);
    TimerFecharTela->setSingleShot(true);
    connect(TimerAtivarBotaoCancelar, &QTimer::timeout, this, &TfrmAviso::revelaBotoes);
    // The worker did not end in time after a cancel: it goes on alone and is not heard.
    connect(TimerFecharTela, &QTimer::timeout, this, [this] { QDialog::done(QDialog::Rejected); });
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmAviso::cancela);
    connect(btnQRCODE, &QPushButton::clicked, this, &TfrmAviso::mostraQRCode);
    resize(520, 260);
}

TfrmAviso::~TfrmAviso() { fechaQRCode(); }

QString TfrmAviso::Execute(const PedidoOperacaoTEF& pedido) {
    TfrmAviso janela(pedido, QApplication::activeWindow());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int r = janela.exec();
    QApplication::restoreOverrideCursor();
    // The worker's answer is returned only when terminou accepted the window; a cancel or the
    // close timer gives an empty string.
    return r == QDialog::Accepted ? janela.CodAut : QString();
}

void TfrmAviso::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Stops a second show from starting a second worker.
    if (m_iniciado) return;
    m_iniciado = true;
    Label_Rodape->hide();
    btnQRCODE->hide();
    btnCancelar->hide();
    TimerAtivarBotaoCancelar->start(intervaloBotoes);
    // Queued with zero delay so the worker starts from the event loop once the window is up.
    QTimer::singleShot(0, this, &TfrmAviso::iniciaWorker);
}

void TfrmAviso::iniciaWorker() {
    auto notificacao = std::make_shared<NotificacaoAviso>(this, m_pedido.controle);
    TVendaMethod metodo = m_pedido.metodo;
    // The lambda holds the shared notifier, so the notifier lives as long as the worker, even
    // after the window is gone.
    QThread* worker = QThread::create([metodo, notificacao] {
        const QString resposta = metodo(*notificacao);
        notificacao->posta([resposta](TfrmAviso& j) { j.terminou(resposta); });
    });
    // The thread object deletes itself after the operation returns; nothing joins it.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void TfrmAviso::revelaBotoes() {
    // A cancellation operation never shows a cancel button; if a cancel was already asked, the
    // button appears disabled.
    if (!FIsCancelamento) {
        btnCancelar->show();
        btnCancelar->setEnabled(!m_pedido.controle->CancelamentoSolicitado());
    }
    btnQRCODE->setVisible(m_pedido.pix);
}

void TfrmAviso::ExibirMensagem(const QString& texto) { LabelAviso->setText(texto); }

void TfrmAviso::CorMensagem(int cor) {
    // A Windows colour value: 0x00BBGGRR.
    const QColor c(cor & 0xFF, (cor >> 8) & 0xFF, (cor >> 16) & 0xFF);
    QPalette p = LabelAviso->palette();
    p.setColor(QPalette::WindowText, c);
    LabelAviso->setPalette(p);
}

void TfrmAviso::ExibirQRCode(const QString& texto) {
    FQRCode = texto.trimmed();
    if (FQRCode.isEmpty()) return;
    btnQRCODE->setEnabled(true);
    Label_Rodape->setText(QStringLiteral("Tecle ENTER para exibir o QRCode na tela"));
    Label_Rodape->show();
}

void TfrmAviso::ClicarCancelar() {
    // Reached from the worker after the flag is set, so it runs cancela only while the button is
    // still enabled.
    if (btnCancelar->isEnabled() || !m_pedido.controle->CancelamentoSolicitado()) cancela();
}

void TfrmAviso::HabilitarCancelar(bool habilitar) {
    // Ignored until revelaBotoes has shown the button.
    if (btnCancelar->isVisible()) btnCancelar->setEnabled(habilitar);
}

void TfrmAviso::cancela() {
    // Once the worker has ended, a cancel changes nothing.
    if (m_terminado) return;
    fechaQRCode();
    btnCancelar->setEnabled(false);
    LabelAviso->setText(QStringLiteral("Cancelando..."));
    if (btnQRCODE->isVisible()) btnQRCODE->setEnabled(false);
    Label_Rodape->hide();
    CodAut.clear();
    m_pedido.controle->solicitaCancelamento();
    // QDialog::done is called directly, past this class's done, which would refuse while
    // m_terminado is false.
    if (m_pedido.controle->TransacaoIniciada)
        TimerFecharTela->start(intervaloFechar);  // the worker undoes it and ends
    else
        QDialog::done(QDialog::Rejected);
}

void TfrmAviso::terminou(const QString& resposta) {
    m_terminado = true;
    CodAut = resposta;  // an operation that saw the cancel answers nothing itself
    QDialog::done(QDialog::Accepted);
}

void TfrmAviso::done(int r) {
    // Only the worker's end or a cancel close the window.
    if (m_terminado) QDialog::done(r);
}

void TfrmAviso::keyPressEvent(QKeyEvent* e) {
    // While a QR code is available, Enter opens the QR window instead of the dialog's default
    // action.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && btnQRCODE->isEnabled()) {
        btnQRCODE->setFocus();
        btnQRCODE->click();
        return;
    }
    // Esc reaches reject and then done, which ignores it until the worker has ended.
    QDialog::keyPressEvent(e);
}

void TfrmAviso::mostraQRCode() {
    // The QR window is created once and reused, with its text refreshed on every show.
    if (!m_qr) m_qr = new TfrmQRCode(this);
    m_qr->defineQRCode(QStringLiteral("QRCode para pagamento com PIX"), FQRCode);
    m_qr->show();
}

void TfrmAviso::fechaQRCode() {
    if (m_qr) m_qr->close();
    delete m_qr;
}

}  // namespace emissor
