/*
 * Walks every descendant widget of the window, since findChildren searches recursively. Each
 * widget whose kind is listed in ehControle is emptied in mode 0, and is enabled in every mode
 * except 2.
 */
#include "frame/ui/HabilitaControles.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>

namespace emissor {
namespace {

bool ehControle(QWidget* w) {
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w) ||
           qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
           qobject_cast<QAbstractItemView*>(w) || qobject_cast<QGroupBox*>(w);
}

// The first matching type wins. A spin box is set to 0, which setValue clamps into its range, so a
// 1..10 box shows 1. Group boxes and item views count as controls but are not emptied.
void esvazia(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->clear();
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        t->clear();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        p->clear();
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setCurrentIndex(-1);
    else if (auto* s = qobject_cast<QSpinBox*>(w))
        s->setValue(0);
    else if (auto* d = qobject_cast<QDoubleSpinBox*>(w))
        d->setValue(0);
    else if (auto* k = qobject_cast<QCheckBox*>(w))
        k->setChecked(false);
    else if (auto* r = qobject_cast<QRadioButton*>(w)) {
        // A radio in an exclusive group cannot be unticked alone.
        QButtonGroup* g = r->group();
        const bool exclusivo = g && g->exclusive();
        if (exclusivo) g->setExclusive(false);
        r->setChecked(false);
        if (exclusivo) g->setExclusive(true);
    }
}

}  // namespace

void HabilitaControles(int modo, QWidget* janela) {
    if (!janela) return;
    for (QWidget* w : janela->findChildren<QWidget*>()) {
        if (!ehControle(w)) continue;
        if (modo == 0) esvazia(w);
        // Any mode other than 2 enables the control, so an unknown mode such as 5 acts like 1.
        w->setEnabled(modo != 2);
    }
}

}  // namespace emissor
