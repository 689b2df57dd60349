// The window's keys and its options menu.
#include "config/AcessoConfiguracoes.h"
#include "frame/GravaLog.h"
#include "frame/Interacao.h"
#include "sale/CaixasVenda.h"
#include "sale/CancelamentoCartaoVenda.h"
#include "sale/ClientesVenda.h"
#include "sale/ControladorVenda.h"
#include "sale/Desconto.h"
#include "sale/FormatoVenda.h"
#include "sale/InteracaoVenda.h"

namespace emissor {

void ControladorVenda::VendaPorValor() {
    const QString titulo = QStringLiteral("Venda por valor");
    const auto resposta = interacao().pedeTexto({titulo, QStringLiteral("Informe o valor"), {}});
    // Cancel or empty text ends silently.
    if (!resposta || resposta->trimmed().isEmpty()) return;
    std::optional<DecimalExato> valor = LeNumero(*resposta);
    // An unreadable value becomes zero and is then refused by the next check.
    if (!valor) caixas::Informacao(QStringLiteral("Valor inválido!"));
    const Dinheiro quantia = valor ? valor->paraDinheiro() : Dinheiro();
    if (quantia <= Dinheiro()) {
        caixas::Informacao(QStringLiteral("O valor deve ser maior ou igual a zero."));
        return;
    }
    const auto codigo =
        interacao().pedeTexto({titulo, QStringLiteral("Informe o código do produto"), {}});
    if (!codigo || codigo->trimmed().isEmpty()) return;
    // Exactly one product must match the code; none or several stop with a message.
    const QList<ProdutoVenda> achados = m_produtos.porCodigo(*codigo);
    if (achados.isEmpty()) {
        caixas::Informacao(QStringLiteral("Não foi encontrado nenhum produto com este código."));
        return;
    }
    if (achados.size() > 1) {
        caixas::Informacao(
            QStringLiteral("Foram encontrados %1 produtos com este código.").arg(achados.size()));
        return;
    }
    const ProdutoVenda& p = achados.first();
    // The quantity is the amount divided by the price, so a product without a positive price
    // cannot be sold by value.
    if (p.precoVenda <= Dinheiro()) {
        caixas::Informacao(QStringLiteral("O produto \"") + p.produto +
                           QStringLiteral("\" está sem preço de venda."));
        return;
    }
    if (!caixas::Pergunta(QStringLiteral("Produto: ") + p.produto +
                          QStringLiteral("\r\rConfirma?")))
        return;
    // If a line is already being edited it is reused, since novaLinha opens nothing then.
    novaLinha(true);
    ItemVenda& l = itens().buffer();
    // The flag is true only while the fields below are written directly, and cleared before the
    // buffer change is announced.
    m_venda.AjustandoValores = true;
    // Divides to 12 places with ABNT rounding, then rounds to 2. Example: 10,00 at 3,00 gives
    // 3,333333333333, kept as 3,33, while the total stays the 10,00 typed.
    l.Quantidade =
        Arredonda(DecimalExato::divide(DecimalExato::de(quantia), DecimalExato::de(p.precoVenda),
                                       12, RegraArredondamento::ABNT),
                  2);
    l.Custo = p.precoCusto;
    l.ValorOriginal = l.ValorUnitario = p.precoVenda;
    l.ValorTotal = quantia;
    l.LkEst1 = p.controle;
    l.Produto = p.produto.left(kTamanhoProduto);
    l.QuantidadeAtual = p.quantidade;
    m_venda.AjustandoValores = false;
    itens().avisaBuffer();
    // A new line opens only when the post succeeded.
    if (m_regras.grava().gravada) novaLinha(false);
    AtualizaTotal();
}

void ControladorVenda::PromptProduto() {
    const auto texto =
        interacao().pedeTexto({QStringLiteral("Localizar produto"),
                               QStringLiteral("Informe o código ou descrição do produto"),
                               {}});
    if (!texto || texto->trimmed().isEmpty()) return;
    const QList<ProdutoVenda> achados = m_produtos.porCodigoOuTrecho(texto->trimmed());
    std::optional<ProdutoVenda> p;
    // A single match is taken directly; none or several open the search dialog with the same text.
    if (achados.size() == 1) {
        p = achados.first();
    } else if (const auto escolha = interacaoVenda().PesquisaProduto(texto->trimmed())) {
        p = m_produtos.porControle(escolha->toInt());
    }
    if (!p) return;
    if (!caixas::Pergunta(QStringLiteral("Produto: ") + p->produto +
                          QStringLiteral("\r\rPreço para venda: ") + FormataMoeda(p->precoVenda) +
                          QStringLiteral("\r\rO consumidor vai comprar este produto?")))
        return;
    gravaProdutoEscolhido(*p);
}

void ControladorVenda::gravaProdutoEscolhido(const ProdutoVenda& p) {
    // Writes into the open line if there is one, keeping a unit price and a positive quantity
    // already typed there.
    novaLinha(true);
    ItemVenda& l = itens().buffer();
    l.LkEst1 = p.controle;
    l.Produto = p.produto.left(kTamanhoProduto);
    l.QuantidadeAtual = p.quantidade;
    if (l.ValorUnitario == Dinheiro()) l.ValorUnitario = ArredondaMoeda(p.precoVenda);
    l.Custo = p.precoCusto;
    l.ValorOriginal = ArredondaMoeda(p.precoVenda);
    // A quantity that is not positive becomes 1; the total is unit times quantity, e.g. 2 × 4,50 =
    // 9,00.
    if (l.Quantidade.sinal() <= 0) l.Quantidade = DecimalExato::inteiro(1);
    l.ValorTotal = Multiplica(l.ValorUnitario, l.Quantidade);
    itens().avisaBuffer();
    const bool gravada = m_regras.grava().gravada;
    // Focus returns to column 0 whether or not the post succeeded.
    m_tela.selecionaColuna(0);
    if (gravada) novaLinha(false);
    AtualizaTotal();
}

void ControladorVenda::Opcoes() {
    PedidoSelOpcao pedido;
    pedido.tituloJanela = QStringLiteral("O que deseja fazer?");
    pedido.opcoes = {QStringLiteral("&Ler orçamento"),
                     QStringLiteral("Atribuir &cliente cadastrado para esta venda"),
                     QStringLiteral("&Apagar todos os itens desta venda"),
                     QStringLiteral("&Troca"),
                     QStringLiteral("Dar &desconto no valor total da venda"),
                     QStringLiteral("Ca&ncelar transação de cartão"),
                     QStringLiteral("&Reimprimir comprovante de cartão")};
    pedido.largura = 300;
    pedido.altura = 310;
    // The returned index follows the order of the options list; any index outside 0 to 6 does
    // nothing.
    switch (interacao().escolheSelOpcao(pedido)) {
        case 0:
            LerOrcamento();
            break;
        case 1:
            AtribuirCliente();
            break;
        case 2:
            limpaVenda();
            break;
        case 3:
            Troca();
            break;
        case 4:
            // The discount option needs the price-change right; DarDesconto checks it again when
            // reached by its own key.
            if (m_direitos.PVAltPreco)
                DarDesconto();
            else
                caixas::Informacao(QStringLiteral("Você não tem acesso a esta opção do sistema."));
            break;
        case 5:
            CancelarTransacaoCartao();
            break;
        case 6:
            ReimprimeComprovanteCartao(m_finalizacao);
            break;
        default:
            break;
    }
}

void ControladorVenda::CancelarTransacaoCartao() {
    CancelaTransacaoCartao(m_banco, m_finalizacao, m_direitos);
}

void ControladorVenda::limpaVenda() {
    // Clearing every line needs both the item and the sale cancel rights.
    if (!m_direitos.PVCancItem || !m_direitos.PVCancVenda) {
        caixas::Aviso(QStringLiteral("Você não tem acesso a esta opção do sistema."));
        return;
    }
    // An open line is posted or dropped first, so the count includes it.
    VerificaClientDataSet();
    if (itens().quantidade() == 0) {
        caixas::Informacao(QStringLiteral("Não existem itens para apagar."));
        return;
    }
    itens().limpa();
    AtualizaTotal();
    caixas::Informacao(QStringLiteral("Todos os itens foram apagados."));
    novaLinha(false);
}

void ControladorVenda::DarDesconto() {
    if (!m_direitos.PVAltPreco) {
        caixas::Erro(QStringLiteral("Você não pode dar desconto na venda."));
        return;
    }
    if (m_venda.TotalVenda() <= Dinheiro()) {
        caixas::Erro(
            QStringLiteral("Não é possível dar desconto pois não foi vendido nenhum "
                           "produto com valor maior que zero."));
        return;
    }
    // An earlier discount must be discarded before a new one; declining returns without focusing
    // the payment.
    if (m_venda.TotalDescontoItens() > Dinheiro()) {
        if (!caixas::Pergunta(QStringLiteral("Já foi dado desconto de ") +
                              FormataMoeda(m_venda.TotalDescontoItens()) +
                              QStringLiteral(" nesta venda.\r\rDeseja descartar este desconto, "
                                             "voltando ao valor original, para que seja possível "
                                             "dar um novo desconto?")))
            return;
        VerificaClientDataSet();
        DescartaDesconto(m_venda, m_regras);
        AtualizaTotal();
    }
    // The dialog gets the current total, the last discount kind, the store's maximum and the
    // user's maximum.
    const PedidoDesconto pedido{m_venda.TotalVenda(), TipoDesconto(m_config.TipoDesconto),
                                m_config.PercDescontoLoja, m_direitos.DescMax};
    if (const auto r = interacaoVenda().PedeDesconto(pedido)) {
        // The chosen kind is stored for next time; a failed write is only logged and the in-memory
        // value is updated anyway.
        if (!gravaInteiro(ChaveConfig::Veldar_Venda_TipoDesconto, int(r->tipo)))
            GravaLog(QStringLiteral("ERRO: não foi possível gravar o tipo de desconto"));
        m_config.TipoDesconto = int(r->tipo);
        // VerificaClientDataSet posts or drops a new open line, so whether one was open is noted
        // first and a fresh line reopened after the discount.
        const bool pendente = itens().estado() == EstadoLinha::Inserindo;
        VerificaClientDataSet();
        AplicaDesconto(m_venda, m_regras, r->percentual);
        if (pendente) novaLinha(false);
        AtualizaTotal();
    }
    // The payment gets the focus whether or not a discount was given.
    m_tela.focarPagamento(false);
}

void ControladorVenda::Balanca() {
    const Resultado<DecimalExato> peso = interacaoVenda().LePesoBalanca();
    // A failed reading shows its error; a weight not above zero is shown with 4 decimals and a
    // comma separator.
    if (!peso) {
        caixas::Erro(peso.erro());
        return;
    }
    if (peso->sinal() <= 0) {
        caixas::Erro(QStringLiteral("Peso retornado pela balança: ") +
                     peso->paraTexto(4).replace(QLatin1Char('.'), QLatin1Char(',')));
        return;
    }
    // The weight becomes the quantity of a new or already open line, and the focus moves to the
    // product column for the code.
    novaLinha(false);
    m_regras.alteraQuantidade(*peso);
    m_tela.selecionaColuna(ItensVenda::colProduto);
}

void ControladorVenda::Ajuda() {
    caixas::Informacao(
        QStringLiteral("Desconto: Ctrl + D\r\rLer orçamento: Ctrl + L\r\rAtribuir cliente na "
                       "venda: Ctrl + I\r\rLer peso da balança: Ctrl + B\r\rPesquisar produto: F3 "
                       "ou Ctrl + P\r\rTroca: F6\r\rFinalizar: F12"),
        QStringLiteral("Teclas de atalho"));
}

bool ControladorVenda::PodeFechar() {
    // An empty sale closes without asking; otherwise the user confirms with the cancel right, or a
    // supervisor must authorize it.
    if (itens().quantidade() == 0) return true;
    if (m_direitos.PVCancVenda) return caixas::Pergunta(QStringLiteral("Deseja cancelar a venda?"));
    if (!caixas::PerguntaAviso(QStringLiteral("Você não pode cancelar uma venda.\r\rDeseja que "
                                              "outro usuário autorize este cancelamento?")))
        return false;
    if (interacaoVenda().AutorizaSupervisor(AutorizacaoVenda::CancelarVenda)) return true;
    caixas::Erro(QStringLiteral("O cancelamento da venda não foi autorizado."));
    return false;
}

}  // namespace emissor
