/*
 * A group box holds radio buttons in one exclusive QButtonGroup, laid out vertically. Each
 * button's id in the group is its insertion index, and itemIndex, defineItemIndex and habilitaItem
 * all work with that id. Operator clicks are forwarded as itemEscolhido with the same id.
 */
#include "frame/ui/GrupoOpcoes.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace emissor {

GrupoOpcoes::GrupoOpcoes(const QString& nome, QWidget* pai)
    : QGroupBox(pai), m_botoes(new QButtonGroup(this)), m_layout(new QVBoxLayout(this)) {
    setObjectName(nome);
    m_botoes->setExclusive(true);
    // idClicked fires on clicks only; setChecked does not emit it.
    connect(m_botoes, &QButtonGroup::idClicked, this, &GrupoOpcoes::itemEscolhido);
}

QStringList GrupoOpcoes::itens() const {
    QStringList textos;
    for (QAbstractButton* b : m_botoes->buttons()) textos << b->text();
    return textos;
}

void GrupoOpcoes::defineItens(const QStringList& itens) {
    for (QAbstractButton* b : m_botoes->buttons()) {
        m_botoes->removeButton(b);
        // Deleting a button also takes it out of the layout. Once the group is empty, quantidade
        // is 0, so the new items are numbered again from 0.
        delete b;
    }
    for (const QString& texto : itens) adicionaItem(texto);
}

void GrupoOpcoes::adicionaItem(const QString& texto) {
    // The id equals the current count, so ids run 0..n-1 as items are appended after defineItens.
    const int indice = quantidade();
    auto* botao = new QRadioButton(texto, this);
    botao->setObjectName(QStringLiteral("%1Item%2").arg(objectName()).arg(indice));
    m_botoes->addButton(botao, indice);
    m_layout->addWidget(botao);
}

int GrupoOpcoes::quantidade() const { return int(m_botoes->buttons().size()); }

int GrupoOpcoes::itemIndex() const { return m_botoes->checkedId(); }

void GrupoOpcoes::defineItemIndex(int indice) {
    if (indice == -1) {
        // An exclusive group refuses to uncheck its last checked button.
        m_botoes->setExclusive(false);
        for (QAbstractButton* b : m_botoes->buttons()) b->setChecked(false);
        m_botoes->setExclusive(true);
        return;
    }
    // button() returns null for an unknown id, which is why an out-of-range index does nothing.
    if (QAbstractButton* b = m_botoes->button(indice)) b->setChecked(true);
}

void GrupoOpcoes::habilitaItem(int indice, bool habilitado) {
    QAbstractButton* b = m_botoes->button(indice);
    if (!b) return;
    // Disabling the checked option clears the whole selection first, so itemIndex becomes -1.
    if (!habilitado && b->isChecked()) defineItemIndex(-1);
    b->setEnabled(habilitado);
}

}  // namespace emissor
