/*
 * Builds the supervisor login window and hands each authorization attempt to ControladorAutorizar.
 * The constructor lays out two edits and two buttons and wires Enter to move focus from user to
 * password to Autorizar. A click on Autorizar runs autoriza: it locks the controls, asks the
 * controller, and puts the returned user and password texts back into the edits. It then either
 * closes with the controller's verdict or refocuses an edit. Cancelar only rejects.
 */
#include "backoffice/ui/TfrmAutorizar.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace emissor {
namespace {

// Each button is named and parented to the window, so Qt frees it with the window.
QPushButton* botao(const QString& texto, const char* nome, QWidget* pai) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    // Enter moves between the edits; only a click, Space or the accelerator presses a button.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TfrmAutorizar::TfrmAutorizar(ControladorAutorizar& controlador, QWidget* pai)
    : QDialog(pai), m_controlador(controlador) {
    setObjectName(QStringLiteral("TfrmAutorizar"));
    setWindowTitle(controlador.titulo());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    setFont(QFont(QStringLiteral("Verdana")));
    setFixedSize(338, 289);
    edUsuario = new QLineEdit(this);
    edUsuario->setObjectName(QStringLiteral("edUsuario"));
    edUsuario->setMaxLength(20);
    edSenha = new QLineEdit(this);
    edSenha->setObjectName(QStringLiteral("edSenha"));
    // Typing stops at 20 characters for the user and 6 for the password; setText with a longer
    // text is cut to the same limit.
    edSenha->setMaxLength(6);
    edSenha->setEchoMode(QLineEdit::Password);
    btAutorizar = botao(QStringLiteral("&Autorizar"), "btAutorizar", this);
    btCancelar = botao(QStringLiteral("&Cancelar"), "btCancelar", this);
    auto* campos = new QFormLayout;
    campos->addRow(new QLabel(QStringLiteral("Usuário"), this), edUsuario);
    campos->addRow(new QLabel(QStringLiteral("Senha"), this), edSenha);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btAutorizar);
    botoes->addWidget(btCancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addStretch();
    layout->addLayout(botoes);
    // Each lambda's context is the widget it focuses, so the connection ends when that widget is
    // destroyed.
    connect(edUsuario, &QLineEdit::returnPressed, edSenha, [this] { edSenha->setFocus(); });
    connect(edSenha, &QLineEdit::returnPressed, btAutorizar, [this] { btAutorizar->setFocus(); });
    connect(btAutorizar, &QPushButton::clicked, this, &TfrmAutorizar::autoriza);
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Focus goes to the user edit on every show, after the base class has handled the event.
void TfrmAutorizar::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    edUsuario->setFocus();
}

// Disables or enables all four controls together and sets or restores the wait cursor; Qt stacks
// override cursors, so every true must be matched by a false.
void TfrmAutorizar::trava(bool travar) {
    for (QWidget* w : {static_cast<QWidget*>(edUsuario), static_cast<QWidget*>(edSenha),
                       static_cast<QWidget*>(btAutorizar), static_cast<QWidget*>(btCancelar)})
        w->setEnabled(!travar);
    if (travar)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TfrmAutorizar::autoriza() {
    trava(true);
    // The controller catches database errors itself, so the lock is always undone here.
    const DesfechoAutorizar d = m_controlador.autoriza(edUsuario->text(), edSenha->text());
    trava(false);
    // The edits take whatever texts the controller returns, replacing what was typed.
    edUsuario->setText(d.usuario);
    edSenha->setText(d.senha);
    if (d.fechar) {
        // The controller is asked again whether the attempt authorized, so exec returns Accepted
        // only in that case.
        done(m_controlador.autorizado() ? QDialog::Accepted : QDialog::Rejected);
        return;
    }
    // An empty user edit takes focus whatever field d.foco names; otherwise d.foco picks between
    // the two edits.
    if (edUsuario->text().isEmpty() || d.foco == CampoAutorizar::Usuario)
        edUsuario->setFocus();
    else
        edSenha->setFocus();
}

}  // namespace emissor
