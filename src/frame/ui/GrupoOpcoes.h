#pragma once
// A radio group: a titled box of mutually exclusive options, read by index (-1: none).
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QVBoxLayout;

namespace emissor {

class GrupoOpcoes : public QGroupBox {
    Q_OBJECT
public:
    explicit GrupoOpcoes(const QString& nome, QWidget* pai = nullptr);

    QStringList itens() const;
    // Replaces the options; the selection is cleared.
    void defineItens(const QStringList& itens);
    void adicionaItem(const QString& texto);
    int quantidade() const;

    int itemIndex() const;
    // -1 clears the selection; an index out of range is ignored.
    void defineItemIndex(int indice);
    // A disabled option is shown greyed and cannot be selected.
    void habilitaItem(int indice, bool habilitado);

    QString legenda() const { return title(); }
    void defineLegenda(const QString& legenda) { setTitle(legenda); }

signals:
    // The operator picked an option (not emitted by defineItemIndex).
    void itemEscolhido(int indice);

private:
    QButtonGroup* m_botoes;
    QVBoxLayout* m_layout;
};

}  // namespace emissor
