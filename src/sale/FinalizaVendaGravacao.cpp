// The recording of the finish and what follows it: the card receipt, the CF-e or the sale
// receipt.
#include "fiscal/ConfiguraSAT.h"
#include "fiscal/Documentos.h"
#include "fiscal/EmissaoCFe.h"
#include "frame/Andamento.h"
#include "frame/ConsultasLoja.h"
#include "frame/ContextoAplicacao.h"
#include "frame/Interacao.h"
#include "frame/LogAcesso.h"
#include "frame/Relogio.h"
#include "sale/CaixaVenda.h"
#include "sale/CaixasVenda.h"
#include "sale/ComprovanteVenda.h"
#include "sale/FinalizaVenda.h"
#include "sale/FormatoVenda.h"
#include "sale/ValidadesVenda.h"
#include "sale/VendedoresVenda.h"
#include "tef/CapturaTEF.h"
#include "tef/ImpressaoComprovanteTEF.h"

namespace emissor {
namespace {
// A payment row with no card or PIX data; the change defaults to zero.
PagamentoParaGravar linhaPagamento(int lkEst7, Dinheiro valor, Dinheiro troco = {}) {
    PagamentoParaGravar p;
    p.lkEst7 = lkEst7;
    p.valor = valor;
    p.troco = troco;
    return p;
}
}  // namespace

// Asked before the recording, so that no question waits while its transaction is open.
bool FinalizacaoVenda::pedeParcelas() {
    // Non-credit sales return here without touching m_vencimentos.
    if (!m_aCredito) return true;
    const ParcelamentoReceber& p = m_config.parcelamento;
    int n = 1;
    // Cancelling keeps one instalment. An answer out of range, such as "8" with a maximum of 6 or
    // text that toInt reads as 0, shows the range and asks again.
    while (p.perguntaParcelas()) {
        const std::optional<QString> r =
            interacao().pedeTexto({QStringLiteral("Inclusão de contas a receber"),
                                   QStringLiteral("Número de parcelas"), QStringLiteral("1")});
        if (!r) break;
        n = r->trimmed().toInt();
        if (n >= 1 && n <= p.maximo) break;
        caixas::Informacao(
            QStringLiteral("Informe o número de parcelas, entre 1 e %1.").arg(p.maximo));
        n = 1;
    }
    // Due dates counted from today's date, with the first term and the interval taken from the
    // configuration.
    m_vencimentos = VencimentosParcelas(agora().date(), n, p.prazo, p.intervalo);
    return true;
}

PagamentoParaGravar FinalizacaoVenda::pagamentoCartao(int lkEst7, Dinheiro valor) const {
    PagamentoParaGravar p = linhaPagamento(lkEst7, valor);
    // A PIX row takes its data from the PIX transaction and every other row from the card
    // transaction.
    const bool pix = lkEst7 > 0 && lkEst7 == m_formas.LkRecebPIX;
    const std::optional<RetornoTEF>& tef = pix ? m_tefPIX : m_tefCartao;
    // Without an approved transaction the row carries only the method and the amount.
    if (!tef || !tef->aprovado()) return p;
    const QStringList& l = tef->lista;
    p.autorizacao = l.value(RetornoTEF::Referencia).trimmed();
    p.comprovante = l.value(RetornoTEF::Comprovante).trimmed();
    p.bandeira = l.value(RetornoTEF::Bandeira).trimmed().toUpper();
    // An approved PIX that returns no brand is recorded with "PIX" as its brand.
    if (pix && p.bandeira.isEmpty()) p.bandeira = QStringLiteral("PIX");
    p.numeroCartao = l.value(RetornoTEF::Cartao).trimmed();
    p.validadeCartao = ValidadeCartao(l.value(RetornoTEF::Validade).trimmed());
    p.parcelasCartao = pix ? 1 : m_cartao.parcelas;
    return p;
}

QList<PagamentoParaGravar> FinalizacaoVenda::pagamentos() const {
    QList<PagamentoParaGravar> lista;
    // Each row gets the card or PIX data, and credit methods also get the instalment due dates.
    const auto linha = [&](int lk, Dinheiro valor) {
        PagamentoParaGravar p = pagamentoCartao(lk, valor);
        if (metodoCredito(lk)) p.vencimentos = m_vencimentos;
        return p;
    };
    // In mixed mode each line with a positive value becomes one row, and only the cash row carries
    // the change. ChkLancaCr adds an on-term row for the remaining balance.
    if (m_metodo <= 0 && m_tela.misto) {
        for (const LinhaEscolhida& l : m_tela.misto->linhas) {
            if (l.Valor <= Dinheiro{}) continue;
            lista.append(linha(l.Controle, l.Valor));
            if (l.Controle == LkRecebDinheiro) lista.last().troco = m_tela.misto->ValorTroco;
        }
        if (m_tela.misto->ChkLancaCr)
            lista.append(linha(m_formas.LkRecebPrazo, m_tela.misto->SaldoAPagar));
    } else if (m_metodo == LkRecebDinheiro) {
        lista.append(
            linhaPagamento(LkRecebDinheiro, m_venda.ValorPagoDinheiro, m_venda.TrocoDinheiro));
        // The rest on a card goes on the card kind the cashier chose.
        if (m_dinheiro.PagouRestoCartao)
            lista.append(linha(
                m_cartao.debito ? m_formas.LkRecebCartaoDebito : m_formas.LkRecebCartaoCredito,
                m_venda.ValorAReceber - m_venda.ValorPagoDinheiro));
    } else if (m_metodo > 0) {
        // Any other single method takes the whole amount left after the exchange credit.
        lista.append(linha(m_metodo, m_venda.ValorAReceber));
    }
    // The exchange credit is its own row in every mode, added after the others.
    if (m_venda.CreditoTroca > Dinheiro{})
        lista.append(linhaPagamento(m_formas.LkRecebTroca, m_venda.CreditoTroca));
    return lista;
}

QList<ItemParaGravar> FinalizacaoVenda::itensParaGravar() const {
    QList<ItemParaGravar> itens;
    itens.reserve(m_venda.itens.quantidade());
    for (int i = 0; i < m_venda.itens.quantidade(); ++i) {
        const ItemVenda& l = m_venda.itens.linha(i);
        itens.append({l.LkEst1, l.Produto, l.Quantidade, l.ValorUnitario, l.ValorOriginal, l.Custo,
                      DescontoDaLinha(l), l.ValorTotal, l.Validade});
    }
    return itens;
}

VendaParaGravar FinalizacaoVenda::monta() const {
    VendaParaGravar v;
    v.lkCliente = m_venda.LkCliVenda;
    v.nomeCliente = m_venda.NomeClienteVenda;
    v.lkUsuario = sessao().usuario.controle;
    v.pagamentoMisto = m_metodo <= 0 && m_tela.misto.has_value();
    // The single method if there is one, otherwise the mixed form's LkReceb, and 0 when there is
    // neither.
    v.lkReceb = m_metodo > 0 ? m_metodo : (m_tela.misto ? m_tela.misto->LkReceb : 0);
    const int vendedor = VendedorDaVenda(m_tela.vendedor, m_venda.LkVendedorOrcamento,
                                         m_config.atribuiVendedor, sessao().usuario.LkVend);
    // The commission is looked up only when VendedorDaVenda picked a salesperson.
    if (vendedor > 0) {
        v.lkVendedor = vendedor;
        v.comissaoVendedor = ComissaoVendedor(m_banco, vendedor);
    }
    v.obs = m_venda.txtOBS;
    v.total = m_total;
    v.desconto = m_venda.TotalDescontoItens();
    v.lancarNoCaixa = m_config.lancarNoCaixa;
    v.lkConta = m_config.lkConta;
    v.lkCaixa = m_config.lkCaixa;
    v.itens = itensParaGravar();
    v.pagamentos = pagamentos();
    v.receber = m_config.receber;
    // The budget number is sent only when the configuration says to delete it; otherwise 0.
    v.orcamento = m_config.apagaOrcamento ? m_venda.NumOrcamentoLido : 0;
    // The exchange's goods come back with the sale that spends its credit (the payment row
    // of the credit is among the lines above).
    if (m_venda.CreditoTroca > Dinheiro{}) v.troca = m_venda.troca;
    v.exigeAutorizacaoTEF = m_config.integrador == 1;
    // Reflects garanteCliente, so a sale that went on without a customer launches nothing to
    // receivables.
    v.lancaReceber = m_aCredito;
    return v;
}

DesfechoFinalizacao FinalizacaoVenda::grava() {
    // The sale is assembled before the screen is disabled, while the window still holds what monta
    // reads.
    const VendaParaGravar venda = monta();
    m_acoes.Tela(2);
    // Declared outside the block so that the busy cursor lasts only as long as GravaVenda.
    Resultado<VendaGravada> r = Falha{QString()};
    {
        CursorOcupado ocupado(andamento());
        r = GravaVenda(m_banco, venda, m_formas);
    }
    if (!r) {
        caixas::Erro(r.erro());
        // A failed recording undoes any approved card or PIX payment.
        concluiTEF(false);
        return DesfechoFinalizacao::NaoGravada;
    }
    // Set before concluiTEF and depoisDeGravar, which log it, show it and use it to print or emit.
    m_controle = r->controle;
    concluiTEF(true);
    depoisDeGravar(r->aviso);
    return DesfechoFinalizacao::Gravada;
}

// An approved payment is confirmed once its sale is recorded and undone when it is not, so
// that no customer pays for a sale the store does not have.
void FinalizacaoVenda::concluiTEF(bool gravada) {
    // The card and the PIX are confirmed or undone independently. An error on one is shown, and
    // the other is still handled.
    for (std::optional<RetornoTEF>* t : {&m_tefCartao, &m_tefPIX}) {
        if (!*t || !(*t)->aprovado()) continue;
        const Resultado<void> r = gravada ? ConfirmaTransacaoTEF(**t, m_config.tef)
                                          : DesfazTransacaoTEF(**t, m_config.tef);
        if (!r) caixas::Erro(r.erro());
    }
}

void FinalizacaoVenda::depoisDeGravar(const QString& aviso) {
    AdicionaAcaoLog(QStringLiteral("Venda concluída, pedido %1").arg(m_controle));
    // The notice returned by the recording is shown, but the sale stays recorded.
    if (!aviso.isEmpty()) caixas::Erro(aviso);
    // The card receipt is offered only for an approved card whose receipt text is not blank.
    if (m_tefCartao && m_tefCartao->aprovado() &&
        !m_tefCartao->lista[RetornoTEF::Comprovante].trimmed().isEmpty() &&
        caixas::PerguntaSim(QStringLiteral("Deseja imprimir o comprovante de pagamento no cartão?"),
                            QStringLiteral("TEF")))
        imprimeComprovanteCartao();
    // The CF-e question is always asked. The sale receipt then needs sempreImprimirCV; when the
    // CF-e is declined, the receipt is offered directly.
    const bool emitir = caixas::PerguntaSim(
        QStringLiteral("Venda concluída. Nº do pedido: %1\r\rDeseja emitir Cupom Fiscal "
                       "Eletrônico agora?")
            .arg(m_controle));
    if (emitir) {
        emiteCFe();
        if (m_config.sempreImprimirCV &&
            caixas::PerguntaSim(QStringLiteral("Deseja imprimir o comprovante de venda?")))
            ImprimeComprovanteNovo();
    } else if (caixas::PerguntaSim(QStringLiteral("Deseja imprimir o comprovante de venda?"))) {
        ImprimeComprovanteNovo();
    }
}

void FinalizacaoVenda::imprimeComprovanteCartao() {
    // Prints the amount and the card choices kept for this sale together with the transaction's
    // own reference, brand and card number.
    const QStringList& l = m_tefCartao->lista;
    const QStringList linhas = LinhasComprovanteCartao(
        m_config, agora(), l[RetornoTEF::Referencia].trimmed(),
        l[RetornoTEF::Bandeira].trimmed().toUpper(), l[RetornoTEF::Cartao].trimmed(),
        m_cartao.debito, m_cartao.parcelas, m_valorCartao);
    ImprimeComprovanteTEFOuAvisa(linhas.join(QLatin1Char('\n')), m_config.comprovanteTamFonte,
                                 ComprovanteTEF::Pagamento);
}

// The order goes down the main window's road: the same checks against a second CF-e.
void FinalizacaoVenda::emiteCFe() {
    CursorOcupado ocupado(andamento());
    // Stops without emitting when the configuration check fails or the recorded order cannot be
    // read back by its Controle. A database error is shown, not thrown.
    if (!VerificaConfiguracao()) return;
    try {
        EstadoEmissao lidos;
        if (!AbreEst3b(m_banco, QString::number(m_controle), lidos)) return;
        EmissaoCFe(m_banco, andamento(), false)
            .EmitirDFe(PedidoEmissao{m_controle, lidos.itens, m_venda.DadosDestinatario});
    } catch (const ErroBanco& e) {
        caixas::Erro(e.texto());
    }
}

// The expiry lots are asked about before any payment is charged.
bool FinalizacaoVenda::confereValidades() {
    // Checked only when expiry control is on, using the lines as they will be recorded.
    return !m_config.controleValidade || ConfereValidadesVenda(m_banco, itensParaGravar());
}

void FinalizacaoVenda::ImprimeComprovanteNovo() {
    CursorOcupado ocupado(andamento());
    const Resultado<QString> r =
        ImprimeComprovanteVenda(m_banco, m_controle, LeOpcoesComprovante(), m_config.nomeFantasia);
    if (!r)
        caixas::Erro(r.erro());
    else if (r->endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))  // no printer: say where
        caixas::Informacao(QStringLiteral("Comprovante de venda gravado em ") + *r);
}

