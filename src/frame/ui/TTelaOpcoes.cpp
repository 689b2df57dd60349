#include "frame/ui/TTelaOpcoes.h"

#include "frame/ExibeMensagem.h"
#include "frame/ui/GrupoOpcoes.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

namespace emissor {
namespace {
const char* const kTitulo = "Selecione uma das opções";
constexpr int kAlturaPeriodo = 260;
constexpr int kAlturaMaximaCrescer = 250;
constexpr int kCrescimentoPorOpcao = 15;
constexpr int kOpcoesParaCrescer = 7;
}  // namespace

TTelaOpcoes::TTelaOpcoes(QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      rgOpcoes(new GrupoOpcoes(QStringLiteral("rgOpcoes"), this)),
      btnContinuar(new QPushButton(QStringLiteral("&Continuar"), this)) {
    setObjectName(QStringLiteral("TTelaOpcoes"));
    btnContinuar->setObjectName(QStringLiteral("btnContinuar"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("layoutTelaOpcoes"));
    // The window's height is set by rule; the options share whatever room it gives them.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(rgOpcoes, 1);
    layout->addWidget(btnContinuar, 0, Qt::AlignRight);
    connect(btnContinuar, &QPushButton::clicked, this, &TTelaOpcoes::continuar);
    limpa();
}

void TTelaOpcoes::limpa() {
    setWindowTitle(QString::fromUtf8(kTitulo));
    rgOpcoes->defineLegenda(QString());
    rgOpcoes->defineItens({});
    Tipo = TTipoOpcoes::toNenhuma;
    setFixedSize(kLargura, kAltura);
}

int TTelaOpcoes::dpiTela() const { return logicalDpiY(); }

void TTelaOpcoes::showEvent(QShowEvent* evento) {
    if (Tipo == TTipoOpcoes::toPeriodo) {
        rgOpcoes->defineLegenda(QStringLiteral(" Selecione o período desejado "));
        // Replaced rather than appended, so a reused window does not list them twice.
        rgOpcoes->defineItens({QStringLiteral("Ontem"), QStringLiteral("Hoje"),
                               QStringLiteral("Esta semana"), QStringLiteral("Este mês"),
                               QStringLiteral("Mês anterior"), QStringLiteral("Este ano")});
    }
    ajustaAltura();
    // Keys reach the form before any control, whichever has the focus.
    installEventFilter(this);
    for (QWidget* filho : findChildren<QWidget*>()) filho->installEventFilter(this);
    centraliza();
    QDialog::showEvent(evento);
}

void TTelaOpcoes::ajustaAltura() {
    if (Tipo == TTipoOpcoes::toPeriodo) {
        setFixedHeight(int(std::lround(kAlturaPeriodo * dpiTela() / 96.0)));
        return;
    }
    const int n = rgOpcoes->quantidade();
    if (n >= kOpcoesParaCrescer && height() < kAlturaMaximaCrescer)
        setFixedHeight(height() + kCrescimentoPorOpcao * n);
}

void TTelaOpcoes::centraliza() {
    const QScreen* tela = screen();
    if (!tela) return;
    QRect r = frameGeometry();
    r.moveCenter(tela->availableGeometry().center());
    move(r.topLeft());
}

void TTelaOpcoes::keyPressEvent(QKeyEvent* evento) {
    // Esc acts on release; QDialog would otherwise close on the press keeping the selection.
    if (evento->key() == Qt::Key_Escape) {
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

bool TTelaOpcoes::eventFilter(QObject* alvo, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress || evento->type() == QEvent::KeyRelease) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (trataTecla(alvo, tecla)) return true;
    }
    return QDialog::eventFilter(alvo, evento);
}

// Answers true when the key was used up here.
bool TTelaOpcoes::trataTecla(QObject* alvo, QKeyEvent* evento) {
    const bool soltou = evento->type() == QEvent::KeyRelease;
    switch (evento->key()) {
        case Qt::Key_Escape:
            if (soltou && !evento->isAutoRepeat()) {
                rgOpcoes->defineItemIndex(-1);
                reject();
            }
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (soltou) {
                btnContinuar->setFocus(Qt::ShortcutFocusReason);
                return true;
            }
            // A focused "&Continuar" clicks on the press; elsewhere the press must not reach
            // QDialog, which would click its default button.
            return alvo != btnContinuar;
        default:
            return false;
    }
}

void TTelaOpcoes::continuar() {
    if (rgOpcoes->itemIndex() < 0) {
        ExibeMensagem(QStringLiteral("Selecione uma opção acima."), QString(),
                      EstiloWin::MB_ICONWARNING);
        return;
    }
    accept();
}

}  // namespace emissor
