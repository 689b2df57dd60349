/*
 * Drives the sale grid without the widget: the window forwards Enter, Delete, Esc and the arrow
 * keys, and the controller edits the line buffer of the sale's items, lets RegrasLinha apply
 * quantity and price rules and post the line, then tells the window through TelaVenda which column
 * or control gets the focus. Ativar must run before the grid is used, because it stores the
 * settings and rights that the rules hold by reference and reads the finish settings. Inicializar
 * then starts each sale, either with a loaded quote or with one empty line. Totals and the status
 * bar are refreshed after lines are posted or deleted.
 */
#include "sale/ControladorVenda.h"

#include "frame/GravaLog.h"
#include "sale/CaixasVenda.h"
#include "sale/FormatoVenda.h"
#include "sale/InteracaoVenda.h"

#include <QRegularExpression>

namespace emissor {

// The rules take references to m_venda, m_config, m_direitos and m_produtos, all declared before
// m_regras, so they exist first; later assignments in Ativar are seen by the rules.
ControladorVenda::ControladorVenda(BancoDados& banco, TelaVenda& tela)
    : m_banco(banco),
      m_tela(tela),
      m_produtos(banco),
      m_regras(m_venda, m_config, m_direitos, m_produtos) {}

void ControladorVenda::Ativar(const ConfigVenda& config, const DireitosVenda& direitos) {
    m_config = config;
    m_direitos = direitos;
    // With ChkQuantidade each new line starts at quantity 1; otherwise it starts with an empty
    // decimal.
    itens().defineQuantidadeInicial(config.ChkQuantidade ? DecimalExato::inteiro(1)
                                                         : DecimalExato());
    // Without the price-change right both money columns are read-only, so editaCelula accepts text
    // there but changes nothing.
    itens().defineSomenteLeitura(ItensVenda::colValorUnitario, !direitos.PVAltPreco);
    itens().defineSomenteLeitura(ItensVenda::colValorTotal, !direitos.PVAltPreco);
    m_finalizacao = LeConfigFinalizacao(m_banco, config);
    Inicializar();
}

void ControladorVenda::Inicializar() {
    GravaLog(QStringLiteral("Inicializando"));
    m_venda.reinicia();
    m_tela.mostraTotal(FormataMoeda(Dinheiro()));
    // When a quote loads, the method returns without appending an empty line or refreshing the
    // total.
    if (m_config.PedirNumOrca) {
        GravaLog(QStringLiteral("Solicitando número do orçamento na inicialização da venda"));
        if (LerOrcamento(true)) {
            GravaLog(QStringLiteral("Leu orçamento ") + QString::number(m_venda.NumOrcamentoLido));
            return;
        }
    }
    GravaLog(QStringLiteral("Não leu orçamento"));
    m_tela.selecionaColuna(0);
    GravaLog(QStringLiteral("Append no ClientDataSet"));
    novaLinha(false);
    AtualizaTotal();
}

void ControladorVenda::novaLinha(bool inserir) {
    // A line already open is kept, so repeated calls never open a second one.
    if (itens().editando()) return;
    inserir ? itens().insere() : itens().anexa();
    // While a quote is loading the focus is left where it is; otherwise a preset quantity sends
    // the focus to column 1.
    if (m_config.ChkQuantidade && !m_venda.CarregandoOrcamento) m_tela.selecionaColuna(1);
}

// Totals follow each post and delete (ItensVenda); only lines left unresolved by a loaded
// order need a walk, and they are dropped.
void ControladorVenda::AtualizaTotal() {
    // Skipped during a quote load so that lines not yet resolved are not deleted before loading
    // finishes.
    if (m_venda.CarregandoOrcamento) return;
    // Walks from the last line back so a deletion does not shift lines not yet visited, and stops
    // once no unresolved line is left. A line being edited is never deleted.
    for (int i = itens().quantidade() - 1; itens().naoResolvidas() > 0 && i >= 0; --i)
        if (itens().linha(i).LkEst1 <= 0 && !itens().editando()) itens().apaga(i);
    m_tela.mostraTotal(FormataMoeda(m_venda.TotalVenda()));
    AtualizaStatusBar();
}

void ControladorVenda::AtualizaStatusBar() {
    QString p0;
    if (itens().quantidade() > 0) p0 = QStringLiteral("Nº de ítens: %1").arg(itens().quantidade());
    // The trade credit joins panel 0 only when positive, with " - " between it and the item count.
    if (m_venda.CreditoTroca > Dinheiro()) {
        if (!p0.isEmpty()) p0 += QStringLiteral(" - ");
        p0 += QStringLiteral("Crédito de troca: ") + FormataMoeda(m_venda.CreditoTroca);
    }
    const QString p1 =
        m_venda.TotalDescontoItens() > Dinheiro()
            ? QStringLiteral("Desconto total: ") + FormataMoeda(m_venda.TotalDescontoItens())
            : QString();
    const QString cliente = m_venda.NomeClienteVenda.isEmpty()
                                ? QString()
                                : QStringLiteral("Cliente: ") + m_venda.NomeClienteVenda;
    m_tela.mostraStatus(p0, p1, cliente);
}

void ControladorVenda::EnterNaGrade(int coluna, const std::optional<QString>& editor,
                                    const ContextoGravacao& contexto) {
    // The first Enter on a posted line only opens it for editing.
    if (!itens().editando()) {
        itens().edita();
        return;
    }
    const QString texto =
        editor.value_or(ItensVenda::textoCelula(itens().buffer(), coluna)).trimmed();
    switch (coluna) {
        case ItensVenda::colQuantidade:
            if (!texto.isEmpty()) {
                if (editaCelula(coluna, texto)) m_tela.selecionaColuna(1);
            } else if (itens().quantidade() > 0) {
                m_tela.focarPagamento(false);
            } else {
                caixas::Informacao(QStringLiteral("Digite a quantidade."));
            }
            return;
        case ItensVenda::colProduto:
            enterProduto(texto, contexto);
            return;
        default:
            if (editaCelula(coluna, texto)) avanca(coluna, contexto);
    }
}

void ControladorVenda::enterProduto(const QString& digitado, const ContextoGravacao& contexto) {
    QString texto = digitado;
    ItemVenda& l = itens().buffer();
    // An empty product on a blank line with preset quantity drops that line and goes to the
    // payment, so Enter twice ends the item entry.
    if (m_config.ChkQuantidade && texto.isEmpty() && l.LkEst1 <= 0) {
        itens().cancela();
        m_tela.focarPagamento(false);
        return;
    }
    // "3*789..." sells three of the code after the asterisk.
    static const QRegularExpression vezes(QStringLiteral(R"(^(\d+(?:[.,]\d{1,3})?)\s*\*\s*(.+)$)"));
    // Example: "2,5 * 123" takes "2,5" as the quantity and "123" as the code; an unreadable number
    // sets an empty decimal.
    if (const auto m = vezes.match(texto); m.hasMatch()) {
        m_regras.alteraQuantidade(LeNumero(m.captured(1)).value_or(DecimalExato()));
        texto = m.captured(2).trimmed();
    }
    // Changing the text unlinks the product so it is resolved again; the text is cut to
    // kTamanhoProduto.
    if (l.Produto.trimmed() != texto) {
        l.LkEst1 = 0;
        l.Produto = texto.left(kTamanhoProduto);
        itens().avisaBuffer();
    }
    // No lookup when the quantity is not positive, the product is already resolved or the text is
    // empty; avanca posts or moves on as it is.
    if (l.Quantidade.sinal() <= 0 || l.LkEst1 > 0 || texto.isEmpty()) {
        avanca(ItensVenda::colProduto, contexto);
        return;
    }
    // A resolved product may carry its own quantity, which replaces the typed one.
    const ResolucaoProduto r = m_produtos.resolve(texto, m_config);
    if (r.tipo == ResolucaoProduto::Produto) {
        m_regras.preenche(r.produto);
        if (r.quantidade) m_regras.alteraQuantidade(*r.quantidade);
    } else if (r.tipo == ResolucaoProduto::ErroEtiqueta) {
        m_regras.preenche(r.produto);
        caixas::Erro(r.erro);
        return;
    } else if (!m_regras.PesquisaProduto(texto)) {
        m_tela.selecionaColuna(ItensVenda::colProduto);
        return;
    }
    avanca(ItensVenda::colProduto, contexto);
}

bool ControladorVenda::editaCelula(int coluna, const QString& texto) {
    if (coluna == ItensVenda::colProduto) {
        itens().buffer().Produto = texto.left(kTamanhoProduto);
        itens().avisaBuffer();
        return true;
    }
    // Read-only columns report success without a change, so avanca still moves on.
    if (itens().somenteLeitura(coluna)) return true;
    const std::optional<DecimalExato> n = LeNumero(texto);
    if (!n) {
        caixas::Informacao(QStringLiteral("Valor inválido!"));
        return false;
    }
    // Money columns convert the decimal to money before the rules apply it.
    if (coluna == ItensVenda::colQuantidade)
        m_regras.alteraQuantidade(*n);
    else if (coluna == ItensVenda::colValorUnitario)
        m_regras.alteraValorUnitario(n->paraDinheiro());
    else
        m_regras.alteraValorTotal(n->paraDinheiro());
    return true;
}

void ControladorVenda::avanca(int coluna, const ContextoGravacao& contexto) {
    // With FocarValorUnitario and price rights, Enter in a column below 3 moves to the next column
    // when it is editable, instead of posting. Example: Enter on column 2 goes to column 3.
    if (m_config.FocarValorUnitario && m_direitos.PVAltPreco && coluna < 3 &&
        !itens().somenteLeitura(coluna + 1)) {
        m_tela.selecionaColuna(coluna + 1);
        return;
    }
    // Otherwise focus returns to column 0 and an open line is posted; a new line opens only if the
    // post succeeded, and totals refresh before the rules' requested screen action runs.
    m_tela.selecionaColuna(0);
    if (!itens().editando()) return;
    const DesfechoGravacao d = m_regras.grava(contexto);
    if (d.gravada) novaLinha(false);
    AtualizaTotal();
    executa(d.acao);
}

void ControladorVenda::executa(AcaoTela acao) {
    switch (acao) {
        case AcaoTela::Fechar:
            m_tela.fecha();
            break;
        case AcaoTela::PressionarOpcoes:
            Opcoes();
            break;
        case AcaoTela::FocarPagamento:
            m_tela.focarPagamento(false);
            break;
        case AcaoTela::SelecionarProduto:
            m_tela.selecionaColuna(ItensVenda::colProduto);
            break;
        case AcaoTela::SelecionarValorUnitario:
            m_tela.selecionaColuna(ItensVenda::colValorUnitario);
            break;
        case AcaoTela::Nenhuma:
            break;
    }
}

void ControladorVenda::DeleteNaGrade() {
    // Only a posted line can be deleted, never one being edited, and only after confirmation.
    if (itens().editando() || itens().quantidade() == 0) return;
    if (!caixas::Pergunta(QStringLiteral("Apagar este item da venda?"))) return;
    if (m_regras.apaga()) AtualizaTotal();
}

void ControladorVenda::EscNaGrade() {
    // Esc on an empty sale closes the window; with lines it goes to the payment.
    if (itens().quantidade() == 0) {
        itens().cancela();
        m_tela.fecha();
    } else {
        m_tela.focarPagamento(false);
    }
}

void ControladorVenda::MoveLinha(int delta) {
    const int destino = itens().atual() + delta;
    // On an unposted new line, typed content blocks the move; an untouched line is dropped and the
    // cursor goes up one line, or to the last line when moving down.
    if (itens().estado() == EstadoLinha::Inserindo) {
        if (digitouAlgo(std::nullopt)) return;
        itens().cancela();
        itens().defineAtual(delta < 0 ? destino : itens().quantidade() - 1);
        return;
    }
    VerificaClientDataSet();
    // Moving down past the last line opens a new line; moving up past the first does nothing.
    if (destino >= itens().quantidade() && delta > 0)
        novaLinha(false);
    else if (destino >= 0)
        itens().defineAtual(destino);
}

void ControladorVenda::VerificaClientDataSet() {
    if (!itens().editando()) return;
    // A line with no resolved product is discarded rather than posted.
    if (itens().buffer().LkEst1 <= 0) {
        itens().cancela();
    } else {
        // The post's outcome is not checked here; totals are refreshed either way.
        m_regras.grava();
        AtualizaTotal();
    }
}

bool ControladorVenda::digitouAlgo(const std::optional<QString>& editor) const {
    const ItemVenda& l = itens().buffer();
    const QString q = editor ? editor->trimmed() : ItensVenda::textoCelula(l, 0);
    // With ChkQuantidade, "1" counts as untouched because it is the preset quantity.
    const bool quantidade = !q.isEmpty() && !(m_config.ChkQuantidade && q == QLatin1String("1"));
    return quantidade || !l.Produto.trimmed().isEmpty() || l.ValorUnitario != Dinheiro() ||
           l.ValorTotal != Dinheiro();
}

bool ControladorVenda::ExistemProdutosNaVenda(const std::optional<QString>& editor) {
    // Returns false even after discarding a typed line, and the no-product message is shown
    // whenever the sale has no lines.
    if (itens().quantidade() > 0) return true;
    if (itens().editando() && digitouAlgo(editor) &&
        caixas::Pergunta(QStringLiteral("Descartar as informações digitadas?"))) {
        itens().cancela();
        novaLinha(false);
        if (!m_config.ChkQuantidade) m_tela.selecionaColuna(0);
    }
    caixas::Informacao(QStringLiteral("Não foi informado nenhum produto para venda."));
    return false;
}

}  // namespace emissor
