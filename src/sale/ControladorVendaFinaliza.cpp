// The sale controller's finish: the mixed-payment form and the hand-over to FinalizacaoVenda.
#include "payment/InteracaoPagamento.h"
#include "sale/ControladorVenda.h"
#include "sale/FinalizaVenda.h"
#include "sale/PagamentosVenda.h"

namespace emissor {
namespace {

// Hands the finish's requests back to the controller and its window: assigning a customer,
// refreshing the status through the given callback, focusing the payment and enabling or disabling
// the screen.
class AcoesDoControlador : public AcoesFinalizacao {
public:
    AcoesDoControlador(ControladorVenda& c, TelaVenda& t, std::function<void()> mostraCliente)
        : m_c(c), m_t(t), m_mostraCliente(std::move(mostraCliente)) {}
    void AtribuirCliente() override { m_c.AtribuirCliente(); }
    void MostraCliente() override { m_mostraCliente(); }
    // True asks the window to focus and also trigger the payment, unlike the grid's false.
    void FocarPagamento() override { m_t.focarPagamento(true); }
    void Tela(int estado) override { m_t.Tela(estado); }

private:
    ControladorVenda& m_c;
    TelaVenda& m_t;
    std::function<void()> m_mostraCliente;
};

}  // namespace

void ControladorVenda::Finalizar() { finaliza(std::nullopt); }

void ControladorVenda::PagamentoMisto() {
    // Needs at least one line, and the open line is posted or dropped with totals refreshed,
    // before the form sees the total.
    if (!ExistemProdutosNaVenda()) return;
    VerificaClientDataSet();
    AtualizaTotal();
    PedidoPagamentoMisto pedido;
    // Offers each payment form allowed under the card-and-cash-only and cheque settings, as its
    // key and receipt kind.
    for (const FormaPagamentoVenda& f :
         FormasPagamentoVenda(m_banco, m_config.SomenteCartaoDinheiro, m_config.AceitaCheque))
        pedido.formas.append({f.controle, f.recebimento});
    pedido.ValorTotal = m_venda.TotalVenda();
    pedido.ValorTroca = m_venda.CreditoTroca;
    pedido.SomenteCartaoDinheiro = m_config.SomenteCartaoDinheiro;
    pedido.LkRecebPrazo = formasRecebimento().LkRecebPrazo;
    // The form calls this when a payment needs a customer; it prompts only if none is set and
    // reports whether one exists afterwards.
    pedido.garanteCliente = [this] {
        if (m_venda.LkCliVenda <= 0) AtribuirCliente();
        return m_venda.LkCliVenda > 0;
    };
    const RespostaPagamentoMisto r = interacaoPagamento().pagamentoMisto(pedido);
    // Any other result leaves the sale open as it is.
    if (r.resultado == ResultadoMisto::Finalizar)
        finaliza(r.pagamento);
    else if (r.resultado == ResultadoMisto::Cancelar)
        m_tela.fecha();
}

void ControladorVenda::finaliza(const std::optional<PagamentoEscolhido>& misto) {
    if (!ExistemProdutosNaVenda()) return;
    VerificaClientDataSet();  // a line still being typed is posted (or dropped) first
    AtualizaTotal();
    TelaFinalizacao tela;
    // The payment combo is hidden in mixed-payment mode.
    tela.comboVisivel = !m_config.PagamentoMisto;
    tela.formaSelecionada = m_tela.formaSelecionada();
    tela.textoForma = m_tela.textoForma();
    tela.vendedor = m_tela.vendedorSelecionado();
    tela.misto = misto;
    // acoes lives on this frame and is used only during f.executa.
    AcoesDoControlador acoes(*this, m_tela, [this] { AtualizaStatusBar(); });
    FinalizacaoVenda f(m_banco, m_venda, m_finalizacao, acoes, formasRecebimento());
    // Any outcome other than Parou resets the screen for a new sale; Parou keeps the current one.
    if (f.executa(tela) != DesfechoFinalizacao::Parou) novaVendaAposGravar();
}

// Recorded or not, the screen starts a new, empty sale.
void ControladorVenda::novaVendaAposGravar() {
    // Re-enables the screen before clearing lines and starting again; Inicializar may then ask for
    // a quote.
    m_tela.Tela(1);
    itens().limpa();
    AtualizaTotal();
    m_tela.selecionaColuna(0);
    Inicializar();
}

}  // namespace emissor
