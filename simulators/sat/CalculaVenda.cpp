// Values the device works out: item values, subtotal apportionment, taxes, totals and change.
#include "Configuracao.h"
#include "Rejeicao.h"
#include "Venda.h"

namespace satsim {

namespace {

// a x b with 2 decimals; a result beyond 13 integer digits is refused rather than overflowed.
std::int64_t produto(Decimal a, Decimal b, Arredondamento modo, const std::string& campo) {
    // The limit is 10^(13 + both scales), since the raw mantissa product carries a.casas + b.casas
    // decimals. Example: qCom 1.000 (mantissa 1000, 3 places) × vUnCom 10.00 (1000, 2 places)
    // gives 1000000, checked against 10^18. So the integer part must stay below 10^13.
    __int128 limite = 1;
    for (int k = 0; k < 13 + a.casas + b.casas; ++k) limite *= 10;
    if (static_cast<__int128>(a.mantissa) * b.mantissa >= limite)
        throw Rejeicao("valores", campo + " excede 13 dígitos inteiros");
    return multiplica(a, b, 2, modo);
}

// Path used in rejection texts, e.g. nItem 3 gives "det[3]".
std::string caminhoItem(const Item& i) { return "det[" + std::to_string(i.nItem) + "]"; }

void calculaProduto(Item& i, Arredondamento modo) {
    // An item with indRegra 'T' always truncates vProd; the others use the configured rounding.
    i.vProd = produto(i.qCom, i.vUnCom, i.indRegra == 'T' ? Arredondamento::Trunca : modo,
                      caminhoItem(i) + "/prod/vProd");
    // The item discount may equal vProd plus vOutro but not exceed it.
    if (i.vDesc > i.vProd + i.vOutro)
        throw Rejeicao("valores",
                       "det[" + std::to_string(i.nItem) + "]: desconto maior que o valor do item");
}

// Shares a subtotal discount or surcharge in proportion to the items' net values; the rounding
// remainder goes to the last item that takes part.
void rateia(Venda& v, std::int64_t valor, bool desconto) {
    // First pass: goods always take part, and service items only when indRatISSQN is "S". Only
    // eligible items with a positive net value enter the base and can be the last. rateia is set
    // on every item.
    __int128 base = 0;
    Item* ultimo = nullptr;
    for (Item& i : v.itens) {
        i.rateia = !i.servico() || v.indRatISSQN == "S";
        if (i.rateia && i.liquido() > 0) {
            base += i.liquido();
            ultimo = &i;
        }
    }
    // Rejects when no item can take the share.
    if (ultimo == nullptr)
        throw Rejeicao("valores",
                       "não há itens para ratear o desconto ou acréscimo sobre o subtotal");
    std::int64_t distribuido = 0;
    for (Item& i : v.itens) {
        if (!i.rateia || i.liquido() <= 0) continue;
        // Each share is valor × net / base, truncated, and the last item gets the remainder, so
        // the shares sum exactly to valor. Example: 1.00 (100) over nets 100 and 200 gives 33 and
        // 67.
        const std::int64_t parte =
            &i == ultimo
                ? valor - distribuido
                : static_cast<std::int64_t>(valor * static_cast<__int128>(i.liquido()) / base);
        distribuido += parte;
        (desconto ? i.vRatDesc : i.vRatAcr) = parte;
    }
}

// Uses vBC × aliquota when vBC is present, else qBCProd × vAliqProd. It expects the paired field
// of whichever base is present.
void calculaPC(TributoPC& t, Arredondamento modo, const std::string& campo) {
    if (!t.calculado) return;
    t.valor = t.vBC ? produto(*t.vBC, *t.aliquota, modo, campo)
                    : produto(*t.qBCProd, *t.vAliqProd, modo, campo);
}

// A rate in percent as a fraction: 18.00 -> 0.1800.
Decimal percentual(Decimal taxa) { return Decimal{taxa.mantissa, taxa.casas + 2}; }

void calculaTributos(Item& i, Arredondamento modo) {
    const std::string base = caminhoItem(i) + "/imposto/";
    // Example: vItem 10.00 (1000, 2 places) × 18.00 as Decimal{1800, 4} gives mantissa 1800000 at
    // 6 places, rounded to 1.80.
    if (i.pICMS) i.vICMS = produto(Decimal{i.vItem, 2}, percentual(*i.pICMS), modo, base + "vICMS");
    if (i.servico()) {
        // A deduction larger than vItem makes the base negative, and the item is rejected.
        i.vBCISSQN = i.vItem - i.vDeducISSQN.mantissa;
        if (i.vBCISSQN < 0)
            throw Rejeicao("valores", "det[" + std::to_string(i.nItem) +
                                          "]: dedução do ISSQN maior que o valor do item");
        i.vISSQN = produto(Decimal{i.vBCISSQN, 2}, percentual(i.vAliqISSQN), modo, base + "vISSQN");
    }
    calculaPC(i.pis, modo, base + "PIS");
    calculaPC(i.cofins, modo, base + "COFINS");
    if (i.pisST) calculaPC(*i.pisST, modo, base + "PISST");
    if (i.cofinsST) calculaPC(*i.cofinsST, modo, base + "COFINSST");
}

// Service items add only to the ISSQN-side totals; their vProd, vDesc, vOutro and vICMS stay out
// of the goods totals.
void soma(Totais& t, const Item& i) {
    const std::int64_t pisST = i.pisST ? i.pisST->valor : 0;
    const std::int64_t cofinsST = i.cofinsST ? i.cofinsST->valor : 0;
    if (i.servico()) {
        t.vBCISS += i.vBCISSQN;
        t.vISS += i.vISSQN;
        t.vPISISS += i.pis.valor;
        t.vCOFINSISS += i.cofins.valor;
        t.vPISSTISS += pisST;
        t.vCOFINSSTISS += cofinsST;
        return;
    }
    t.vICMS += i.vICMS;
    t.vProd += i.vProd;
    t.vDesc += i.vDesc;
    t.vOutro += i.vOutro;
    t.vPIS += i.pis.valor;
    t.vCOFINS += i.cofins.valor;
    t.vPISST += pisST;
    t.vCOFINSST += cofinsST;
}

// Simples Nacional groups mean regime 1, the others regime 3; a configured regime must agree.
std::string regime(const Venda& v, const Configuracao& cfg) {
    // The first item with an ICMS group fixes the regime; a later item of the other kind rejects
    // the sale.
    std::string achado;
    for (const Item& i : v.itens) {
        if (i.icms == GrupoIcms::Nenhum) continue;
        const std::string deste =
            (i.icms == GrupoIcms::Sn102 || i.icms == GrupoIcms::Sn900) ? "1" : "3";
        if (!achado.empty() && achado != deste)
            throw Rejeicao("regime",
                           "grupos de ICMS do Simples Nacional e do regime normal na mesma venda");
        achado = deste;
    }
    if (!cfg.cRegTrib.empty() && !achado.empty() && achado != cfg.cRegTrib)
        throw Rejeicao(
            "regime",
            "grupo de ICMS incompatível com o regime tributário do contribuinte (cRegTrib " +
                cfg.cRegTrib + ")");
    // The configured regime wins; with none configured and no ICMS groups, the regime is "3".
    return !cfg.cRegTrib.empty() ? cfg.cRegTrib : (achado.empty() ? "3" : achado);
}

}  // namespace

// Order matters: vProd must exist before the net sums, the apportionment needs those nets, and
// vItem and the taxes need the apportioned shares.
void calculaVenda(Venda& v, const Configuracao& cfg) {
    v.cRegTrib = regime(v, cfg);
    std::int64_t liquido = 0;
    for (Item& i : v.itens) {
        calculaProduto(i, cfg.arredondamento);
        liquido += i.liquido();
    }
    // A subtotal discount equal to the items' net total is refused too, so vCFe stays positive.
    if (v.vDescSubtot && *v.vDescSubtot >= liquido)
        throw Rejeicao("valores", "desconto sobre o subtotal igual ou maior que o total dos itens");
    if (v.vDescSubtot) rateia(v, *v.vDescSubtot, true);
    if (v.vAcresSubtot) rateia(v, *v.vAcresSubtot, false);
    Totais& t = v.totais;
    for (Item& i : v.itens) {
        i.vItem = i.liquido() - i.vRatDesc + i.vRatAcr;
        calculaTributos(i, cfg.arredondamento);
        soma(t, i);
    }
    // Because rateia hands out exactly the subtotal amounts, vCFe equals the sum of every item's
    // vItem.
    t.vCFe = liquido - v.vDescSubtot.value_or(0) + v.vAcresSubtot.value_or(0);
    for (const Pagamento& p : v.pagamentos) t.vPago += p.vMP;
    if (t.vPago < t.vCFe)
        throw Rejeicao("pagamento", "soma dos pagamentos (" + formata(t.vPago) +
                                        ") menor que o total do CF-e (" + formata(t.vCFe) + ")");
    // Never negative, since underpayment was rejected above.
    t.vTroco = t.vPago - t.vCFe;
}

}  // namespace satsim
