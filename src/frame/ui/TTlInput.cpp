/*
 * A modal dialog that asks for one date in dd/mm/yyyy. Each change to the edit re-runs DataAceita
 * to enable or disable OK. Enter in the edit only moves the focus to OK. The reject override keeps
 * Esc and the window's close from leaving unless Cancelar shows. InputData builds the window on
 * the stack, runs it modally and writes the typed text back only on acceptance.
 */
#include "frame/ui/TTlInput.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace emissor {

TTlInput::TTlInput(const QString& titulo, const QString& mensagem, const QString& texto,
                   bool mostraCancelar, QDate minima, QWidget* parent)
    : QDialog(parent), m_minima(minima) {
    setObjectName(QStringLiteral("TTlInput"));
    setWindowTitle(titulo);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);
    LbMsg = new QLabel(mensagem, this);
    LbMsg->setObjectName(QStringLiteral("LbMsg"));
    LbMsg->setAlignment(Qt::AlignCenter);
    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("Edit"));
    // In the mask, the slashes are fixed and '_' marks positions not yet typed.
    Edit->setInputMask(QStringLiteral("99/99/0000;_"));
    Edit->setText(texto);
    // The field is 73 pixels wide at 96 dpi, scaled to the screen, plus 20 for the frame. At 144
    // dpi that is 73*144/96 + 20 = 129.
    Edit->setFixedWidth(73 * logicalDpiX() / 96 + 20);
    Edit->installEventFilter(this);
    Continuar = new QPushButton(QStringLiteral("&OK"), this);
    Continuar->setObjectName(QStringLiteral("Continuar"));
    Cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    Cancelar->setVisible(mostraCancelar);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(Continuar);
    botoes->addWidget(Cancelar);
    botoes->addStretch();
    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(LbMsg);
    coluna->addWidget(Edit, 0, Qt::AlignHCenter);
    coluna->addLayout(botoes);
    connect(Continuar, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancelar, &QPushButton::clicked, this, &QDialog::reject);
    // OK tracks every edit, so it can never be pressed while the text fails DataAceita.
    connect(Edit, &QLineEdit::textChanged, this, &TTlInput::habilita);
    // Runs once here so OK already matches the initial text before the user types.
    habilita();
    Edit->setFocus();
}

QString TTlInput::texto() const { return Edit->text(); }

bool TTlInput::DataAceita(const QString& texto, QDate minima) {
    // These length checks reject partly typed text before any parsing.
    if (texto.size() < 10 || texto.trimmed().size() < 8) return false;
    const QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    // A complete text can still fail. "31/02/2024" gives an invalid QDate, and any date before
    // `minima` is refused too.
    return d.isValid() && d >= minima;
}

void TTlInput::habilita() { Continuar->setEnabled(DataAceita(Edit->text(), m_minima)); }

// Esc and the window's close leave only when "&Cancelar" is offered.
void TTlInput::reject() {
    if (Cancelar->isVisible()) QDialog::reject();
}

bool TTlInput::eventFilter(QObject* o, QEvent* e) {
    if (o == Edit && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Enter is always consumed here, so it never reaches the dialog's default-button handling.
        // With an unacceptable date the focus stays in the edit.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (Continuar->isEnabled()) Continuar->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

bool TTlInput::InputData(QWidget* pai, const QString& titulo, const QString& mensagem,
                         QString& texto, bool mostraCancelar, QDate minima) {
    TTlInput janela(titulo, mensagem, texto, mostraCancelar, minima, pai);
    // On rejection `texto` is left exactly as the caller passed it.
    if (janela.exec() != QDialog::Accepted) return false;
    texto = janela.texto();
    return true;
}

}  // namespace emissor
