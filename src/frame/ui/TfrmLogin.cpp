#include "frame/ui/TfrmLogin.h"

#include "frame/Login.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace emissor {
namespace {

constexpr int kTamanhoSenha = 6;

// Hourglass while the login query runs; a box shown meanwhile brings the arrow back itself.
struct CursorEspera {
    CursorEspera() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~CursorEspera() { QGuiApplication::restoreOverrideCursor(); }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

}  // namespace

TfrmLogin::TfrmLogin(QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      lblUsuario(new QLabel(QStringLiteral("Usuário: "), this)),
      lblSenha(new QLabel(QStringLiteral("Senha: "), this)),
      edtUsu(new QLineEdit(this)),
      edtSenha(new QLineEdit(this)),
      btnOK(new QPushButton(QStringLiteral("&OK"), this)),
      btnCancelar(new QPushButton(QStringLiteral("&Cancelar"), this)) {
    setObjectName(QStringLiteral("TfrmLogin"));
    setWindowTitle(QStringLiteral("Acesso ao sistema"));
    lblUsuario->setObjectName(QStringLiteral("lblUsuario"));
    lblSenha->setObjectName(QStringLiteral("lblSenha"));
    edtUsu->setObjectName(QStringLiteral("edtUsu"));
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));

    edtSenha->setMaxLength(kTamanhoSenha);
    edtSenha->setEchoMode(QLineEdit::Password);
    edtSenha->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    btnOK->setEnabled(false);

    auto* campos = new QGridLayout;
    campos->addWidget(lblUsuario, 0, 0);
    campos->addWidget(edtUsu, 0, 1);
    campos->addWidget(lblSenha, 1, 0);
    campos->addWidget(edtSenha, 1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnOK);
    botoes->addWidget(btnCancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addLayout(botoes);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Wide enough for the caption in the title bar, with room for its buttons: the fixed size
    // follows the edits.
    const int titulo = fontMetrics().horizontalAdvance(windowTitle()) + 120;
    edtUsu->setMinimumWidth(
        qMax(edtUsu->sizeHint().width(), titulo - lblSenha->sizeHint().width() - 40));
    setTabOrder(edtUsu, edtSenha);
    setTabOrder(edtSenha, btnOK);
    setTabOrder(btnOK, btnCancelar);

    edtUsu->installEventFilter(this);
    edtSenha->installEventFilter(this);
    connect(edtUsu, &QLineEdit::textChanged, this, &TfrmLogin::atualizaOK);
    connect(edtSenha, &QLineEdit::textChanged, this, &TfrmLogin::atualizaOK);
    connect(btnOK, &QPushButton::clicked, this, &TfrmLogin::confirma);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmLogin::cancela);
}

void TfrmLogin::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    edtUsu->setText(UltimoUsuarioLogin());
    if (edtUsu->text().isEmpty())
        edtUsu->setFocus(Qt::OtherFocusReason);
    else
        edtSenha->setFocus(Qt::OtherFocusReason);
}

void TfrmLogin::keyPressEvent(QKeyEvent* evento) {
    // Esc is "Cancelar" itself, with its box, not a silent close.
    if (evento->key() == Qt::Key_Escape) {
        evento->accept();
        btnCancelar->click();
        return;
    }
    QDialog::keyPressEvent(evento);
}

// Enter in an edit moves on, instead of pressing the dialog's default button. From a password
// too short for OK it stays put: the next control would be "Cancelar", and a second Enter
// would end the program.
bool TfrmLogin::eventFilter(QObject* alvo, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress && (alvo == edtUsu || alvo == edtSenha)) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (alvo == edtUsu)
                edtSenha->setFocus(Qt::TabFocusReason);
            else if (btnOK->isEnabled())
                btnOK->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(alvo, evento);
}

void TfrmLogin::atualizaOK() {
    btnOK->setEnabled(PodeConfirmarLogin(edtUsu->text(), edtSenha->text()));
}

void TfrmLogin::confirma() {
    DesfechoTentativa desfecho;
    {
        CursorEspera cursor;
        desfecho = TentativasLogin::tenta(edtUsu->text(), edtSenha->text());
    }
    switch (desfecho) {
        case DesfechoTentativa::Entrou:
            m_resultado = ResultadoLogin::Confirmado;
            accept();
            return;
        case DesfechoTentativa::Desistir:
            m_resultado = ResultadoLogin::Recusado;
            reject();
            return;
        case DesfechoTentativa::TentarDeNovo:
            // The name selected, ready to be typed over; the wrong password gone.
            edtSenha->clear();
            edtUsu->setFocus(Qt::OtherFocusReason);
            edtUsu->selectAll();
            return;
    }
}

void TfrmLogin::cancela() {
    CancelaLogin();
    m_resultado = ResultadoLogin::CanceladoPeloUsuario;
    reject();
}

}  // namespace emissor
