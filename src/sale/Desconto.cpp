/*
 * Turns what the cashier typed in the discount dialog (a percentage, an amount off, or the total
 * wanted) into one exact percentage, checked against the store's and the user's maximums, and then
 * spreads it over the sale's lines. AplicaDesconto and DescartaDesconto only work out the new unit
 * price and total for each line. ReajustaLinhas posts those values through RegrasLinha and, if any
 * post is refused, writes back copies of the lines taken before the first change. TotalComDesconto
 * is the cent-rounded target that AplicaDesconto makes the line totals add up to.
 */
#include "sale/Desconto.h"

#include "sale/FormatoVenda.h"

#include <functional>

namespace emissor {
namespace {

const DecimalExato kCem = DecimalExato::inteiro(100);

DecimalExato deReal(double v) {
    // The double goes through fixed four-decimal text, so 10.5 becomes "10.5000" and is compared
    // as an exact decimal. Text that does not parse gives a zero DecimalExato.
    return DecimalExato::deTexto(QString::number(v, 'f', 4)).value_or(DecimalExato());
}

// Sets every resolved line to (unit, total) from `novo`; any refusal restores the lines.
bool ReajustaLinhas(Venda& venda, RegrasLinha& regras,
                    const std::function<std::pair<Dinheiro, Dinheiro>(int)>& novo) {
    ItensVenda& itens = venda.itens;
    const int atual = itens.atual();
    // Every line is copied before anything changes, so the rollback can restore each line by its
    // index.
    QList<ItemVenda> antes;
    for (int i = 0; i < itens.quantidade(); ++i) antes.append(itens.linha(i));
    regras.defineModoLote(true);
    bool ok = true;
    int i = 0;
    // After a refused post, the ++i still runs before the condition stops the loop. That leaves i
    // one past the refused line, so the rollback below restores that line too.
    for (; i < itens.quantidade() && ok; ++i) {
        // Lines with LkEst1 <= 0 are neither changed nor posted. Their copies are still written
        // back on rollback.
        if (itens.linha(i).LkEst1 <= 0) continue;
        const auto [unitario, total] = novo(i);
        itens.defineAtual(i);
        itens.edita();
        // AjustandoValores is raised only while the two values go into the edit buffer, and it is
        // lowered before the post.
        venda.AjustandoValores = true;
        itens.buffer().ValorUnitario = unitario;
        itens.buffer().ValorTotal = total;
        venda.AjustandoValores = false;
        ok = regras.grava().gravada;
    }
    regras.defineModoLote(false);
    if (!ok) {
        // The restore writes through itens.grava() directly and not through regras, so the saved
        // values are not checked again.
        for (int j = 0; j < i; ++j) {
            itens.defineAtual(j);
            itens.edita();
            itens.buffer() = antes.at(j);
            itens.grava();
        }
    }
    // The line that was current before the call becomes current again on success and on failure
    // alike.
    itens.defineAtual(atual);
    return ok;
}

}  // namespace

Resultado<DecimalExato> CalculaPercentualDesconto(TipoDesconto tipo, const QString& texto,
                                                  const PedidoDesconto& pedido) {
    // Text that does not parse reads as zero, so the sign check below rejects it with the
    // "invalid" message for its kind.
    const DecimalExato x = LeNumero(texto).value_or(DecimalExato());
    const DecimalExato total = DecimalExato::de(pedido.totalVenda);
    const QString invalido = tipo == TipoDesconto::Percentual
                                 ? QStringLiteral("Percentual inválido!")
                                 : QStringLiteral("Valor inválido!");
    if (x.sinal() <= 0) return Falha{invalido};
    DecimalExato percentual;
    switch (tipo) {
        case TipoDesconto::Percentual:
            if (x > DecimalExato::de(9999, 2)) return Falha{invalido};
            percentual = x;
            break;
        case TipoDesconto::Valor:
            if (x >= total)
                return Falha{QStringLiteral(
                    "O valor do desconto não pode ser maior ou igual ao valor total da venda.")};
            // The amount off as a share of the total, to 10 places: a total of 200.00 with 30.00
            // off gives 30 × 100 / 200 = 15.
            percentual = DecimalExato::divide(x * kCem, total, 10, RegraArredondamento::ABNT);
            break;
        case TipoDesconto::Total:
            // A typed total equal to the sale total passes this check and gives 0 %.
            if (x > total)
                return Falha{QStringLiteral(
                    "O total digitado aqui deve ser menor do que o valor total da venda.")};
            // The typed value is the total wanted: a total of 200.00 with 150.00 typed gives (200
            // − 150) × 100 / 200 = 25.
            percentual =
                DecimalExato::divide((total - x) * kCem, total, 10, RegraArredondamento::ABNT);
            break;
    }
    // The store maximum always applies, and the user maximum only when it is positive. With a
    // store maximum of 10 and 15 computed, the request fails.
    if (percentual > deReal(pedido.maximoLoja) ||
        (pedido.maximoUsuario > 0 && percentual > deReal(pedido.maximoUsuario)))
        return Falha{QStringLiteral("O desconto máximo permitido foi ultrapassado.")};
    return percentual;
}

Dinheiro TotalComDesconto(Dinheiro total, DecimalExato percentual) {
    // The total times (100 − percentual) / 100, kept to 12 places and only then rounded to cents:
    // 200.00 at 15 % gives 170.00.
    const DecimalExato fator = (kCem - percentual);
    const DecimalExato t =
        DecimalExato::divide(DecimalExato::de(total) * fator, kCem, 12, RegraArredondamento::ABNT);
    return ArredondaABNT(t, kCasasMoeda).paraDinheiro();
}

bool AplicaDesconto(Venda& venda, RegrasLinha& regras, DecimalExato percentual) {
    const ItensVenda& itens = venda.itens;
    QList<Dinheiro> totais;
    Dinheiro soma;
    int maior = -1;
    // Each resolved line is discounted and rounded on its own, and unresolved lines count as zero.
    // The strict > keeps the first line when several share the largest total.
    for (int i = 0; i < itens.quantidade(); ++i) {
        const ItemVenda& l = itens.linha(i);
        totais.append(l.LkEst1 > 0 ? TotalComDesconto(l.ValorTotal, percentual) : Dinheiro());
        soma += totais.last();
        if (l.LkEst1 > 0 && (maior < 0 || totais.last() > totais.at(maior))) maior = i;
    }
    // With no resolved line nothing is touched and the result is false.
    if (maior < 0) return false;
    // Rounding each line separately can leave the sum a few cents away from the rounded sale
    // total. That difference, positive or negative, goes to the largest line, so the totals add up
    // exactly.
    totais[maior] += TotalComDesconto(venda.TotalVenda(), percentual) - soma;
    return ReajustaLinhas(venda, regras, [&](int i) {
        const DecimalExato q = itens.linha(i).Quantidade;
        // The unit price is the line total over the quantity, to 4 places: 10.00 for 3 units gives
        // 3.3333.
        const Dinheiro unitario =
            DecimalExato::divide(DecimalExato::de(totais.at(i)), q, 4, RegraArredondamento::ABNT)
                .paraDinheiro();
        return std::make_pair(unitario, totais.at(i));
    });
}

bool DescartaDesconto(Venda& venda, RegrasLinha& regras) {
    // Each resolved line gets ValorOriginal as its unit price and ValorOriginal × Quantidade as
    // its total, through the same post-or-roll-back path.
    return ReajustaLinhas(venda, regras, [&](int i) {
        const ItemVenda& l = venda.itens.linha(i);
        return std::make_pair(l.ValorOriginal, Multiplica(l.ValorOriginal, l.Quantidade));
    });
}

}  // namespace emissor
