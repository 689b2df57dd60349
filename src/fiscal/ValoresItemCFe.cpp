#include "fiscal/ValoresItemCFe.h"

#include <optional>
#include <queue>
#include <vector>

namespace emissor {
namespace {

const DecimalExato kCentavo = DecimalExato::de(1, 2);
const DecimalExato kMilesimo = DecimalExato::de(1, 3);
// 3-decimal prices tried on each side of the nearest one, for when the nearest one's product
// falls where devices round it differently.
constexpr int kVizinhos = 5;

DecimalExato centavos(const DecimalExato& v) { return ArredondaABNT(v, 2); }

// Devices round qCom x vUnCom differently (half to even, half up, cut at the third decimal and
// then round): they agree when what lies beyond the cent is below half a cent or at least 0.6.
bool arredondamentoUnivoco(const DecimalExato& produto) {
    const DecimalExato emCentavos = (produto * DecimalExato::inteiro(100)).abs();
    qint64 escala = 1;
    for (int i = 0; i < emCentavos.casas(); ++i) escala *= 10;
    const qint64 resto = emCentavos.unidades() % escala;
    return resto * 2 < escala || resto * 10 >= escala * 6;
}

// The 2-decimal price first, then the 3-decimal ones from the nearest outwards; never negative,
// and never zero for a gross above zero.
QList<DecimalExato> precosPossiveis(const DecimalExato& quantidade, const DecimalExato& bruto) {
    const DecimalExato perto =
        DecimalExato::divide(bruto, quantidade, 3, RegraArredondamento::ABNT);
    QList<DecimalExato> todos{DecimalExato::divide(bruto, quantidade, 2, RegraArredondamento::ABNT),
                              perto};
    for (int k = 1; k <= kVizinhos; ++k) {
        todos.append(perto - kMilesimo * DecimalExato::inteiro(k));
        todos.append(perto + kMilesimo * DecimalExato::inteiro(k));
    }
    QList<DecimalExato> aceitos;
    for (const DecimalExato& p : todos)
        if (p.sinal() > 0 || (p.zero() && bruto.zero())) aceitos.append(p);
    return aceitos;
}

DecimalExato escolhePreco(const DecimalExato& quantidade, const DecimalExato& bruto) {
    const QList<DecimalExato> precos = precosPossiveis(quantidade, bruto);
    std::optional<DecimalExato> melhor;
    DecimalExato menorDiferenca;
    for (const DecimalExato& p : precos) {
        const DecimalExato produto = quantidade * p;
        if (!arredondamentoUnivoco(produto)) continue;
        const DecimalExato diferenca = (centavos(produto) - bruto).abs();
        if (!melhor || diferenca < menorDiferenca) {
            melhor = p;
            menorDiferenca = diferenca;
        }
        if (diferenca.zero()) break;
    }
    return melhor.value_or(DecimalExato::divide(bruto, quantidade, 3, RegraArredondamento::ABNT));
}

}  // namespace

ValoresItemCFe ValoresDoItemCFe(const DecimalExato& quantidade, DecimalExato bruto,
                                const DecimalExato& liquido) {
    if (bruto.zero()) bruto = liquido;
    ValoresItemCFe v;
    v.vUnCom = escolhePreco(quantidade, bruto);
    v.vProd = centavos(quantidade * v.vUnCom);
    const DecimalExato diferenca = v.vProd - liquido;
    if (diferenca.sinal() > 0) v.vDesc = diferenca;
    if (diferenca.sinal() < 0) v.vOutro = -diferenca;
    return v;
}

QList<DecimalExato> DistribuiCentavos(const QList<DecimalExato>& exatos, const DecimalExato& alvo) {
    QList<DecimalExato> itens;
    itens.reserve(exatos.size());
    DecimalExato soma;
    for (const DecimalExato& e : exatos) {
        itens.append(centavos(e));
        soma += itens.last();
    }
    DecimalExato resta = centavos(alvo) - soma;
    if (resta.zero()) return itens;
    // Each cent goes to the item furthest from its exact value in its direction (the first of
    // equals); a heap keeps that choice from rescanning every item for every cent.
    const DecimalExato passo = kCentavo * DecimalExato::inteiro(resta.sinal());
    struct Folga {
        DecimalExato valor;  // (exact - rounded) x passo
        qsizetype indice;
        bool operator<(const Folga& o) const {
            return valor < o.valor || (valor == o.valor && indice > o.indice);
        }
    };
    std::vector<Folga> folgas;
    folgas.reserve(static_cast<size_t>(exatos.size()));
    for (qsizetype i = 0; i < exatos.size(); ++i)
        if (!exatos.at(i).zero()) folgas.push_back({(exatos.at(i) - itens.at(i)) * passo, i});
    if (folgas.empty()) return itens;  // nothing to share it among
    std::priority_queue<Folga> fila(std::less<Folga>{}, std::move(folgas));
    const DecimalExato perda = passo * passo;
    while (!resta.zero()) {
        Folga f = fila.top();
        fila.pop();
        itens[f.indice] += passo;
        resta -= passo;
        f.valor -= perda;
        fila.push(f);
    }
    return itens;
}

QList<DecimalExato> CentavosDosItens(const QList<DecimalExato>& exatos) {
    DecimalExato somaExata;
    for (const DecimalExato& e : exatos) somaExata += e;
    return DistribuiCentavos(exatos, somaExata);
}

}  // namespace emissor
