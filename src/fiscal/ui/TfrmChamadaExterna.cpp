/*
 * Runs an external call inside a dialog. The first show schedules executa, which runs
 * ExecutaChamadaExterna with an Andamento that writes each step into the label. The dialog ends
 * Accepted only for kChamadaEmitida. A single-shot timer starts when the status reports the start
 * of the emission, and expirar ends the dialog Rejected unless an emission is running or the call
 * already ended.
 */
#include "fiscal/ui/TfrmChamadaExterna.h"

#include "fiscal/ChamadaExterna.h"
#include "frame/GravaLog.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace emissor {

TfrmChamadaExterna::TfrmChamadaExterna(BancoDados& banco, QWidget* parent)
    : QDialog(parent), m_banco(banco) {
    setObjectName(QStringLiteral("frmChamadaExterna"));
    setWindowTitle(QStringLiteral("Emissão de Cupom Fiscal Eletrônico (CF-e)"));
    LabelStatus = new QLabel(QStringLiteral("Aguarde..."), this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    LabelStatus->setAlignment(Qt::AlignCenter);
    QFont f = LabelStatus->font();
    f.setPointSize(16);
    LabelStatus->setFont(f);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelStatus);
    TimerExpirar = new QTimer(this);
    TimerExpirar->setSingleShot(true);
    // 120000 ms: two minutes from the start of the emission.
    TimerExpirar->setInterval(120000);
    connect(TimerExpirar, &QTimer::timeout, this, &TfrmChamadaExterna::expirar);
    resize(480, 140);
}

void TfrmChamadaExterna::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_ativada) return;
    m_ativada = true;
    QTimer::singleShot(0, this, &TfrmChamadaExterna::executa);
}

void TfrmChamadaExterna::executa() {
    // The label shows each step; the timer runs from the start of the emission.
    struct Rotulo final : Andamento {
        explicit Rotulo(TfrmChamadaExterna& j) : janela(j) {}
        void status(const QString& t) override {
            janela.LabelStatus->setText(t);
            // User input is excluded, so the label repaints during the blocking work while clicks
            // and keys wait. The timer's timeout can fire here, which runs expirar inside executa.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            // The timer starts only on this exact text; any other wording leaves it stopped.
            if (t == QLatin1String("Iniciando emissão do CF-e")) janela.TimerExpirar->start();
        }
        TfrmChamadaExterna& janela;
    } rotulo(*this);
    // The address of m_emissao is handed to the call, and expirar reads whatever the call leaves
    // there.
    m_codigo = ExecutaChamadaExterna(m_banco, rotulo, &m_emissao);
    // Marked ended before done, so a later timeout does not call done a second time.
    m_terminada = true;
    TimerExpirar->stop();
    done(m_codigo == kChamadaEmitida ? QDialog::Accepted : QDialog::Rejected);
}

// Never in the middle of an emission (a box of the road may be waiting): the end of the road
// closes the window anyway.
void TfrmChamadaExterna::expirar() {
    // While an emission runs, the timeout is only logged; executa's own done ends the dialog when
    // the call returns.
    if (m_emissao && m_emissao->emAndamento()) {
        GravaLog(QStringLiteral(
            "Chamada externa: tempo esgotado durante a emissão; o programa termina ao final dela"));
        return;
    }
    // Ends the dialog only once, whichever of executa or the timeout comes first.
    if (!m_terminada) {
        GravaLog(QStringLiteral("Chamada externa: tempo esgotado"));
        m_terminada = true;
        done(QDialog::Rejected);
    }
}

}  // namespace emissor
