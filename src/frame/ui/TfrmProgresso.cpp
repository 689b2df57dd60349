/*
 * Progress window for the start-up work, which runs on the GUI thread. Each Incrementa advances
 * the bar one step, capped at kPassos. It swaps in the wait cursor on the first call only, shows a
 * non-empty message, repaints and pumps non-input events. The cursor is restored by close or by
 * destruction, whichever comes first. m_cursorTrocado keeps a single restore for its single
 * override.
 */
#include "frame/ui/TfrmProgresso.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace emissor {

TfrmProgresso::TfrmProgresso(QWidget* pai)
    : QWidget(pai, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      LabelAguarde(new QLabel(QStringLiteral("Aguarde..."), this)),
      Gauge(new QProgressBar(this)) {
    setObjectName(QStringLiteral("TfrmProgresso"));
    setWindowTitle(QStringLiteral("Módulo de emissão de NFC-e"));
    LabelAguarde->setObjectName(QStringLiteral("LabelAguarde"));
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setRange(0, kPassos);
    Gauge->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("layoutProgresso"));
    layout->addWidget(LabelAguarde);
    layout->addWidget(Gauge);
    setFixedSize(360, 90);
}

TfrmProgresso::~TfrmProgresso() { restauraCursor(); }

void TfrmProgresso::Incrementa(const QString& Mensagem) {
    // The cap means calls beyond kPassos leave the bar full instead of going past its range.
    Gauge->setValue(qMin(Gauge->value() + 1, Gauge->maximum()));
    if (!m_cursorTrocado) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursorTrocado = true;
    }
    if (!Mensagem.isEmpty()) LabelAguarde->setText(Mensagem);
    // Start-up work runs on this thread; paint now without letting the user act.
    if (isVisible()) repaint();
    // User input is excluded, so clicks and keys cannot act on windows while start-up is still
    // running.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmProgresso::closeEvent(QCloseEvent* evento) {
    restauraCursor();
    QWidget::closeEvent(evento);
}

void TfrmProgresso::restauraCursor() {
    // Skips the restore when no override was set, or when no application object exists any more.
    if (!m_cursorTrocado || !QCoreApplication::instance()) return;
    QApplication::restoreOverrideCursor();
    m_cursorTrocado = false;
}

}  // namespace emissor
