/*
 * Applies the rules of a sale line on the buffer of ItensVenda. The change methods recompute the
 * total from quantity and unit value, or the unit value from a typed total. grava runs the
 * validations in a fixed order, stops at the first refusal and otherwise posts. A refusal may show
 * a message, cancel the edit, delete a posted line or append an empty one, and DesfechoGravacao
 * tells the window where to go next. While AjustandoValores is set, totals are not recomputed;
 * while m_lote is set, refusals never delete or append.
 */
#include "sale/RegrasLinha.h"

#include "sale/CaixasVenda.h"
#include "sale/FormatoVenda.h"
#include "sale/InteracaoVenda.h"

namespace emissor {

RegrasLinha::RegrasLinha(Venda& venda, const ConfigVenda& config, const DireitosVenda& direitos,
                         LocalizaProduto& produtos)
    : m_venda(venda),
      m_itens(venda.itens),
      m_config(config),
      m_direitos(direitos),
      m_produtos(produtos) {}

void RegrasLinha::alteraQuantidade(DecimalExato quantidade) {
    ItemVenda& l = m_itens.buffer();
    l.Quantidade = Quantidade3(quantidade);
    // While the sale is adjusting values, the total is left as it was written.
    if (!m_venda.AjustandoValores) l.ValorTotal = Multiplica(l.ValorUnitario, l.Quantidade);
    m_itens.avisaBuffer();
}

void RegrasLinha::alteraValorUnitario(Dinheiro valor) {
    ItemVenda& l = m_itens.buffer();
    l.ValorUnitario = valor;
    if (!m_venda.AjustandoValores) l.ValorTotal = Multiplica(l.ValorUnitario, l.Quantidade);
    m_itens.avisaBuffer();
}

void RegrasLinha::alteraValorTotal(Dinheiro valor, bool controlesHabilitados) {
    ItemVenda& l = m_itens.buffer();
    l.ValorTotal = valor;
    // The typed total is announced first, so the grid shows it even when no unit value is derived
    // from it below.
    m_itens.avisaBuffer();
    // Without a quantity there is no unit value to work out; the validation refuses the line.
    if (m_venda.AjustandoValores || !controlesHabilitados ||
        m_itens.somenteLeitura(ItensVenda::colValorTotal) || l.Quantidade.sinal() <= 0)
        return;
    // With kCasasMoeda at 2, a total of 10.00 over a quantity of 3 divides to 3.333333333333 and
    // rounds to 3.33. The total then becomes 9.99, which differs from the typed 10.00 and raises
    // the warning below.
    const DecimalExato unitario = Arredonda(
        DecimalExato::divide(DecimalExato::de(valor), l.Quantidade, 12, RegraArredondamento::ABNT),
        kCasasMoeda);
    l.ValorUnitario = unitario.paraDinheiro();
    l.ValorTotal = Arredonda(unitario * l.Quantidade, kCasasMoeda).paraDinheiro();
    m_itens.avisaBuffer();
    if (l.ValorTotal != valor)
        caixas::Aviso(QStringLiteral("O valor foi alterado devido ao número de casas decimais."));
}

void RegrasLinha::preenche(const ProdutoVenda& p) {
    ItemVenda& l = m_itens.buffer();
    l.LkEst1 = p.controle;
    l.Produto = p.produto.left(kTamanhoProduto);
    l.Custo = p.precoCusto;
    // ValorOriginal keeps the catalogue price, which the zero-price and maximum-discount checks
    // compare against.
    l.ValorOriginal = ArredondaMoeda(p.precoVenda);
    l.QuantidadeAtual = p.quantidade;
    alteraValorUnitario(ArredondaMoeda(p.precoVenda));
}

bool RegrasLinha::PesquisaProduto(const QString& texto) {
    // The dialog answers the chosen product's controle as text. A cancel or a non-numeric answer
    // gives 0, and then nothing is filled.
    const std::optional<QString> escolha = interacaoVenda().PesquisaProduto(texto.trimmed());
    const int controle = escolha ? escolha->toInt() : 0;
    if (controle < 1) return false;
    const std::optional<ProdutoVenda> p = m_produtos.porControle(controle);
    if (!p) return false;
    preenche(*p);
    ItemVenda& l = m_itens.buffer();
    // preenche copied the cost as stored; here it is rounded to currency before validaCusto
    // compares against it.
    l.Custo = ArredondaMoeda(p->precoCusto);
    if (m_config.ControleValidade) {
        const MelhorValidade v = m_produtos.PegaMelhorValidade(controle);
        l.Validade = v.data;
        l.ValUnica = v.unica;
    }
    return true;
}

DesfechoGravacao RegrasLinha::grava(const ContextoGravacao& c) {
    DesfechoGravacao d;
    // With nothing being edited or inserted, the outcome is "not posted" with no action.
    if (!m_itens.editando()) return d;
    // While a quotation is loading, every validation and the validity prompt are skipped.
    if (!m_venda.CarregandoOrcamento) {
        // The || stops at the first refusal. The product must be settled before prices are
        // checked, and the stock check, which may call a supervisor, comes last.
        if (validaProduto(d, c) == Passo::Recusa || validaPrecos(d) == Passo::Recusa ||
            validaCusto() == Passo::Recusa || validaDescontoMaximo() == Passo::Recusa ||
            validaEstoque() == Passo::Recusa)
            return d;
        pedeValidade();
    }
    m_itens.grava();
    d.gravada = true;
    return d;
}

RegrasLinha::Passo RegrasLinha::validaProduto(DesfechoGravacao& d, const ContextoGravacao& c) {
    ItemVenda& l = m_itens.buffer();
    // This is an empty line left in a sale that already has lines. The edit is dropped, and where
    // the focus was decides where the window goes; for example, the down arrow moves it to
    // payment.
    if (m_itens.quantidade() > 0 && l.LkEst1 <= 0 && !m_lote) {
        m_itens.cancela();
        if (c.focoSair)
            d.acao = AcaoTela::Fechar;
        else if (c.focoOpcoes)
            d.acao = AcaoTela::PressionarOpcoes;
        else if (c.setaAbaixo)
            d.acao = AcaoTela::FocarPagamento;
        return Passo::Recusa;
    }
    if (l.Quantidade.sinal() <= 0) {
        caixas::Informacao(QStringLiteral("A quantidade deve ser maior que zero."));
        return Passo::Recusa;
    }
    if (l.Produto.trimmed().isEmpty()) {
        caixas::Informacao(
            QStringLiteral("Digite o produto ou código para venda, ou então faça a leitura do "
                           "código de barras."));
        d.acao = AcaoTela::SelecionarProduto;
        return Passo::Recusa;
    }
    // Text typed without a product is searched, and the line goes on only when the dialog filled
    // it.
    if (l.LkEst1 <= 0 && !PesquisaProduto(l.Produto)) {
        d.acao = AcaoTela::SelecionarProduto;
        return Passo::Recusa;
    }
    return Passo::Segue;
}

RegrasLinha::Passo RegrasLinha::validaPrecos(DesfechoGravacao& d) {
    const ItemVenda& l = m_itens.buffer();
    // A catalogue price of zero refuses the product whatever the user's rights.
    if (l.ValorOriginal <= Dinheiro()) {
        caixas::Erro(QStringLiteral(
            "Este produto está com o preço de venda zerado, portanto não pode ser vendido. Para "
            "vender este produto, altere o preço de venda acessando a tela de cadastro de "
            "produtos do software KOVA."));
        descarta(Anexa::SeRestam);
        return Passo::Recusa;
    }
    // A zero unit value passes only when the configuration allows it. Otherwise, a user who may
    // change prices is sent back to the unit value, and any other user loses the line.
    if (l.ValorUnitario > Dinheiro() || m_config.PermitirValorZero) return Passo::Segue;
    if (m_direitos.PVAltPreco) {
        caixas::Erro(QStringLiteral("O valor unitário deve ser maior que zero."));
        d.acao = AcaoTela::SelecionarValorUnitario;
    } else {
        caixas::Erro(QStringLiteral(
            "Este produto está com o preço de venda zerado, portanto não pode ser vendido."));
        descarta(Anexa::SeRestam);
    }
    return Passo::Recusa;
}

RegrasLinha::Passo RegrasLinha::validaCusto() {
    const ItemVenda& l = m_itens.buffer();
    // The check passes when no cost is recorded or the sale is above cost. Level 2 and above may
    // confirm; otherwise the line is dropped without appending a new one.
    if (l.Custo <= Dinheiro() || l.ValorUnitario > l.Custo) return Passo::Segue;
    if (m_direitos.nivel >= 2) {
        if (caixas::PerguntaAviso(QStringLiteral(
                "ATENÇÃO! Este produto está sendo vendido por um valor menor ou igual ao preço de "
                "custo. Deseja continuar?")))
            return Passo::Segue;
    } else {
        caixas::Erro(QStringLiteral(
            "Este produto não pode ser vendido por um preço igual ou inferior ao preço de custo."));
    }
    descarta(Anexa::Nao);
    return Passo::Recusa;
}

RegrasLinha::Passo RegrasLinha::validaDescontoMaximo() {
    ItemVenda& l = m_itens.buffer();
    // A discount over the sale was held to the same limits as a whole; its lines differ from
    // the percentage only by their rounding to cents.
    if (m_lote || m_direitos.DescMax <= 0 || l.ValorOriginal <= l.ValorUnitario)
        return Passo::Segue;
    // Exact: (original - unit) * 100 against max * original, with no division.
    const DecimalExato original = DecimalExato::de(l.ValorOriginal);
    const DecimalExato diferenca = original - DecimalExato::de(l.ValorUnitario);
    // The limit becomes an exact decimal through its four-decimal text; if that conversion fails,
    // the line is let through.
    const auto maximo = DecimalExato::deTexto(QString::number(m_direitos.DescMax, 'f', 4));
    // Example: original 20.00, unit 18.00 and DescMax 5 give 2.00 × 100 = 200 against 5 × 20.00 =
    // 100, so the line is refused.
    if (!maximo || diferenca * DecimalExato::inteiro(100) <= *maximo * original)
        return Passo::Segue;
    caixas::Erro(QStringLiteral("O desconto máximo permitido foi ultrapassado."));
    // The unit value goes back to the catalogue price, which brings the line within the limit.
    alteraValorUnitario(l.ValorOriginal);
    return Passo::Recusa;
}

RegrasLinha::Passo RegrasLinha::validaEstoque() {
    const ItemVenda& l = m_itens.buffer();
    // The check passes when negative stock needs no question or enough stock remains. A stock of 5
    // selling 5 leaves 0 and passes; selling 6 asks.
    if (m_config.NCEstNeg || (l.QuantidadeAtual - l.Quantidade).sinal() >= 0) return Passo::Segue;
    const QString texto = QStringLiteral("O estoque do produto\r\r\"") + l.Produto.trimmed() +
                          QStringLiteral(
                              "\"\r\restá ou ficará negativo.\r\rDeseja vender este "
                              "produto assim mesmo?");
    if (!caixas::PerguntaAviso(texto)) {
        descarta(Anexa::Sempre);
        return Passo::Recusa;
    }
    // Once the user accepts, a supervisor is needed only when the configuration demands
    // authorization and the user is below level 2.
    if (!m_config.PedAutorizaNeg || m_direitos.nivel >= 2) return Passo::Segue;
    if (interacaoVenda().AutorizaSupervisor(AutorizacaoVenda::EstoqueNegativo)) return Passo::Segue;
    caixas::Erro(QStringLiteral(
        "O nível de acesso do usuário não permite autorizar a saída de produtos com estoque "
        "negativo. Somente usuários com senha de nível 2 ou 3 podem autorizar."));
    m_itens.cancela();
    // Unlike descarta, a posted line is kept here; only the edit is cancelled before an empty line
    // is appended.
    if (!m_lote && !m_itens.editando()) m_itens.anexa();
    return Passo::Recusa;
}

void RegrasLinha::pedeValidade() {
    ItemVenda& l = m_itens.buffer();
    // A product with a single validity already got its date from PegaMelhorValidade during the
    // search, so no prompt is shown.
    if (!m_config.ControleValidade || l.ValUnica) return;
    PedidoData p{
        QStringLiteral("Validade"),
        QStringLiteral("Forneça a validade do produto \"") + l.Produto + QLatin1Char('"'),
        l.Validade.isValid() ? l.Validade.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
        false};
    const std::optional<QString> data = interacaoVenda().PedeData(p);
    // A cancelled prompt keeps the earlier date.
    if (data) l.Validade = QDate::fromString(*data, QStringLiteral("dd/MM/yyyy"));
}

void RegrasLinha::descarta(Anexa anexa) {
    // The state and the row are read before cancela, because cancela ends the edit.
    const bool inserindo = m_itens.estado() == EstadoLinha::Inserindo;
    const int linha = m_itens.atual();
    m_itens.cancela();
    if (m_lote) return;
    // Only a posted line exists to delete; a line being inserted disappears with the cancel.
    if (!inserindo) m_itens.apaga(linha);
    const bool anexar =
        anexa == Anexa::Sempre || (anexa == Anexa::SeRestam && m_itens.quantidade() > 0);
    if (anexar && !m_itens.editando()) m_itens.anexa();
}

bool RegrasLinha::apaga(bool controlesHabilitados) {
    // Refused while a line is being edited, or when the current row is not a posted line.
    if (m_itens.editando() || m_itens.atual() < 0 || m_itens.atual() >= m_itens.quantidade())
        return false;
    // Passing controlesHabilitados as false skips the rights check and the supervisor request.
    if (controlesHabilitados && !m_direitos.PVCancItem) {
        if (!caixas::PerguntaAviso(QStringLiteral("Você não pode cancelar um item da venda.\r\r"
                                                  "Deseja que outro usuário autorize este "
                                                  "cancelamento?")))
            return false;
        if (!interacaoVenda().AutorizaSupervisor(AutorizacaoVenda::CancelarItemVenda)) {
            caixas::Erro(QStringLiteral("Não foi autorizado o cancelamento do ítem da venda."));
            return false;
        }
    }
    m_itens.apaga(m_itens.atual());
    return true;
}

}  // namespace emissor
