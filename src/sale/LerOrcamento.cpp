/*
 * Loads a stored quote into the current sale. LerOrcamento asks for the number, keeps only its
 * digits and hands it to CarregaOrcamento, which reads the tabest4 header and sets the customer,
 * seller and observation. It then reads every tabest5 line first and replays each one: quantity
 * and product checks, a product lookup and a stock check, then an appended buffer whose quantity
 * and prices go through the line rules, followed by the cost and maximum-discount checks before
 * posting. A refused line is never opened or is cancelled, and is not counted. Carregando keeps
 * the sale marked as loading for the whole call.
 */
#include "sale/LerOrcamento.h"

#include "frame/BancoDados.h"
#include "frame/Dialeto.h"
#include "frame/GravaLog.h"
#include "frame/Interacao.h"
#include "sale/CaixasVenda.h"
#include "sale/ClientesVenda.h"
#include "sale/ControladorVenda.h"
#include "sale/InteracaoVenda.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace emissor {
namespace {

QString entreAspas(const QString& t) { return QLatin1Char('"') + t + QLatin1Char('"'); }

DecimalExato leQuantidade(const QVariant& v) {
    if (v.isNull()) return DecimalExato();
    // Goes through six-decimal text to turn the engine's double into an exact decimal, then rounds
    // to three places; null or unparsable input reads as zero. For example, 2.5000001 becomes
    // "2.500000" and then 2.500.
    const auto d = DecimalExato::deTexto(QString::number(v.toDouble(), 'f', 6));
    return d ? Quantidade3(*d) : DecimalExato();
}

// Clears the loading flag however the load ends, so a database error leaves the rules awake.
struct Carregando {
    explicit Carregando(Venda& v) : venda(v) { venda.CarregandoOrcamento = true; }
    ~Carregando() { venda.CarregandoOrcamento = false; }
    Venda& venda;
};

}  // namespace

std::optional<int> NumeroOrcamento(const QString& texto) {
    QString digitos;
    // Every non-digit is dropped, so "12-34" reads as 1234. No digits at all, or too many for an
    // int, answer nothing.
    for (const QChar c : texto)
        if (c.isDigit()) digitos += c;
    bool ok = false;
    const int n = digitos.toInt(&ok);
    if (!ok) return std::nullopt;
    return n;
}

struct CarregaOrcamento::Linha {
    int lkProduto = 0;
    QString produto;  // as the quote names it, trimmed
    DecimalExato quantidade;
    Dinheiro total, vlunit, vlunitorig;
};

CarregaOrcamento::CarregaOrcamento(BancoDados& banco, Venda& venda, RegrasLinha& regras,
                                   const ConfigVenda& config, const DireitosVenda& direitos)
    : m_banco(banco), m_venda(venda), m_regras(regras), m_config(config), m_direitos(direitos) {}

DesfechoOrcamento CarregaOrcamento::carrega(int numero) {
    Carregando carregando(m_venda);
    DesfechoOrcamento d;
    const QVariantMap p{{QStringLiteral(":pNum"), numero}};
    QSqlQuery cab = m_banco.executa(
        QStringLiteral("select LkCliente, lkVendedor, obs from tabest4 where controle=:pNum"), p);
    // An unknown number leaves localizado false, and neither the header nor the items of the sale
    // are touched.
    if (!cab.next()) return d;
    d.localizado = true;
    const QVariant cliente = cab.value(0), vendedor = cab.value(1), obs = cab.value(2);
    cab.finish();
    leCabecalho(cliente, vendedor, obs);
    QSqlQuery q = m_banco.executa(
        QStringLiteral("select LkProduto, Produto, Quantidade, Total, vlunit, vlunitorig from "
                       "tabest5 where lkorcamento=:pNum order by Controle"),
        p);
    // Read whole first: each line then queries the product on the same connection.
    const Dialeto& dl = m_banco.dialeto();
    QList<Linha> linhas;
    while (q.next())
        linhas.append({q.value(0).toInt(), q.value(1).toString().trimmed(),
                       leQuantidade(q.value(2)), dl.leDinheiro(q.value(3)),
                       dl.leDinheiro(q.value(4)), dl.leDinheiro(q.value(5))});
    // The current items are cleared only when the quote has lines; a quote with none keeps them,
    // though its header has already replaced the customer and the observation.
    if (!linhas.isEmpty()) m_venda.itens.limpa();
    for (const Linha& l : std::as_const(linhas)) {
        if (carregaLinha(l)) ++d.linhas;
        QCoreApplication::processEvents();
    }
    return d;
}

