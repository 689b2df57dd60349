// The cashier's void of a card payment and the reprint of the last card receipt.
#include "sale/CancelamentoCartaoVenda.h"

#include "frame/GravaLog.h"
#include "frame/Interacao.h"
#include "frame/LogAcesso.h"
#include "frame/Relogio.h"
#include "frame/Utilitarios.h"
#include "sale/CaixasVenda.h"
#include "sale/FormatoVenda.h"
#include "sale/InteracaoVenda.h"
#include "tef/CapturaTEF.h"
#include "tef/ImpressaoComprovanteTEF.h"

namespace emissor {
namespace {

// Only integrador 1 lets the TEF steps run; any other value shows the box pointing to the card
// terminal and answers false.
bool tefIntegrado(const ConfigFinalizacao& config) {
    if (config.integrador == 1) return true;
    caixas::Informacao(QStringLiteral(
        "O TEF não está configurado nesta estação: cancele ou reimprima pelo terminal de cartão."));
    return false;
}

std::optional<TransacaoCartaoVenda> escolhe(const QList<TransacaoCartaoVenda>& lista) {
    PedidoSelOpcao pedido;
    pedido.tituloJanela = QStringLiteral("Cancelar transação de cartão");
    pedido.tituloGrupo = QStringLiteral(" Qual transação deseja cancelar? ");
    for (const TransacaoCartaoVenda& t : lista) pedido.opcoes << DescricaoTransacaoCartao(t);
    pedido.largura = 520;
    // The box grows by 24 for each transaction listed.
    pedido.altura = 120 + 24 * int(lista.size());
    const int i = interacao().escolheSelOpcao(pedido);
    // A negative or out-of-range index gives no transaction.
    if (i < 0 || i >= lista.size()) return std::nullopt;
    return lista[i];
}

// The void was authorised: the mark goes in one statement; a failure leaves the payment
// voided on the network but offered again, which the operator must know.
bool marca(BancoDados& banco, const TransacaoCartaoVenda& t) {
    try {
        Transacao tr(banco);
        // marcaCancelada answers false when the row was already marked. The transaction is
        // confirmed either way, and that case shows its own error box.
        const bool marcada = RegistroCartaoVenda(banco).marcaCancelada(t.controle, agora());
        tr.confirma();
        if (marcada) return true;
        caixas::Erro(
            QStringLiteral("A transação NSU %1 já estava marcada como cancelada.").arg(t.nsu));
    } catch (const ErroBanco& e) {
        caixas::Erro(QStringLiteral("A transação NSU %1 foi cancelada na rede de pagamento, mas "
                                    "o cancelamento não foi gravado: ")
                         .arg(t.nsu) +
                     e.texto().trimmed());
    }
    return false;
}

bool cancela(BancoDados& banco, const ConfigFinalizacao& config, const TransacaoCartaoVenda& t) {
    // The order matters: the operator confirms, the TEF void runs, and only an authorised void is
    // marked in TabCar1, logged as an action and offered for printing.
    if (!caixas::Pergunta(QStringLiteral("Confirma o cancelamento da transação de cartão de ") +
                          FormataMoeda(t.valor) + QStringLiteral(" do pedido %1?").arg(t.pedido)))
        return false;
    // GravaLog lines bracket the TEF call, so the log shows when it started and when it finished.
    GravaLog(
        QStringLiteral("Iniciando cancelamento TEF do pedido %1, NSU %2").arg(t.pedido).arg(t.nsu));
    // The network gets the NSU, the digits of the store's CNPJ, the date of the original payment
    // and its value.
    const RetornoTEF r =
        CancelamentoTEF(t.nsu, SomenteNumeros(config.cnpj), t.momento.date(), t.valor, config.tef);
    GravaLog(QStringLiteral("Finalizou cancelamento TEF"));
    if (!r.cancelamentoAutorizado) {
        caixas::Informacao(
            QStringLiteral("O cancelamento da transação de cartão não foi autorizado."));
        return false;
    }
    if (!marca(banco, t)) return false;
    AdicionaAcaoLog(QStringLiteral("Transação de cartão NSU %1 do pedido %2 cancelada")
                        .arg(t.nsu)
                        .arg(t.pedido));
    // A receipt that is blank after trimming is not printed; the void still answers true, since it
    // was marked.
    const QString comprovante = r.lista[RetornoTEF::Comprovante];
    if (comprovante.trimmed().isEmpty())
        caixas::Informacao(QStringLiteral("Transação cancelada. A rede não enviou o comprovante."));
    else if (caixas::PerguntaSim(
                 QStringLiteral(
                     "Transação cancelada. Deseja imprimir o comprovante de cancelamento?"),
                 QStringLiteral("TEF")))
        ImprimeComprovanteTEFOuAvisa(comprovante.trimmed(), config.comprovanteTamFonte,
                                     ComprovanteTEF::Cancelamento);
    return true;
}

// Voiding a payment undoes money already taken: the same right as cancelling a sale.
bool autorizado(const DireitosVenda& direitos) {
    // The sale-cancel right passes without asking; otherwise a supervisor must authorise, and a
    // refusal shows the error box.
    if (direitos.PVCancVenda ||
        interacaoVenda().AutorizaSupervisor(AutorizacaoVenda::CancelarVenda))
        return true;
    caixas::Erro(QStringLiteral("O cancelamento da transação não foi autorizado."));
    return false;
}

// What may be voided, read once for the question and the choice.
struct Pendentes {
    bool coluna = false;  // TabCar1.Cancelado is there (added when missing)
    QList<TransacaoCartaoVenda> lista;
};

// Nothing when the store could not be read (the "ERRO" box was shown).
std::optional<Pendentes> lePendentes(BancoDados& banco, qint64 pedido) {
    try {
        RegistroCartaoVenda registro(banco);
        Pendentes p;
        // The column is ensured before the list is read. Without it the list stays empty, and
        // callers treat that as a failure or skip it.
        p.coluna = registro.garanteColunaCancelado();
        if (p.coluna) p.lista = registro.naoCanceladas(pedido);
        return p;
    } catch (const ErroBanco& e) {
        caixas::Erro(QStringLiteral("Ocorreu um erro no acesso ao banco de dados: ") +
                     e.texto().trimmed());
        return std::nullopt;
    }
}

bool escolheECancela(BancoDados& banco, const ConfigFinalizacao& config,
                     const QList<TransacaoCartaoVenda>& lista) {
    if (lista.isEmpty()) {
        caixas::Informacao(QStringLiteral("Não há transação de cartão para cancelar."));
        return false;
    }
    // Nothing chosen ends without a void and answers false.
    const std::optional<TransacaoCartaoVenda> t = escolhe(lista);
    return t && cancela(banco, config, *t);
}

}  // namespace

bool CancelaTransacaoCartao(BancoDados& banco, const ConfigFinalizacao& config,
                            const DireitosVenda& direitos, qint64 pedido) {
    // Rights are checked before the TEF setting, so the supervisor may be asked even at a station
    // without TEF.
    if (!autorizado(direitos) || !tefIntegrado(config)) return false;
    const std::optional<Pendentes> p = lePendentes(banco, pedido);
    // A read error has already shown its box.
    if (!p) return false;
    // A column that could not be added stops here with its own error box.
    if (!p->coluna) {
        caixas::Erro(QStringLiteral(
            "Não foi possível preparar a tabela TabCar1 para registrar cancelamentos."));
        return false;
    }
    return escolheECancela(banco, config, p->lista);
}

bool ReimprimeComprovanteCartao(const ConfigFinalizacao& config) {
    if (!tefIntegrado(config)) return false;
    GravaLog(QStringLiteral("Iniciando reimpressão TEF"));
    const QString comprovante = ReimpressaoTEF(SomenteNumeros(config.cnpj), config.tef);
    // Blank text back from ReimpressaoTEF means there is nothing to print.
    if (comprovante.trimmed().isEmpty()) {
        caixas::Informacao(QStringLiteral("Não há comprovante de cartão para reimprimir."));
        return false;
    }
    ImprimeComprovanteTEFOuAvisa(comprovante.trimmed(), config.comprovanteTamFonte,
                                 ComprovanteTEF::Pagamento);
    return true;
}

void OfereceCancelamentoCartaoDoPedido(BancoDados& banco, const ConfigFinalizacao& config,
                                       const DireitosVenda& direitos, qint64 pedido) {
    // Offered only for integrated TEF and a recorded order. A missing column or an empty list ends
    // silently, and the supervisor check comes after the operator says yes.
    if (config.integrador != 1 || pedido <= 0) return;
    const std::optional<Pendentes> p = lePendentes(banco, pedido);
    if (!p || !p->coluna || p->lista.isEmpty()) return;
    if (caixas::PerguntaSim(QStringLiteral("O pedido %1 foi pago com cartão pelo TEF.\r\rDeseja "
                                           "cancelar também o pagamento?")
                                .arg(pedido)) &&
        autorizado(direitos))
        escolheECancela(banco, config, p->lista);
}

}  // namespace emissor