QString ValidadeCartao(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return t;
    // "1228" becomes "12/2028" and "122028" becomes "12/2028". Longer text keeps four characters
    // after the month, so "12202899" gives "12/2028".
    if (t.size() == 4)
        return t.left(2) + QLatin1Char('/') + QString::number(2000 + t.mid(2).toInt());
    if (t.size() == 6) return t.left(2) + QLatin1Char('/') + t.mid(2);
    return (t.left(2) + QLatin1Char('/') + t.mid(2, 4)).trimmed();
}

QStringList LinhasComprovanteCartao(const ConfigFinalizacao& config, const QDateTime& momento,
                                    const QString& autorizacao, const QString& bandeira,
                                    const QString& numeroCartao, bool debito, int parcelas,
                                    Dinheiro valor) {
    // With parcelas 3 the line reads "CRÉDITO 3 PARCELAS - DOC=…". Debit ignores the instalments,
    // and "TOTAL: " is printed only for more than one instalment.
    const QString tipo = debito         ? QStringLiteral("DÉBITO")
                         : parcelas > 1 ? QStringLiteral("CRÉDITO %1 PARCELAS").arg(parcelas)
                                        : QStringLiteral("CRÉDITO A VISTA");
    return {QStringLiteral("Comprovante de pagamento"),
            QString(),
            momento.toString(QStringLiteral("dd/MM/yyyy HH:mm")),
            QString(),
            config.razaoSocial,
            QStringLiteral("CNPJ: ") + FormataCNPJ(config.cnpj),
            QString(),
            tipo + QStringLiteral(" - DOC=") + autorizacao,
            bandeira + QLatin1Char(' ') + numeroCartao,
            (parcelas > 1 ? QStringLiteral("TOTAL: ") : QString()) + FormataMoeda(valor)};
}

}  // namespace emissor
