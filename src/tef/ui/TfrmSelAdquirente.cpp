/*
 * Asks the operator to pick one name from a list, in a dialog that cannot be left without a
 * choice. The combo starts with nothing selected. Both Continuar and the close or Esc path go
 * through confere, which warns and refocuses the combo while its text is empty. Execute returns
 * the trimmed choice when the dialog is accepted, and an empty string otherwise.
 */
#include "tef/ui/TfrmSelAdquirente.h"

#include "frame/ExibeMensagem.h"
#include "frame/ui/ThreadInterface.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace emissor {

TfrmSelAdquirente::TfrmSelAdquirente(const QStringList& nomes, const QString& titulo,
                                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmSelAdquirente"));
    setWindowTitle(titulo.isEmpty() ? QStringLiteral("TEF - Pagamento com Cartão") : titulo);
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("ComboAdquirentes"));
    m_combo->addItems(nomes);
    // Index -1 leaves the combo text empty, so even a single name has to be picked explicitly
    // before confere passes.
    m_combo->setCurrentIndex(-1);
    auto* continuar = new QPushButton(QStringLiteral("&Continuar"), this);
    continuar->setObjectName(QStringLiteral("btnContinuar"));
    continuar->setAutoDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Selecione a adquirente"), this));
    layout->addWidget(m_combo);
    layout->addWidget(continuar);
    connect(continuar, &QPushButton::clicked, this, [this] {
        if (!confere()) return;
        FAdquirenteSelecionado = m_combo->currentText().trimmed();
        accept();
    });
    // Once an item is chosen, focus moves to Continuar; since it is autoDefault, Enter then
    // presses it.
    connect(m_combo, &QComboBox::activated, continuar, [continuar] { continuar->setFocus(); });
}

bool TfrmSelAdquirente::confere() {
    if (!m_combo->currentText().isEmpty()) return true;
    ExibeMensagem(QStringLiteral("Selecione a empresa adquirente."), QStringLiteral("TEF"),
                  EstiloWin::MB_ICONINFORMATION);
    m_combo->setFocus();
    return false;
}

// Esc or a close request without a choice keeps the window open.
void TfrmSelAdquirente::reject() {
    if (confere()) QDialog::reject();
}

QString TfrmSelAdquirente::Execute(const QStringList& nomes, const QString& titulo) {
    TfrmSelAdquirente janela(nomes, titulo, trazAplicacaoParaFrente());
    CursorSeta seta;
    // The window lives on the stack, so FAdquirenteSelecionado is read after exec returns but
    // before the window is destroyed.
    return janela.exec() == QDialog::Accepted ? janela.FAdquirenteSelecionado : QString();
}

}  // namespace emissor
