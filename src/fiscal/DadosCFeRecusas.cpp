// Why an order or one of its items cannot go into a CF-e: what the layout limits and a SAT
// would refuse with no useful message, said here naming the item and what to fix.
#include "fiscal/DadosCFe.h"

#include "fiscal/GruposICMS.h"
#include "fiscal/LeiauteCFe.h"
#include "fiscal/ValoresItemCFe.h"
#include "frame/Utilitarios.h"

namespace emissor {
namespace {

const QString kNaoEmitido = QStringLiteral(" O CF-e não será emitido.");
const QString kCorrijaProduto = QStringLiteral(" Corrija o cadastro do produto.");
// 10^11: the first quantity with more integer digits than qCom takes.
const DecimalExato kQuantidadeGrandeDemais = DecimalExato::inteiro(100'000'000'000LL);

// A decimal as the operator reads it: "1,23456".
QString textoBR(const DecimalExato& v) {
    // casas() keeps every decimal the value holds, with a comma in place of the point: 1.23456
    // becomes "1,23456".
    return v.paraTexto(v.casas()).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The description is cut to 60 characters, so that a long one does not swamp the message.
QString nomeDoItem(const ItemPedido& item, int nItem) {
    return QStringLiteral("%1 (\"%2\")").arg(nItem).arg(TextoParaCFe(item.produto, 60));
}

// Checked in this order: the sign, then the decimals, then the integer digits. Rounding to
// kCasasQuantidadeCFe changes the value only when it has more decimals than that, so inequality
// means too many.
QString recusaQuantidade(const ItemPedido& item, int nItem) {
    const DecimalExato& q = item.quantidade;
    const QString nome = nomeDoItem(item, nItem);
    if (q.sinal() <= 0)
        return QStringLiteral("A quantidade do item %1 não é válida: %2.").arg(nome, textoBR(q));
    if (q.arredondado(kCasasQuantidadeCFe, RegraArredondamento::ABNT) != q)
        return QStringLiteral(
                   "A quantidade do item %1, %2, tem mais casas decimais do que as %3 que o CF-e "
                   "aceita. Corrija a quantidade na venda.")
            .arg(nome, textoBR(q))
            .arg(kCasasQuantidadeCFe);
    // With the limit at 10^11, 99999999999.5 passes and 100000000000 is refused.
    if (q >= kQuantidadeGrandeDemais)
        return QStringLiteral(
                   "A quantidade do item %1, %2, passa dos %3 dígitos inteiros que o CF-e aceita. "
                   "Corrija a quantidade na venda.")
            .arg(nome, textoBR(q))
            .arg(kInteirosQuantidade);
    return {};
}

// The code, the description, the unit and the CEST within the layout's sizes. A description
// too long is cut when the XML is written, not refused.
QString recusaCadastro(const ItemPedido& item, int nItem) {
    // A maximum of 1000 keeps the code and the unit from being cut before they are measured. When
    // the code is empty, the internal number stands in its place.
    const QString codigo = CodigoDoProduto(item, 1000);
    const QString nome = QStringLiteral("%1 (código %2)").arg(nItem).arg(codigo);
    if (CaracteresCFe(codigo) > kTamanhoCodigoProduto)
        return QStringLiteral(
                   "O código do produto do item %1 tem %2 caracteres; o CF-e aceita até %3.")
                   .arg(nome)
                   .arg(CaracteresCFe(codigo))
                   .arg(kTamanhoCodigoProduto) +
               kCorrijaProduto;
    // The description is only required to be non-empty after TextoParaCFe. A long one is cut
    // later, in preparaProduto, rather than refused.
    if (TextoParaCFe(item.produto, kTamanhoDescricao).isEmpty())
        return QStringLiteral("O produto do item %1 está sem descrição no cadastro.").arg(nome) +
               kCorrijaProduto;
    const QString unidade = TextoParaCFe(item.unidade, 1000);
    if (CaracteresCFe(unidade) > kTamanhoUnidade)
        return QStringLiteral(
                   "A unidade do item %1, \"%2\", tem %3 caracteres; o CF-e aceita até %4.")
                   .arg(nomeDoItem(item, nItem), unidade)
                   .arg(CaracteresCFe(unidade))
                   .arg(kTamanhoUnidade) +
               kCorrijaProduto;
    // Only a CEST that is too long is refused. A shorter one is dropped when the item is prepared.
    const QString cest = SomenteNumeros(item.cest);
    if (cest.size() > kDigitosCEST)
        return QStringLiteral("O CEST do item %1, %2, tem %3 dígitos; o CEST tem %4.")
                   .arg(nomeDoItem(item, nItem), cest)
                   .arg(cest.size())
                   .arg(kDigitosCEST) +
               kCorrijaProduto;
    return {};
}

}  // namespace

// TextoParaCFe cuts the code to maximo. An empty or blank code gives the internal number instead,
// for example lkproduto 42 gives "42".
QString CodigoDoProduto(const ItemPedido& item, int maximo) {
    const QString codigo = TextoParaCFe(item.codigo, maximo);
    return codigo.isEmpty() ? QString::number(item.lkproduto) : codigo;
}

QString CSTDoProduto(const QString& cst) {
    return CodigoICMSDoProduto(cst, RegimeTributario::Normal);
}

QString CSOSNDoProduto(const QString& cst) {
    return CodigoICMSDoProduto(cst, RegimeTributario::SimplesNacional);
}

// The register is checked first, so an item missing from it reports only that. After that come the
// quantity, the negative values and the register sizes. The first refusal found gets kNaoEmitido
// added, exactly once.
QString RecusaDoItem(const ItemPedido& item, int nItem) {
    if (!item.cadastrado)
        return QStringLiteral(
                   "O produto do item %1 do pedido (código interno %2) não está no cadastro de "
                   "produtos.")
                   .arg(nItem)
                   .arg(item.lkproduto) +
               kNaoEmitido;
    QString recusa = recusaQuantidade(item, nItem);
    if (recusa.isEmpty() && (item.total < Dinheiro{} || item.totvenda < Dinheiro{}))
        recusa = QStringLiteral("O item %1 tem valor negativo.").arg(nomeDoItem(item, nItem));
    if (recusa.isEmpty()) recusa = recusaCadastro(item, nItem);
    return recusa.isEmpty() ? recusa : recusa + kNaoEmitido;
}

// An item is accepted when the code mapped for the regime has an ICMS group. The message quotes
// the stored cst, not the mapped code.
QString RecusaICMSDoItem(const ItemPedido& item, int nItem, RegimeTributario regime) {
    if (GrupoICMSDoCodigo(regime, CodigoICMSDoProduto(item.cst, regime))) return {};
    const bool normal = regime == RegimeTributario::Normal;
    QString texto =
        QStringLiteral("O produto do item %1 tem %2 \"%3\", que o CF-e-SAT não aceita. ")
            .arg(nomeDoItem(item, nItem),
                 normal ? QStringLiteral("a CST de ICMS") : QStringLiteral("o CSOSN"),
                 item.cst.trimmed()) +
        QStringLiteral("Códigos aceitos: ") + CodigosICMSAceitos(regime);
    if (!normal) texto += QStringLiteral(" (101 e vazio vão como 102)");
    return texto + QLatin1Char('.') + kCorrijaProduto + kNaoEmitido;
}

// An order of exactly kMaxItensCFe items is accepted.
QString RecusaQuantidadeItens(qsizetype itens) {
    if (itens <= kMaxItensCFe) return {};
    return QStringLiteral("O pedido tem %1 itens; o CF-e aceita no máximo %2. Divida a venda.")
               .arg(itens)
               .arg(kMaxItensCFe) +
           kNaoEmitido;
}

// The item count is checked before any item, and the items are then checked in order. The ICMS
// check runs only for an item that RecusaDoItem accepted, and the first refusal ends the search.
QString RecusaDosItens(const QList<ItemPedido>& itens, RegimeTributario regime) {
    if (const QString r = RecusaQuantidadeItens(itens.size()); !r.isEmpty()) return r;
    for (qsizetype i = 0; i < itens.size(); ++i) {
        const int nItem = static_cast<int>(i) + 1;
        QString r = RecusaDoItem(itens.at(i), nItem);
        if (r.isEmpty() && itens.at(i).cadastrado) r = RecusaICMSDoItem(itens.at(i), nItem, regime);
        if (!r.isEmpty()) return r;
    }
    return {};
}

}  // namespace emissor
