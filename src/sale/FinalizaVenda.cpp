/*
 * Runs the finish of a sale as a chain of steps on FinalizacaoVenda; any step that returns false
 * ends it with Parou and leaves the sale on screen. executa resets the method, the total and
 * ValorAReceber on each call. After that, each step leaves state for the later ones: m_metodo
 * comes from confereTroca and escolheForma, m_aCredito from defineACredito and garanteCliente, and
 * m_valorCredito from confereLimite. A failed card or PIX step goes through concluiTEF(false)
 * before returning, and only grava can report NaoGravada or Gravada.
 */
#include "sale/FinalizaVenda.h"

#include "backoffice/Credito.h"
#include "frame/ContextoAplicacao.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "sale/CaixasVenda.h"
#include "sale/FormatoVenda.h"

namespace emissor {
namespace {
const QString kSemClienteACredito = QStringLiteral(
    "O lançamento em contas à receber somente será feito caso seja selecionado um cliente.");
}

FinalizacaoVenda::FinalizacaoVenda(BancoDados& banco, Venda& venda, const ConfigFinalizacao& config,
                                   AcoesFinalizacao& acoes, const TFormasRecebimento& formas)
    : m_banco(banco), m_venda(venda), m_config(config), m_acoes(acoes), m_formas(formas) {}

DesfechoFinalizacao FinalizacaoVenda::executa(const TelaFinalizacao& tela) {
    m_tela = tela;
    m_metodo = 0;
    m_total = m_venda.TotalVenda();
    // Starts as the full total. confereTroca may lower it by the exchange credit before the
    // payment form is checked.
    m_venda.ValorAReceber = m_total;
    if (!confereTroca()) return DesfechoFinalizacao::Parou;
    if (m_venda.itens.quantidade() == 0) {
        caixas::Informacao(QStringLiteral("Não foram selecionados produtos para venda."));
        return DesfechoFinalizacao::Parou;
    }
    if (!escolheForma()) return DesfechoFinalizacao::Parou;
    // Needs m_metodo as escolheForma left it, which is why it runs after that step.
    defineACredito();
    if (!garanteCliente() || !confereLimite() || !recebe()) return DesfechoFinalizacao::Parou;
    defineTipoCartao();
    if (!umaTransacaoSo() || !pedeParcelas() || !confereValidades())
        return DesfechoFinalizacao::Parou;
    // The card and PIX come last: once approved, nothing is left to ask before recording.
    if (!passaCartao() || !recebePIX()) {
        // Undoes whatever was already approved, such as a card approved before the PIX step
        // failed.
        concluiTEF(false);
        return DesfechoFinalizacao::Parou;
    }
    return grava();
}

bool FinalizacaoVenda::confereTroca() {
    const Dinheiro credito = m_venda.CreditoTroca;
    // With no exchange credit, or in mixed-payment mode (combo hidden), this step leaves
    // ValorAReceber at the full total.
    if (credito <= Dinheiro{} || !m_tela.comboVisivel) return true;
    // A credit equal to the total is accepted. Then nothing is left to receive, and the method
    // becomes the exchange one.
    if (credito > m_total) {
        caixas::Erro(QStringLiteral("O valor total da venda deve ser maior que o crédito "
                                    "referente a troca (") +
                     FormataMoeda(credito) + QStringLiteral(")."));
        return false;
    }
    m_venda.ValorAReceber = m_total - credito;
    if (m_venda.ValorAReceber <= Dinheiro{}) m_metodo = m_formas.LkRecebTroca;
    return true;
}

bool FinalizacaoVenda::escolheForma() {
    if (!m_tela.comboVisivel) return true;
    // Having no method selected is only an error while something is left to pay. When the credit
    // covers everything, m_metodo keeps LkRecebTroca.
    if (m_tela.formaSelecionada <= 0 && m_venda.ValorAReceber > Dinheiro{}) {
        caixas::Informacao(QStringLiteral("Selecione a forma de pagamento."));
        m_acoes.FocarPagamento();
        return false;
    }
    if (m_tela.formaSelecionada > 0) m_metodo = m_tela.formaSelecionada;
    return true;
}

bool FinalizacaoVenda::metodoCredito(int lk) const {
    // The lk > 0 test stops an unset method (0) from matching a method key that is itself 0.
    return lk > 0 && (lk == m_formas.LkRecebPrazo || lk == m_formas.LkRecebCobranca);
}

Dinheiro FinalizacaoVenda::linhaMista(int lk) const {
    return m_tela.misto && lk > 0 ? m_tela.misto->valorDe(lk) : Dinheiro{};
}

// A sale is on credit when its single method is on-term or cobrança, or when the mixed form asked
// to launch the balance to receivables or has a positive cobrança line.
void FinalizacaoVenda::defineACredito() {
    m_aCredito = metodoCredito(m_metodo) ||
                 (m_tela.misto &&
                  (m_tela.misto->ChkLancaCr || linhaMista(m_formas.LkRecebCobranca) > Dinheiro{}));
}

bool FinalizacaoVenda::garanteCliente() {
    if (!m_aCredito) return true;
    // Keeps asking for a customer. Users above level 1 may answer Sim to go on without one or
    // Cancelar to stop, and Não asks again. Other users only see the error, and the loop asks
    // again.
    while (m_venda.LkCliVenda <= 0) {
        m_acoes.AtribuirCliente();
        if (m_venda.LkCliVenda > 0) break;
        if (sessao().usuario.nivel > 1) {
            const int r = caixas::PerguntaSimNaoCancelar(
                kSemClienteACredito +
                    QStringLiteral("\r\rDeseja continuar sem selecionar um cliente?"),
                caixas::EstiloSimNaoCancelar::AvisoPadraoNao);
            if (r == mrSim) break;
            if (r == mrCancelar) return false;
        } else {
            caixas::Erro(kSemClienteACredito);
        }
    }
    // Going on without a customer turns the sale into a non-credit one, so the limit check and the
    // instalments are skipped.
    m_aCredito = m_venda.LkCliVenda > 0;
    return true;
}

bool FinalizacaoVenda::confereLimite() {
    if (!m_aCredito) return true;
    // What goes to the receivables: the exchange credit already paid part of the total.
    if (metodoCredito(m_metodo))
        m_valorCredito = m_venda.ValorAReceber;
    else if (m_tela.misto)
        m_valorCredito = m_tela.misto->ChkLancaCr ? m_tela.misto->SaldoAPagar
                                                  : linhaMista(m_formas.LkRecebCobranca);
    const Resultado<CreditoCliente> credito =
        CreditoDisponivel(m_banco, m_venda.LkCliVenda, m_valorCredito);
    // A failed lookup is reported like a refusal, through its error text. An empty text means the
    // credit is accepted.
    const QString recusa = credito ? RecusaCredito(*credito, m_valorCredito) : credito.erro();
    if (recusa.isEmpty()) return true;
    caixas::Aviso(recusa);
    // A refusal removes the customer from the sale and from the screen, so the next attempt has to
    // pick one again.
    m_venda.LkCliVenda = 0;
    m_venda.DadosDestinatario.CNPJ.clear();
    m_venda.DadosDestinatario.LkCli = 0;
    m_venda.NomeClienteVenda.clear();
    m_acoes.MostraCliente();
    return false;
}

}  // namespace emissor
