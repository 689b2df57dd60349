/*
 * A frameless box, "Aguarde... enviando CF-e", that the caller shows before the SAT call and hides
 * after it. Aberta holds whether mostra or fecha ran last.
 */
#include "fiscal/ui/TfrmAguarde.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace emissor {

TfrmAguarde::TfrmAguarde(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog) {
    setObjectName(QStringLiteral("frmAguarde"));
    auto* rotulo = new QLabel(QStringLiteral("Aguarde... enviando CF-e"), this);
    rotulo->setObjectName(QStringLiteral("Label1"));
    rotulo->setAlignment(Qt::AlignCenter);
    QFont f = rotulo->font();
    f.setPointSize(20);
    f.setBold(true);
    rotulo->setFont(f);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rotulo);
    resize(460, 120);
}

void TfrmAguarde::mostra() {
    const QWidget* dono = parentWidget();
    // Centred over the owner's frame. Without an owner it is centred on the primary screen's
    // available area, and with no screen it stays where it is.
    const QRect area =
        dono ? dono->frameGeometry()
             : (QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                              : QRect());
    if (area.isValid()) move(area.center() - rect().center());
    show();
    raise();
    Aberta = true;
    // Processing pending events here paints the box before control goes back to the blocking call.
    QApplication::processEvents();
}

void TfrmAguarde::fecha() {
    // Hidden, not destroyed, so TFormInicial reuses the same instance the next time.
    hide();
    Aberta = false;
}

}  // namespace emissor
