// Orders awaiting emission (with their items and payments), a sale that is not one, issued
// sales to exchange goods of, quotes, and expiry lots of a purchase.
#include "DadosDemoInterno.h"
#include "LoteInsercao.h"

namespace emissor::demo::interno {
namespace {

// These keys serve as an order's LkReceb and as a payment's LkEst7. kPrazo and kCobranca give the
// header LkTipo 3 instead of 2. kCredito adds a card row, and only kPrazo adds instalments.
constexpr int kDinheiro = 2, kCredito = 1, kDebito = 3, kPrazo = 5, kCobranca = 6;

// One sale line. produto indexes Vitrine() and is stored as LkProduto produto + 1. milesimos 1250
// means 1.25 of the product's unit.
struct Item {
    int produto;    // position in the showcase
    int milesimos;  // quantity in thousandths
    qint64 descontoCentavos = 0;
};
// Payments are taken in list order against the order's net total, so a -1 entry gets whatever the
// entries before it left. A trocoCentavos of 0 is stored as a null pgTroco.
struct Pagamento {
    int lkEst7;
    qint64 centavos;  // -1: what the others leave
    qint64 trocoCentavos = 0;
};
// cliente and vendedor go into LkCliente and LkVendedor as they are, so 0 means none. A null nota
// stores null, while nota 0 stores the number 0.
struct Pedido {
    int minutos;  // after the base moment
    int cliente;
    int vendedor;
    double comissao;
    int venda;
    QVariant nota;
    int lkReceb;
    QList<Item> itens;
    QList<Pagamento> pagamentos;
    const char* obs = "";
};

// clang-format off
const QList<Pedido>& pedidos() {
    // The position in this list is the index that inserePedidos passes to insereComplementos. The
    // orders are inserted in this order, one after another.
    static const QList<Pedido> p = {
        {0, 0, 0, 0, 1, {}, kDinheiro, {{0, 1000}, {4, 2000}}, {{kDinheiro, -1, 212}}},
        {25, 1, 1, 3, 1, {}, kCredito, {{2, 2000}, {3, 6000}, {7, 3000}}, {{kCredito, -1}}},
        {52, 4, 0, 0, 1, {}, kDinheiro, {{11, 2000}, {9, 5000}, {8, 3000}}, {{kDinheiro, 5000}, {kDebito, -1}}},
        {80, 5, 2, 2.5, 1, {}, kPrazo, {{16, 1250}, {18, 350}, {17, 1105}}, {{kPrazo, -1}}, "Entregar após as 14h"},
        // nota 0 counts as not issued, like null.
        {110, 2, 1, 3, 1, 0, kDinheiro, {{13, 1000, 399}, {14, 1000}}, {{kDinheiro, -1}}},
        // Not a sale: never listed for emission.
        {140, 0, 0, 0, 0, {}, kDinheiro, {{5, 3000}}, {}},
        {170, 10, 3, 5, 1, {}, kCobranca, {{12, 50000}, {15, 10000}}, {{kCobranca, -1}}},
    };
    return p;
}
// clang-format on

// Half a cent and above rounds up, as the sale screen shows the line total.
qint64 centavos(qint64 precoCentavos, int milesimos) {
    // The integer math rounds half up for non-negative values. For example, 4490 cents at 1250
    // thousandths gives 5612500 + 500 = 5613000, and 5613000 / 1000 = 5613 cents.
    return (precoCentavos * milesimos + 500) / 1000;
}

// This uses the same per-line rounding as insereItens, so the payments add up to the stored item
// totals. For the first order, 2790 × 1 + 999 × 2 gives 4788.
qint64 totalLiquido(const Pedido& p) {
    qint64 t = 0;
    for (const Item& i : p.itens)
        t += centavos(Vitrine()[i.produto].precoCentavos, i.milesimos) - i.descontoCentavos;
    return t;
}

// Data gets only the day, at midnight, and Hora gets the full moment. The order's minutes are
// added to kMomentoBase, so 80 gives 10:20 on the base day.
qint64 insereCabecalho(BancoDados& b, const Pedido& p) {
    const QDateTime quando = kMomentoBase.addSecs(p.minutos * 60);
    const bool prazo = p.lkReceb == kPrazo || p.lkReceb == kCobranca;
    const qint64 id = insere(
        b, QStringLiteral("TabEst3a"),
        {QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Venda"),
         QStringLiteral("LkReceb"), QStringLiteral("LkUser"), QStringLiteral("LkTipo"),
         QStringLiteral("LkVendedor"), QStringLiteral("LkCliente"), QStringLiteral("obs"),
         QStringLiteral("ComissaoVend"), QStringLiteral("ValorFrete"), QStringLiteral("nota")},
        {dataHora(b, QDateTime(quando.date(), {})), dataHora(b, quando), p.venda, p.lkReceb, 1,
         prazo ? 3 : 2, p.vendedor, p.cliente, QString::fromUtf8(p.obs), p.comissao, dinheiro(b, 0),
         p.nota});
    // The new Controle is known only after the insert, so the pedido column is set to it with a
    // second statement.
    b.executa(QStringLiteral("update tabest3a set pedido=%1 where controle=%1").arg(id));
    return id;
}

// Each line stores totvenda as net, total as gross and lucro as net minus the rounded cost for the
// same quantity. The values follow the column list of the batch made in inserePedidos.
void insereItens(BancoDados& b, LoteInsercao& lote, const Pedido& p, qint64 id) {
    const QDateTime quando = kMomentoBase.addSecs(p.minutos * 60);
    for (const Item& i : p.itens) {
        const ProdutoVitrine& v = Vitrine()[i.produto];
        const qint64 bruto = centavos(v.precoCentavos, i.milesimos);
        const qint64 liquido = bruto - i.descontoCentavos;
        const qint64 lucro = liquido - centavos(v.custoCentavos, i.milesimos);
        lote.adiciona({dataHora(b, quando), id, i.produto + 1, i.milesimos / 1000.0,
                       dinheiro(b, liquido), dinheiro(b, bruto), dinheiro(b, lucro),
                       dinheiro(b, 0)});
    }
}

// For the third order, the net total is 4380 + 1095 + 2397 = 7872. The cash line takes 5000, and
// the debit line, at -1, takes the 2872 that is left.
void inserePagamentos(BancoDados& b, LoteInsercao& lote, const Pedido& p, qint64 id) {
    qint64 resto = totalLiquido(p);
    for (const Pagamento& pg : p.pagamentos) {
        const qint64 valor = pg.centavos < 0 ? resto : pg.centavos;
        resto -= valor;
        lote.adiciona({id, pg.lkEst7, dinheiro(b, valor),
                       pg.trocoCentavos > 0 ? dinheiro(b, pg.trocoCentavos) : nulo()});
    }
}

// The card payment of the credit-card order and the instalments of the order on credit.
void insereComplementos(BancoDados& b, int indice, qint64 id) {
    // The order is looked up by its position in pedidos(), so indice must be the one used for its
    // header.
    const Pedido& p = pedidos()[indice];
    const QDateTime quando = kMomentoBase.addSecs(p.minutos * 60);
    // Only the credit-card order gets a tabcar1 row, valued at the order's net total.
    if (p.lkReceb == kCredito)
        insere(
            b, QStringLiteral("tabcar1"),
            {QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Valor"),
             QStringLiteral("Autoriza"), QStringLiteral("LkCartao"), QStringLiteral("NumCard"),
             QStringLiteral("Validade"), QStringLiteral("Parcelas"), QStringLiteral("ParcLoja"),
             QStringLiteral("LkCliente"), QStringLiteral("LkEst3a")},
            {dataHora(b, QDateTime(quando.date(), {})), dataHora(b, quando),
             dinheiro(b, totalLiquido(p)), QStringLiteral("A1B2C3"), 1,
             QStringLiteral("************1234"), QStringLiteral("12/2028"), 1, 0, p.cliente, id});
    // kCobranca orders stop here as well, so only kPrazo gets instalments.
    if (p.lkReceb != kPrazo) return;
    // Cents × 100 is always even, so the two halves add back exactly to the total. For example,
    // 8131 cents becomes 813100, which splits into two halves of 406550.
    const qint64 parcela = totalLiquido(p) * 100 / 2;  // ten-thousandths: two equal halves
    // The two instalments fall due 30 and 60 days after the order's day and are labelled 01/02 and
    // 02/02.
    for (int n = 1; n <= 2; ++n)
        insere(b, QStringLiteral("tabcr1"),
               {QStringLiteral("data"), QStringLiteral("numdoc"), QStringLiteral("lkcliente"),
                QStringLiteral("tagcliente"), QStringLiteral("valor"), QStringLiteral("divida"),
                QStringLiteral("vencimento"), QStringLiteral("origem"), QStringLiteral("tipocobra"),
                QStringLiteral("parcela"), QStringLiteral("local"), QStringLiteral("lkest3a"),
                QStringLiteral("juros")},
               {dataHora(b, QDateTime(quando.date(), {})), QString::number(id), p.cliente, 1,
                b.dialeto().valorDinheiro(Dinheiro::deDezMilesimos(parcela)),
                b.dialeto().valorDinheiro(Dinheiro::deDezMilesimos(parcela)),
                dataHora(b, QDateTime(quando.date().addDays(30 * n), {})),
                QStringLiteral("Venda de balcão"), QStringLiteral("Carteira"),
                QStringLiteral("%1/02").arg(n, 2, 10, QLatin1Char('0')),
                QStringLiteral("Loja Demo"), id, 2.5});
}

// A quote with one line of each kind the loading refuses or adjusts, and one with none usable.
void insereOrcamentosProblema(BancoDados& b, const QStringList& cab) {
    // o3 belongs to client 4 and o4 to no client. Neither has a seller.
    const qint64 o3 =
        insere(b, QStringLiteral("tabest4"), cab,
               {dataHora(b, kMomentoBase.addDays(-3)), 4, 0, QStringLiteral("Conferir")});
    const qint64 o4 =
        insere(b, QStringLiteral("tabest4"), cab,
               {dataHora(b, kMomentoBase.addDays(-4)), 0, 0, QStringLiteral("Vazio")});
    LoteInsercao itens(
        b, QStringLiteral("tabest5"),
        {QStringLiteral("LkOrcamento"), QStringLiteral("LkProduto"), QStringLiteral("Produto"),
         QStringLiteral("Quantidade"), QStringLiteral("Total"), QStringLiteral("vlunit"),
         QStringLiteral("vlunitorig")});
    // Only vlunit carries a value. Total and vlunitorig are stored as zero.
    const auto linha = [&](qint64 orc, int lk, const QString& nome, double q, qint64 unit) {
        itens.adiciona({orc, lk, nome, q, dinheiro(b, 0), dinheiro(b, unit), dinheiro(b, 0)});
    };
    // In order: fine, not registered, missing, no quantity, more than the stock, below cost,
    // a discount of 20 %.
    linha(o3, 3, Vitrine()[2].produto, 2, 1890);
    // LkProduto 0 with a free-text name.
    linha(o3, 0, QStringLiteral("Produto avulso"), 1, 500);
    // This Controle lies past every product inserted.
    linha(o3, 99999, QStringLiteral("Produto apagado"), 1, 500);
    // This line has a quantity of 0.
    linha(o3, 6, Vitrine()[5].produto, 0, 250);
    // Showcase position 0 has a stock of 100 in linhaVitrine, so 150 exceeds it.
    linha(o3, 1, Vitrine()[0].produto, 150, 2790);
    // Position 1 costs 479 × 62 / 100 = 296 cents, which is above this 250.
    linha(o3, 2, Vitrine()[1].produto, 1, 250);
    // 799 against the 999 shelf price is about 20 % off.
    linha(o3, 5, Vitrine()[4].produto, 1, 799);
    // o4's only line is unregistered, which leaves it with nothing usable.
    linha(o4, 0, QStringLiteral("Produto avulso"), 1, 500);
    itens.descarrega();
}

// Sales already issued (their note numbers set), for exchanges: one of another day, one whose
// CF-e was cancelled.
void insereVendasParaTroca(BancoDados& b) {
    LoteInsercao itens(
        b, QStringLiteral("tabest3b"),
        {QStringLiteral("datainc"), QStringLiteral("lkest3a"), QStringLiteral("lkproduto"),
         QStringLiteral("quantidade"), QStringLiteral("totvenda"), QStringLiteral("total"),
         QStringLiteral("lucro"), QStringLiteral("acrescimo")});
    // Each entry holds the days from the base moment, the note number and the Cancelled flag. The
    // sales fall three days earlier, on the base day, and one day earlier, and the last of them is
    // cancelled.
    const QList<std::array<int, 3>> vendas = {{-3, 9001, 0}, {0, 9002, 0}, {-1, 9003, 1}};
    for (const auto& [dias, nota, cancelada] : vendas) {
        const QDateTime quando = kMomentoBase.addDays(dias);
        // Each exchange sale is a cash sale to client 2, with LkTipo 2 and a note number already
        // set.
        const qint64 id = insere(
            b, QStringLiteral("TabEst3a"),
            {QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Venda"),
             QStringLiteral("LkReceb"), QStringLiteral("LkUser"), QStringLiteral("LkTipo"),
             QStringLiteral("LkCliente"), QStringLiteral("nota"), QStringLiteral("Cancelada")},
            {dataHora(b, QDateTime(quando.date(), {})), dataHora(b, quando), 1, kDinheiro, 1, 2, 2,
             nota, cancelada});
        // As with the orders, the pedido column can only be filled in once the Controle exists.
        b.executa(QStringLiteral("update tabest3a set pedido=%1 where controle=%1").arg(id));
        // Two T-shirts and three cola bottles.
        for (const auto& [produto, quantidade] : {std::pair{13, 2}, std::pair{4, 3}}) {
            // The quantities here are whole units, so the total is price × quantity with no
            // rounding, for example 3990 × 2 = 7980.
            const ProdutoVitrine& v = Vitrine()[produto];
            const qint64 total = v.precoCentavos * quantidade;
            itens.adiciona({dataHora(b, quando), id, produto + 1, double(quantidade),
                            dinheiro(b, total), dinheiro(b, total),
                            dinheiro(b, total - v.custoCentavos * quantidade), dinheiro(b, 0)});
        }
    }
    itens.descarrega();
}

// o1 is for client 1 with seller 2. o2 has no client, no seller and an empty obs.
void insereOrcamentos(BancoDados& b) {
    const QStringList cab{QStringLiteral("Data"), QStringLiteral("LkCliente"),
                          QStringLiteral("lkVendedor"), QStringLiteral("obs")};
    const qint64 o1 =
        insere(b, QStringLiteral("tabest4"), cab,
               {dataHora(b, kMomentoBase.addDays(-1)), 1, 2, QStringLiteral("Retira amanhã")});
    const qint64 o2 = insere(b, QStringLiteral("tabest4"), cab,
                             {dataHora(b, kMomentoBase.addDays(-2)), 0, 0, QString()});
    LoteInsercao itens(
        b, QStringLiteral("tabest5"),
        {QStringLiteral("LkOrcamento"), QStringLiteral("LkProduto"), QStringLiteral("Produto"),
         QStringLiteral("Quantidade"), QStringLiteral("Total"), QStringLiteral("vlunit"),
         QStringLiteral("vlunitorig")});
    // (quote, product, quantity, unit price in cents): the coffee goes with a discount.
    const QList<std::array<qint64, 4>> linhas = {
        {o1, 0, 2, 2790}, {o1, 2, 1, 1790}, {o2, 14, 1, 2490}, {o2, 15, 2, 1250}};
    // Each entry holds a showcase position, a quantity and a unit price. vlunitorig carries the
    // showcase price, so only the coffee line, at 1790 against 1890, differs from it.
    for (const auto& l : linhas) {
        const ProdutoVitrine& v = Vitrine()[int(l[1])];
        itens.adiciona({l[0], l[1] + 1, v.produto, double(l[2]), dinheiro(b, l[2] * l[3]),
                        dinheiro(b, l[3]), dinheiro(b, v.precoCentavos)});
    }
    itens.descarrega();
    // The problem quotes are inserted after o1 and o2, so their Controle values follow those two.
    insereOrcamentosProblema(b, cab);
}

// A purchase entry ten days before the base moment, with lkuser 3 and tipo "C", which the lots
// point to through lkest2a.
void insereLotes(BancoDados& b) {
    const qint64 entrada =
        insere(b, QStringLiteral("tabest2a"),
               {QStringLiteral("data"), QStringLiteral("lkuser"), QStringLiteral("tipo"),
                QStringLiteral("lkcliente"), QStringLiteral("obs")},
               {dataHora(b, kMomentoBase.addDays(-10)), 3, QStringLiteral("C"), 0,
                QStringLiteral("Nota de compra 4512")});
    LoteInsercao lotes(
        b, QStringLiteral("tabest2b"),
        {QStringLiteral("datainc"), QStringLiteral("lkest2a"), QStringLiteral("lkproduto"),
         QStringLiteral("quantidade"), QStringLiteral("total"), QStringLiteral("Saiu"),
         QStringLiteral("Validade")});
    // Milk and cheese in two lots each, the older partly sold.
    const QList<std::array<int, 4>> l = {
        {3, 48, 10, 20}, {3, 48, 0, 45}, {18, 5, 2, 15}, {18, 5, 0, 30}};
    // Each x holds a position, a quantity, the quantity already out and the expiry in days from
    // the base date. For example, milk costs 549 × 62 / 100 = 340 cents, and 48 of it total 16320.
    for (const auto& x : l)
        lotes.adiciona({dataHora(b, kMomentoBase.addDays(-10)), entrada, x[0] + 1, double(x[1]),
                        dinheiro(b, Vitrine()[x[0]].custoCentavos * x[1]), double(x[2]),
                        dataHora(b, QDateTime(kMomentoBase.date().addDays(x[3]), {}))});
    lotes.descarrega();
}

}  // namespace

// Each order's header, items, payments and complements are written in turn. The item and payment
// batches are flushed once, after every order. After that come the quotes, the exchange sales and
// the lots.
void inserePedidos(BancoDados& b) {
    LoteInsercao itens(
        b, QStringLiteral("tabest3b"),
        {QStringLiteral("datainc"), QStringLiteral("lkest3a"), QStringLiteral("lkproduto"),
         QStringLiteral("quantidade"), QStringLiteral("totvenda"), QStringLiteral("total"),
         QStringLiteral("lucro"), QStringLiteral("acrescimo")});
    LoteInsercao pagamentos(b, QStringLiteral("TabEst3r"),
                            {QStringLiteral("LkEst3a"), QStringLiteral("LkEst7"),
                             QStringLiteral("Valor"), QStringLiteral("pgTroco")});
    // The loop index is passed to insereComplementos, which looks the order up again by position.
    for (int i = 0; i < pedidos().size(); ++i) {
        const qint64 id = insereCabecalho(b, pedidos()[i]);
        insereItens(b, itens, pedidos()[i], id);
        inserePagamentos(b, pagamentos, pedidos()[i], id);
        insereComplementos(b, i, id);
    }
    itens.descarrega();
    pagamentos.descarrega();
    insereOrcamentos(b);
    insereVendasParaTroca(b);
    insereLotes(b);
}

}  // namespace emissor::demo::interno
