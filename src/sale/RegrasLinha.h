#pragma once
// The rules that keep a line consistent: the value-change rules, the validation before a line
// is posted and the deletion of a posted line. They work on the sale alone; the window feeds
// them and acts on what they answer.
#include "sale/ConfigVenda.h"
#include "sale/LocalizaProduto.h"
#include "sale/Venda.h"

namespace emissor {

// Where the window's focus was when the post was asked (the first validation step uses it).
struct ContextoGravacao {
    bool focoSair = false;
    bool focoOpcoes = false;
    bool setaAbaixo = false;
};

// What the window does after a refused post.
enum class AcaoTela {
    Nenhuma,
    Fechar,
    PressionarOpcoes,
    FocarPagamento,
    SelecionarProduto,
    SelecionarValorUnitario
};

struct DesfechoGravacao {
    bool gravada = false;
    AcaoTela acao = AcaoTela::Nenhuma;
};

class RegrasLinha {
public:
    RegrasLinha(Venda& venda, const ConfigVenda& config, const DireitosVenda& direitos,
                LocalizaProduto& produtos);

    // The value-change rules, on the line being edited or inserted.
    void alteraQuantidade(DecimalExato quantidade);
    void alteraValorUnitario(Dinheiro valor);
    void alteraValorTotal(Dinheiro valor, bool controlesHabilitados = true);
    // The product's values into the line (prices to the currency decimals).
    void preenche(const ProdutoVenda& produto);
    // The product search dialog for a text; true when a product filled the line.
    bool PesquisaProduto(const QString& texto);

    // Validates and posts the line being edited or inserted.
    DesfechoGravacao grava(const ContextoGravacao& contexto = {});
    // Deletes the current posted line, asking a supervisor when the user may not.
    bool apaga(bool controlesHabilitados = true);

    // While set (a discount over every line), a refusal only cancels the edit, never deletes
    // nor appends, so the caller can put the sale back as it was; the line's own discount
    // limit is left to the whole sale's.
    void defineModoLote(bool lote) { m_lote = lote; }

private:
    enum class Passo { Segue, Recusa };
    Passo validaProduto(DesfechoGravacao& d, const ContextoGravacao& c);
    Passo validaPrecos(DesfechoGravacao& d);
    Passo validaCusto();
    Passo validaDescontoMaximo();
    Passo validaEstoque();
    void pedeValidade();
    // The line goes away (a posted one is deleted); then an empty one may follow.
    enum class Anexa { Nao, SeRestam, Sempre };
    void descarta(Anexa anexa);

    Venda& m_venda;
    ItensVenda& m_itens;
    const ConfigVenda& m_config;
    const DireitosVenda& m_direitos;
    LocalizaProduto& m_produtos;
    bool m_lote = false;
};

}  // namespace emissor
