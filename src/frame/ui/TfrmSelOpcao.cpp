/*
 * An option dialog that a caller fills and resizes, then reads after it closes. limpa resets the
 * captions, items, Tag and size. The first showEvent enlarges the window once on screens above 100
 * dpi. Esc rejects, first choosing item index 1 when Tag is 1. Enter away from OK only moves the
 * focus to OK.
 */
#include "frame/ui/TfrmSelOpcao.h"

#include "frame/ui/GrupoOpcoes.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace emissor {
namespace {
// Above this dpi the first show adds 200 to the width and 100 to the height. At 120 dpi the
// default 300x200 opens as 500x300.
constexpr int kDpiAmpliar = 100;
constexpr int kAcrescimoLargura = 200;
constexpr int kAcrescimoAltura = 100;
}  // namespace

TfrmSelOpcao::TfrmSelOpcao(QWidget* pai)
    : QDialog(pai),
      opcao(new GrupoOpcoes(QStringLiteral("opcao"), this)),
      btnOK(new QPushButton(QStringLiteral("OK"), this)) {
    setObjectName(QStringLiteral("TfrmSelOpcao"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("layoutSelOpcao"));
    // The caller sets the size; the options share whatever room it gives them.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(opcao, 1);
    layout->addWidget(btnOK, 0, Qt::AlignRight);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    // Starts from the same state limpa gives a reused window.
    limpa();
}

void TfrmSelOpcao::limpa() {
    setWindowTitle(QStringLiteral("Selecione"));
    opcao->defineLegenda(QStringLiteral(" O que deseja fazer? "));
    opcao->defineItens({});
    Tag = 0;
    resize(kLargura, kAltura);
}

int TfrmSelOpcao::dpiTela() const { return logicalDpiX(); }

void TfrmSelOpcao::showEvent(QShowEvent* evento) {
    // m_jaExibida is never reset, and limpa does not touch it, so the growth happens once per
    // object.
    if (!m_jaExibida) {
        m_jaExibida = true;
        if (dpiTela() > kDpiAmpliar)
            resize(width() + kAcrescimoLargura, height() + kAcrescimoAltura);
    }
    QDialog::showEvent(evento);
}

void TfrmSelOpcao::keyPressEvent(QKeyEvent* evento) {
    switch (evento->key()) {
        case Qt::Key_Escape:
            // With Tag 1, index 1 is selected before the reject, so a caller reading the choice
            // sees that item rather than the previous one.
            if (Tag == 1) opcao->defineItemIndex(1);
            reject();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Reaches the form only when "OK" lacks the focus (a focused "OK" clicks itself).
            btnOK->setFocus(Qt::ShortcutFocusReason);
            return;
        default:
            QDialog::keyPressEvent(evento);
    }
}

}  // namespace emissor
