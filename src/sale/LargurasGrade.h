#pragma once
// The sale grid's columns widened to fill the window as it is resized.
#include <QList>

namespace emissor {

struct ColunaGrade {
    int largura = 0;
    bool visivel = true;
};

// The grid's columns at their designed widths: quantity, product, unit value, line total.
QList<int> LargurasMinimasGrade();

// The new widths of `colunas` for a grid `larguraCliente` pixels wide. With a font of 20 or
// more the product and both value columns share the room left, otherwise the product column
// alone takes it; a widened column never goes below its designed width. `indicador`: the row
// indicator is shown.
QList<int> LargurasColunasVenda(int larguraCliente, int tamanhoFonte,
                                const QList<ColunaGrade>& colunas, bool indicador);

}  // namespace emissor
