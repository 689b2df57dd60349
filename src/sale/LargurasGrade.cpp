/*
 * Computes the sale grid's column widths. Widened visible columns start from their designed width,
 * and the others keep the width they have. The client width left after the visible columns (plus
 * one pixel each), the indicator and a margin is split evenly among the widened columns.
 */
#include "sale/LargurasGrade.h"

namespace emissor {
namespace {
constexpr int kFonteLarga = 20;
constexpr int kIndicador = 11;
constexpr int kFolga = 20;
}  // namespace

QList<int> LargurasMinimasGrade() { return {135, 491, 161, 189}; }

QList<int> LargurasColunasVenda(int larguraCliente, int tamanhoFonte,
                                const QList<ColunaGrade>& colunas, bool indicador) {
    const QList<int> minimas = LargurasMinimasGrade();
    const QList<int> alargadas = tamanhoFonte >= kFonteLarga ? QList<int>{1, 2, 3} : QList<int>{1};
    QList<int> larguras;
    QList<int> quem;
    int ocupado = 0;
    for (int i = 0; i < colunas.size(); ++i) {
        const bool alarga = colunas[i].visivel && alargadas.contains(i) && i < minimas.size();
        larguras.append(alarga ? minimas[i] : colunas[i].largura);
        if (alarga) quem.append(i);
        if (colunas[i].visivel) ocupado += larguras[i] + 1;
    }
    const int sobra = larguraCliente - ocupado - (indicador ? kIndicador : 0) - kFolga;
    if (sobra > 0 && !quem.isEmpty())
        for (int i : quem) larguras[i] += sobra / quem.size();
    return larguras;
}

}  // namespace emissor
