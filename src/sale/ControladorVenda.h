#pragma once
// What the sale window does, without the window: it owns the sale and its rules, and the
// window forwards its keys here. The window answers through TelaVenda.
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
    void DarDesconto();
    void Balanca();
    void AtribuirCliente();
    void Finalizar();
    void Ajuda();
    void NaoDisponivel(const QString& oque);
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
};

}  // namespace emissor
