// The payment steps of the finish: cash, the exchange confirmation, card and PIX.
#include "frame/GravaLog.h"
#include "payment/InteracaoPagamento.h"
#include "sale/CaixasVenda.h"
#include "sale/FinalizaVenda.h"
#include "sale/FormatoVenda.h"
#include "tef/CapturaTEF.h"

#include <QSqlQuery>

namespace emissor {

// Returns true at once when the payment combo is hidden. For cash, the payment window reports what
// was handed over, and its confirmation, amount and change are copied into the sale. For any other
// method, the cashier confirms only when an exchange credit covers part of the sale.
bool FinalizacaoVenda::recebe() {
    if (!m_tela.comboVisivel) return true;
    if (m_metodo == LkRecebDinheiro) {
        const Dinheiro devido = ArredondaMoeda(m_venda.ValorAReceber);
        m_venda.ValorPagoDinheiro = devido;
        m_dinheiro =
            interacaoPagamento().valorPago({m_total, m_venda.CreditoTroca, m_venda.ValorAReceber});
        m_venda.DinheiroConfirmado = m_dinheiro.DinheiroConfirmado;
        m_venda.ValorPagoDinheiro = m_dinheiro.ValorPagoDinheiro;
        m_venda.TrocoDinheiro = m_dinheiro.TrocoDinheiro;
        // Cash below the rounded amount due fails unless the window says the rest goes on a card.
        // For example, 50,00 due and 30,00 handed over with no card remainder gives false.
        if (m_venda.ValorPagoDinheiro < devido && !m_dinheiro.PagouRestoCartao) return false;
        return m_venda.DinheiroConfirmado;
    }
    if (m_venda.CreditoTroca <= Dinheiro{}) return true;
    // The name alone: the window adds the colon.
    return interacaoPagamento().confirmaPagamento({FormataMoeda(m_total), m_venda.CreditoTroca,
                                                   m_tela.textoForma.trimmed(),
                                                   m_venda.ValorAReceber});
}

// Sets the card kind that valorCartao and passaCartao charge, so it must run before them. Short
// cash with the rest on a card leaves the kind undefined. Otherwise credit is tested before debit,
// and neither gives none.
void FinalizacaoVenda::defineTipoCartao() {
    using T = TTipoPagamentoCartao;
    const bool aReceber = m_venda.ValorAReceber > Dinheiro{};
    // A method counts when it is the chosen one and something is left to receive, or when its line
    // in a mixed payment is positive. A key at or below zero is not set up and never counts.
    const auto escolhido = [&](int lk) {
        return lk > 0 && ((aReceber && m_metodo == lk) || linhaMista(lk) > Dinheiro{});
    };
    if (m_tela.comboVisivel && m_metodo == LkRecebDinheiro && m_dinheiro.PagouRestoCartao)
        m_tipoCartao = T::pagCartNaoDefinido;
    else if (escolhido(m_formas.LkRecebCartaoCredito))
        m_tipoCartao = T::pagCartCredito;
    else if (escolhido(m_formas.LkRecebCartaoDebito))
        m_tipoCartao = T::pagCartDebito;
    else
        m_tipoCartao = T::pagCartNenhum;
}

// The payment network holds one transaction awaiting confirmation: a sale takes at most one
// card or PIX payment through it.
bool FinalizacaoVenda::umaTransacaoSo() {
    // The check applies only with integrator 1 and a mixed payment; every other case passes.
    if (m_config.integrador != 1 || !m_tela.misto) return true;
    int linhas = 0;
    for (int lk :
         {m_formas.LkRecebCartaoCredito, m_formas.LkRecebCartaoDebito, m_formas.LkRecebPIX})
        if (linhaMista(lk) > Dinheiro{}) ++linhas;
    // Credit, debit and PIX lines with a positive amount are counted. Two of them, say 30,00
    // credit and 20,00 PIX, are refused with a message.
    if (linhas <= 1) return true;
    caixas::Erro(QStringLiteral(
        "Com o TEF, a venda aceita um só pagamento em cartão ou PIX. Junte esses valores em "
        "uma forma de pagamento."));
    return false;
}

// Credit maps to the credit key and debit to the debit key; any other kind gives key 0.
Dinheiro FinalizacaoVenda::valorCartao() const {
    using T = TTipoPagamentoCartao;
    const int lk = m_tipoCartao == T::pagCartCredito  ? m_formas.LkRecebCartaoCredito
                   : m_tipoCartao == T::pagCartDebito ? m_formas.LkRecebCartaoDebito
                                                      : 0;
    // The chosen card method is charged the whole amount to receive, and a positive mixed line is
    // charged its own amount. After short cash the card takes the remainder: 100,00 due with 60,00
    // paid in cash gives 40,00. Anything else gives zero.
    if (lk > 0 && m_metodo == lk) return m_venda.ValorAReceber;
    if (linhaMista(lk) > Dinheiro{}) return linhaMista(lk);
    if (m_dinheiro.PagouRestoCartao) return m_venda.ValorAReceber - m_venda.ValorPagoDinheiro;
    return {};
}

// A transaction left pending by a stop is confirmed when its sale was recorded, undone
// otherwise, before a new one starts.
static void resolvePendentes(BancoDados& banco, const ConfigTEF& tef) {
    ResolvePendentesTEF(
        [&banco](const QString& ref) {
            QSqlQuery q = banco.executa(
                QStringLiteral("select count(*) from TabCar1 where Autoriza=:pAutoriza"),
                {{QStringLiteral("pAutoriza"), ref}});
            return q.next() && q.value(0).toInt() > 0;
        },
        tef);
}

bool FinalizacaoVenda::aprovado(const RetornoTEF& r) {
    if (r.aprovado()) return true;
    // The size check guards the index. A refusal whose AdquirenteNaoSuportado field is "1" gets
    // its own message, and the stored acquirer setting is cleared through EsqueceAdquirenteTEF.
    if (r.lista.size() < 6 || r.lista[RetornoTEF::AdquirenteNaoSuportado] != QLatin1String("1")) {
        caixas::Informacao(QStringLiteral("O pagamento no cartão de crédito não foi aprovado."));
    } else {
        caixas::Informacao(
            QStringLiteral("Entre em contato com a empresa PayGo para verificar "
                           "as adquirentes disponíveis."));
        EsqueceAdquirenteTEF(m_config.tef);
    }
    return false;
}

// Passes without an integrator or a card kind. Otherwise it moves to screen 2, and every failing
// exit returns to screen 1 before answering false.
bool FinalizacaoVenda::passaCartao() {
    if (m_config.integrador <= 0 || m_tipoCartao == TTipoPagamentoCartao::pagCartNenhum)
        return true;
    m_acoes.Tela(2);
    const std::optional<CartaoEscolhido> c = interacaoPagamento().cartaoSel(m_tipoCartao);
    if (!c) {
        caixas::Informacao(QStringLiteral("Pagamento no cartão interrompido."));
        m_acoes.Tela(1);
        return false;
    }
    m_cartao = *c;
    GravaLog(QStringLiteral("Iniciando TEF com cartão"));
    // The amount is taken after the card choice, from the m_tipoCartao set earlier by
    // defineTipoCartao.
    m_valorCartao = valorCartao();
    if (m_config.integrador != 1) {
        // No card integration of this number: the card is never recorded as paid.
        caixas::Erro(QStringLiteral("O integrador de TEF configurado (%1) não é suportado. "
                                    "Escolha outra forma de pagamento.")
                         .arg(m_config.integrador));
        m_acoes.Tela(1);
        return false;
    }
    // Pending transactions are settled before the capture, so the network holds only this one
    // afterwards.
    resolvePendentes(m_banco, m_config.tef);
    m_tefCartao = CapturaCartao(static_cast<int16_t>(m_cartao.parcelas), m_cartao.debito,
                                m_config.cnpj, m_valorCartao, false, m_config.tef);
    GravaLog(QStringLiteral("Finalizou TEF com cartão"));
    const bool ok = aprovado(*m_tefCartao);
    if (!ok) m_acoes.Tela(1);
    return ok;
}

// A PIX payment is confirmed before it is recorded: through the payment library when it is
// integrated, by the cashier otherwise.
bool FinalizacaoVenda::recebePIX() {
    const int lk = m_formas.LkRecebPIX;
    // PIX as the chosen method takes the whole amount to receive, and otherwise its mixed line is
    // used; zero or less means no PIX, which passes.
    const Dinheiro valor = lk > 0 && m_metodo == lk ? m_venda.ValorAReceber : linhaMista(lk);
    if (valor <= Dinheiro{}) return true;
    if (m_config.integrador != 1)
        return caixas::PerguntaSim(QStringLiteral("Confirma o recebimento de ") +
                                   FormataMoeda(valor) + QStringLiteral(" por PIX?"));
    m_acoes.Tela(2);
    // When a card capture already ran in this finish, the pending transactions were settled just
    // before it.
    if (!m_tefCartao) resolvePendentes(m_banco, m_config.tef);
    GravaLog(QStringLiteral("Iniciando TEF com PIX"));
    m_tefPIX = CapturaPIX(m_config.cnpj, valor, m_config.tef);
    GravaLog(QStringLiteral("Finalizou TEF com PIX"));
    if (m_tefPIX->aprovado()) return true;
    caixas::Informacao(QStringLiteral("O pagamento PIX não foi aprovado."));
    m_acoes.Tela(1);
    return false;
}

}  // namespace emissor
