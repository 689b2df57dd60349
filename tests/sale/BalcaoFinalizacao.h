/*
 * Sets up a fixture for the tests of finishing a sale. Balcao resets the application context,
 * builds a store on the chosen engine with populaLojaVenda, installs it as the current database
 * with a logged-in user, and fills a ConfigFinalizacao with fixed store data, cash booking and the
 * simulator's card settings. Tests add lines with linha and script the answers to boxes and
 * payment dialogs through caixas and pagamento. They then call finaliza, which runs a new
 * FinalizacaoVenda over the same sale, config, actions and payment methods. The destructor
 * uninstalls the database and resets the context, so two fixtures must not be alive at once.
 */
#pragma once
// A counter for the tests of the finish and of what follows a sale (the card void): the store
// on one engine, the payment dialogs and boxes scripted, cards and PIX through the
// payment-library simulator.
#include "frame/ContextoAplicacao.h"
#include "sale/FinalizaVenda.h"
#include "sale/LojaVendaTeste.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"
#include "support/payment/InteracaoPagamentoRoteiro.h"
#include "support/tef/BancadaTEF.h"

namespace emissor::teste {

// Whole reais to money: reais(10) is 1000 centavos.
inline Dinheiro reais(qint64 r) { return Dinheiro::deCentavos(r * 100); }

// The window's side: the customer search assigns the queued customers in turn.
struct AcoesTeste : AcoesFinalizacao {
    Venda* venda = nullptr;
    QList<int> clientes;
    QStringList chamadas;
    void AtribuirCliente() override {
        chamadas << QStringLiteral("cliente");
        // Takes the next queued customer; with the queue empty the sale gets 0 and an empty name,
        // and any id above 0 gets the name MARIA.
        venda->LkCliVenda = clientes.isEmpty() ? 0 : clientes.takeFirst();
        venda->NomeClienteVenda = venda->LkCliVenda > 0 ? QStringLiteral("MARIA") : QString();
    }
    void MostraCliente() override { chamadas << QStringLiteral("mostra"); }
    void FocarPagamento() override { chamadas << QStringLiteral("focar"); }
    void Tela(int estado) override { chamadas << QStringLiteral("tela%1").arg(estado); }
};

struct Balcao {
    BancadaTEF tef{QStringLiteral(TEFSIM_BIBLIOTECA)};
    LogTeste log;
    std::unique_ptr<BancoDados> banco;
    RoteiroInstalado caixas;
    RoteiroPagamentoInstalado pagamento;
    Venda venda;
    AcoesTeste acoes;
    ConfigFinalizacao config;
    TFormasRecebimento formas = formasTeste();

    // integrador defaults to 1; the card-void tests pass 0 for a station without the payment
    // library.
    explicit Balcao(Motor m, int integrador = 1) {
        // The context is reset before the store is made and installed, so nothing from an earlier
        // fixture is left in it.
        reiniciaContexto();
        banco = novaLoja(m, log.pasta());
        populaLojaVenda(*banco);
        instalaBanco(banco.get());
        sessao().usuario = UsuarioLogado{1, QStringLiteral("caixa"), 1};
        acoes.venda = &venda;
        config.integrador = integrador;
        config.cnpj = QStringLiteral("11222333000181");
        config.razaoSocial = QStringLiteral("LOJA DE TESTE LTDA");
        config.tef = tef.config;
        config.lancarNoCaixa = true;
        config.lkConta = kConta;
        config.lkCaixa = kCaixa;
        config.parcelamento = {30, 30, 3};
    }
    ~Balcao() {
        instalaBanco(nullptr);
        reiniciaContexto();
    }
    // `n` units of a product at 10,00 (0: a product the store does not have).
    void linha(int produto, int n) {
        venda.itens.anexa();
        ItemVenda& b = venda.itens.buffer();
        // Product 0 becomes id 999, which populaLojaVenda never creates, since it makes only 1 to
        // kProdutos.
        b.LkEst1 = produto > 0 ? produto : 999;
        b.Produto = QStringLiteral("PRODUTO %1").arg(produto);
        b.Quantidade = DecimalExato::inteiro(n);
        b.ValorUnitario = b.ValorOriginal = reais(10);
        b.Custo = reais(6);
        // No discount: the total is 10,00 times n, so linha(1, 3) records 30,00.
        b.ValorTotal = reais(10 * n);
        venda.itens.grava();
    }
    DesfechoFinalizacao finaliza(TelaFinalizacao tela) {
        // Built anew on each call, so the only things carried between calls are venda, acoes and
        // the store.
        FinalizacaoVenda f(*banco, venda, config, acoes, formas);
        return f.executa(tela);
    }
    int vendas() {
        return linhas(*banco, QStringLiteral("select count(*) from tabest3a"), "i")[0].toInt();
    }
    QString ultimaCaixa() const {
        // Text of the last box shown by the script, or empty when none was shown.
        return caixas->caixas().isEmpty() ? QString() : caixas->caixas().last().texto;
    }
};

inline TelaFinalizacao forma(int lk) {
    TelaFinalizacao t;
    t.formaSelecionada = lk;
    return t;
}

inline TelaFinalizacao misto(QList<LinhaEscolhida> linhas, bool lancaCr = false,
                             Dinheiro saldo = {}) {
    TelaFinalizacao t;
    // A split payment with the combo hidden; LkReceb is the first line's Controle, or kPrazo when
    // no lines are given.
    t.comboVisivel = false;
    PagamentoEscolhido p;
    p.linhas = linhas;
    p.ChkLancaCr = lancaCr;
    p.SaldoAPagar = saldo;
    p.LkReceb = linhas.isEmpty() ? kPrazo : linhas.first().Controle;
    t.misto = p;
    return t;
}

}  // namespace emissor::teste