void CarregaOrcamento::leCabecalho(const QVariant& cliente, const QVariant& vendedor,
                                   const QVariant& obs) {
    m_venda.LkCliVenda = cliente.toInt();
    m_venda.LkVendedorOrcamento = vendedor.toInt();
    m_venda.txtOBS = obs.toString().trimmed();
    // A customer number of zero or less, or one that is not found, leaves the recipient and the
    // name as they were.
    if (m_venda.LkCliVenda <= 0) return;
    if (const std::optional<ClienteVenda> c = LeClienteVenda(m_banco, m_venda.LkCliVenda)) {
        m_venda.DadosDestinatario.LkCli = m_venda.LkCliVenda;
        m_venda.DadosDestinatario.CNPJ = c->cgc.trimmed();
        m_venda.NomeClienteVenda = c->nome.trimmed();
    }
}

bool CarregaOrcamento::carregaLinha(const Linha& l) {
    // The quantity and product-number checks need no query, so a line they refuse costs no lookup
    // and opens no buffer.
    if (l.quantidade.sinal() <= 0) {
        caixas::Erro(QStringLiteral("O produto ") + entreAspas(l.produto) +
                     QStringLiteral(" não será incluído pois está com o campo \"Quantidade\" "
                                    "preenchido com um valor menor ou igual a zero."));
        return false;
    }
    if (l.lkProduto < 1) {
        caixas::Informacao(QStringLiteral("O produto ") + entreAspas(l.produto) +
                           QStringLiteral(" não está cadastrado."));
        return false;
    }
    QSqlQuery q = m_banco.executa(
        QStringLiteral("select Produto, PrecoVenda, PrecoCusto, Quantidade from tabest1 where "
                       "Controle=:pProduto"),
        {{QStringLiteral(":pProduto"), l.lkProduto}});
    if (!q.next()) {
        caixas::Erro(QStringLiteral("ERRO: O produto ") + entreAspas(l.produto) +
                     QStringLiteral(" não foi localizado no cadastro de produtos."));
        return false;
    }
    const Dialeto& dl = m_banco.dialeto();
    const Dinheiro precoVenda = dl.leDinheiro(q.value(1));
    const DecimalExato estoque = leQuantidade(q.value(3));
    if (!aceitaEstoque(l, estoque)) return false;
    ItensVenda& itens = m_venda.itens;
    // From here on every refusal must close the buffer: each helper below that answers false has
    // already called cancela.
    itens.anexa();
    ItemVenda& b = itens.buffer();
    b.Produto = q.value(0).toString().trimmed().left(kTamanhoProduto);
    b.LkEst1 = l.lkProduto;
    // The quantity and, later, the unit price are set through the line rules, unlike the fields
    // written straight into the buffer.
    m_regras.alteraQuantidade(l.quantidade);
    b.Custo = dl.leDinheiro(q.value(2));
    b.QuantidadeAtual = estoque;
    const QString nome = b.Produto;
    if (!defineValorUnitario(l, precoVenda)) return false;
    // The reference for discounts is the quote's original unit price, else the product's current
    // sale price, else the quote's unit price; with vlunitorig 0 and PrecoVenda 12.50 it is 12.50.
    const Dinheiro original = l.vlunitorig > Dinheiro() ? l.vlunitorig
                              : precoVenda > Dinheiro() ? precoVenda
                                                        : l.vlunit;
    itens.buffer().ValorOriginal = ArredondaMoeda(original);
    if (!aceitaCusto(nome)) return false;
    ajustaDescontoMaximo(nome);
    return m_regras.grava().gravada;
}

bool CarregaOrcamento::aceitaEstoque(const Linha& l, DecimalExato estoque) {
    // Passes without asking when configuration allows negative stock or the line leaves stock at
    // zero or above; stock 3 and quantity 5 give -2, so the operator is asked.
    if (m_config.NCEstNeg || (estoque - l.quantidade).sinal() >= 0) return true;
    if (!caixas::PerguntaAviso(QStringLiteral("O estoque do produto\r\r\"") + l.produto +
                               QStringLiteral("\"\r\restá ou ficará negativo.\r\rDeseja vender "
                                              "este produto assim mesmo?")))
        return false;
    // Once the operator accepts, a supervisor is needed only when configuration demands it and the
    // user is below level 2.
    if (!m_config.PedAutorizaNeg || m_direitos.nivel >= 2) return true;
    if (interacaoVenda().AutorizaSupervisor(AutorizacaoVenda::EstoqueNegativo)) return true;
    caixas::Erro(QStringLiteral(
        "O nível de acesso do usuário não permite autorizar a saída de produtos com estoque "
        "negativo. Somente usuários com senha de nível 2 ou 3 podem autorizar."));
    return false;
}

