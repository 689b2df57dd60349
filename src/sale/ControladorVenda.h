#pragma once
// What the sale window does, without the window: it owns the sale and its rules, and the
// window forwards its keys here. The window answers through TelaVenda.
#include "payment/PagamentoEscolhido.h"
#include "sale/ConfigFinalizacao.h"
#include "sale/LocalizaProduto.h"
#include "sale/RegrasLinha.h"
#include "sale/TrocaBusca.h"

#include <optional>

namespace emissor {

// What the controller asks of its window.
class TelaVenda {
public:
    virtual ~TelaVenda() = default;
    virtual void focarPagamento(bool acionar) = 0;
    virtual void selecionaColuna(int coluna) = 0;
    virtual void fecha() = 0;
    virtual void mostraTotal(const QString& texto) = 0;
    // Panels 0 and 1, and the customer panel (empty: none).
    virtual void mostraStatus(const QString& p0, const QString& p1, const QString& cliente) = 0;
    // The payment combo: its key (below 0: none) and text.
    virtual int formaSelecionada() const { return -1; }
    virtual QString textoForma() const { return {}; }
    // The salesperson combo: its key when it is shown (0: none chosen or no combo); a loaded
    // quote chooses its salesperson there.
    virtual int vendedorSelecionado() const { return 0; }
    virtual void selecionaVendedor(int controle) { (void)controle; }
    // 1 enables the grid, the combo and the buttons; 2 disables them while a payment runs.
    virtual void Tela(int acao) { (void)acao; }
};

class ControladorVenda {
public:
    ControladorVenda(BancoDados& banco, TelaVenda& tela);
    ControladorVenda(const ControladorVenda&) = delete;
    ControladorVenda& operator=(const ControladorVenda&) = delete;

    Venda& venda() { return m_venda; }
    ItensVenda& itens() { return m_venda.itens; }
    const ItensVenda& itens() const { return m_venda.itens; }
    const ConfigVenda& config() const { return m_config; }
    const DireitosVenda& direitos() const { return m_direitos; }

    // First activation: the settings and rights, then the first sale.
    void Ativar(const ConfigVenda& config, const DireitosVenda& direitos);
    void Inicializar();
    void AtualizaTotal();

    // The grid's keys. `editor`: the open cell editor's text, nothing when it is closed.
    void EnterNaGrade(int coluna, const std::optional<QString>& editor,
                      const ContextoGravacao& contexto = {});
    void DeleteNaGrade();
    void EscNaGrade();
    // Up (-1) or Down (+1): an untouched new line is dropped, an edited one posted.
    void MoveLinha(int delta);
    void VerificaClientDataSet();
    bool ExistemProdutosNaVenda(const std::optional<QString>& editor = std::nullopt);

    // The window's keys and menu.
    void VendaPorValor();
    void PromptProduto();
    void Opcoes();
    // The options menu's card void and receipt reprint.
    void CancelarTransacaoCartao();
    void DarDesconto();
    void Balanca();
    void AtribuirCliente();
    // F12 and "&Finalizar"; "&Pagamento" in mixed-payment mode, whose form's "&Finalizar"
    // finishes the sale with its lines.
    void Finalizar();
    void PagamentoMisto();
    // The finish's settings, read at the first activation.
    void defineConfigFinalizacao(const ConfigFinalizacao& config) { m_finalizacao = config; }
    void Ajuda();
    // Asks for a quote's number and loads it; true when some line was loaded.
    bool LerOrcamento(bool Inicializacao = false);
    // Returned goods for a credit the sale spends (the exchange dialog).
    void Troca();
    // Closing with lines asks to cancel the sale; true when the window may close.
    bool PodeFechar();

private:
    void novaLinha(bool inserir);
    void enterProduto(const QString& texto, const ContextoGravacao& contexto);
    bool editaCelula(int coluna, const QString& texto);
    void avanca(int coluna, const ContextoGravacao& contexto);
    void executa(AcaoTela acao);
    void gravaProdutoEscolhido(const ProdutoVenda& p);
    bool digitouAlgo(const std::optional<QString>& editor) const;
    void limpaVenda();
    void AtualizaStatusBar();
    void finaliza(const std::optional<PagamentoEscolhido>& misto);
    // ControladorVendaCliente.cpp
    bool confirmaClienteUnico(const QString& texto);
    void escolheNaPesquisa(const QString& nome);
    void confereDivida();
    void novaVendaAposGravar();
    void cancelaTroca();
    std::optional<DadosTroca> trocaDeVenda(int opcao);
    std::optional<DadosTroca> carregaVendaTroca(VendaParaTroca v);

    BancoDados& m_banco;
    TelaVenda& m_tela;
    Venda m_venda;
    ConfigVenda m_config;
    DireitosVenda m_direitos;
    LocalizaProduto m_produtos;
    RegrasLinha m_regras;
    ConfigFinalizacao m_finalizacao;
};

}  // namespace emissor