bool CarregaOrcamento::defineValorUnitario(const Linha& l, Dinheiro precoVenda) {
    ItensVenda& itens = m_venda.itens;
    Dinheiro unitario;
    // Price sources in priority order: the quote's line total divided by the quantity to four
    // places by the ABNT rule, then the quote's unit price, then the product's sale price rounded
    // as money. A total of 10.00 over 3 units gives 3.3333.
    if (l.total > Dinheiro()) {
        // The quantity is above zero here: the first check refused the others.
        unitario = DecimalExato::divide(DecimalExato::de(l.total), l.quantidade, 4,
                                        RegraArredondamento::ABNT)
                       .paraDinheiro();
    } else if (l.vlunit > Dinheiro()) {
        unitario = l.vlunit;
    } else if (precoVenda > Dinheiro()) {
        unitario = ArredondaMoeda(precoVenda);
    } else {
        caixas::Erro(QStringLiteral("O produto ") + entreAspas(itens.buffer().Produto) +
                     QStringLiteral(" não será incluído pois está sem preço de venda."));
        itens.cancela();
        return false;
    }
    m_regras.alteraValorUnitario(unitario);
    return true;
}

bool CarregaOrcamento::aceitaCusto(const QString& produto) {
    ItensVenda& itens = m_venda.itens;
    const ItemVenda& b = itens.buffer();
    // A line with no recorded cost, or priced above its cost, passes. Otherwise a user below level
    // 2 is only told and the line is dropped, while level 2 or more may choose to keep it.
    if (b.Custo <= Dinheiro() || b.ValorUnitario > b.Custo) return true;
    bool fica = false;
    if (m_direitos.nivel < 2)
        caixas::Informacao(QStringLiteral("O produto ") + entreAspas(produto) +
                           QStringLiteral(" não pode ser vendido por um preço inferior ao preço "
                                          "de custo."));
    else
        fica = caixas::PerguntaAviso(QStringLiteral("ATENÇÃO! O produto ") + entreAspas(produto) +
                                     QStringLiteral(" está sendo vendido por um valor menor ou "
                                                    "igual ao preço de custo. Deseja continuar?"));
    if (!fica) itens.cancela();
    return fica;
}

void CarregaOrcamento::ajustaDescontoMaximo(const QString& produto) {
    const ItemVenda& b = m_venda.itens.buffer();
    // Skipped when no maximum is set or the line sells at or above its original price.
    if (m_direitos.DescMax <= 0 || b.ValorOriginal <= b.ValorUnitario) return;
    // Exact: (original - unit) * 100 against max * original, with no division.
    const DecimalExato original = DecimalExato::de(b.ValorOriginal);
    const DecimalExato diferenca = original - DecimalExato::de(b.ValorUnitario);
    const auto maximo = DecimalExato::deTexto(QString::number(m_direitos.DescMax, 'f', 4));
    // An unparsable maximum skips the check. With original 10.00, unit 8.00 and maximum 15: 200
    // exceeds 150, so the unit price goes back to the original.
    if (!maximo || diferenca * DecimalExato::inteiro(100) <= *maximo * original) return;
    caixas::Erro(QStringLiteral("O desconto máximo permitido foi ultrapassado na venda do "
                                "produto ") +
                 entreAspas(produto) + QStringLiteral(", o preço de venda foi ajustado."));
    m_regras.alteraValorUnitario(b.ValorOriginal);
}

bool ControladorVenda::LerOrcamento(bool Inicializacao) {
    const auto resposta = interacao().pedeTexto(
        {QStringLiteral("Ler orçamento"), QStringLiteral("Informe o número do orçamento"), {}});
    // An empty or cancelled answer ends quietly, while text with no digits is reported as invalid.
    if (!resposta || resposta->trimmed().isEmpty()) return false;
    const std::optional<int> numero = NumeroOrcamento(*resposta);
    if (!numero) {
        caixas::Erro(QStringLiteral("Número de orçamento inválido."));
        return false;
    }
    VerificaClientDataSet();
    CarregaOrcamento carga(m_banco, m_venda, m_regras, m_config, m_direitos);
    const DesfechoOrcamento d = carga.carrega(*numero);
    if (!d.localizado) {
        caixas::Informacao(QStringLiteral("Orçamento não localizado."));
        return false;
    }
    m_tela.selecionaVendedor(m_venda.LkVendedorOrcamento);
    AtualizaStatusBar();
    // A quote whose lines were all refused has its observation cleared, does not move focus to
    // payment and is not recorded as the quote read.
    if (d.linhas == 0) {
        caixas::Informacao(QStringLiteral("Este orçamento não contém produtos cadastrados."));
        m_venda.txtOBS.clear();
    } else {
        m_tela.focarPagamento(false);
        m_venda.NumOrcamentoLido = *numero;
        if (!Inicializacao) GravaLog(QStringLiteral("Leu orçamento ") + QString::number(*numero));
    }
    AtualizaTotal();
    // True only when at least one line was posted.
    return d.linhas > 0;
}

}  // namespace emissor
