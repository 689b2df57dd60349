/*
 * Runs the front of the emission road. IniciarEmissao finds and checks the stored order, asks for
 * confirmation and reads its items, then hands them to EmitirDFe, which runs the checks before the
 * SAT, calls enviaAoSAT and always ends in limpeza. The outcome is kept in m_desfecho and
 * m_tipoDocExistente, which IniciarEmissao resets at each run and cfeDoPedidoEmitido reads
 * afterwards. The small helpers decide, by m_externa, whether texts, buttons and the waiting
 * window reach the screen or only the external status label. An order with a document or a CF-e
 * already in TabCFe is never sent again.
 */
#include "fiscal/EmissaoCFe.h"

#include "fiscal/EnviaExtratoEmail.h"
#include "fiscal/ImprimeCFe.h"

#include "config/Configuracoes.h"
#include "fiscal/ClienteSAT.h"
#include "fiscal/InteracaoFiscal.h"
#include "fiscal/VersaoLayoutSAT.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/LogAcesso.h"
#include "frame/Relogio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace emissor {

namespace {

const QString kCaixaErro = QStringLiteral("ERRO");

// A null column reads as 0, so a missing nota or numcf counts as no document.
qint64 inteiro(const QVariant& v) { return v.isNull() ? 0 : v.toLongLong(); }

// Trimmed and upper-cased first, so " ce" gives "CF-e"; any code outside the three gets the
// generic name.
QString nomeDocumento(const QString& tipoDoc) {
    const QString t = tipoDoc.trimmed().toUpper();
    if (t == QLatin1String("CE")) return QStringLiteral("CF-e");
    if (t == QLatin1String("NF")) return QStringLiteral("Nota Fiscal");
    if (t == QLatin1String("CF")) return QStringLiteral("Cupom Fiscal");
    return QStringLiteral("documento fiscal");
}

}  // namespace

EmissaoCFe::EmissaoCFe(BancoDados& banco, Andamento& andamento, bool chamadaExterna)
    : m_banco(banco), m_registro(banco), m_andamento(andamento), m_externa(chamadaExterna) {}

// JaEmitido counts only when the existing document is a CF-e: an order marked with "NF" or "CF"
// leaves this false.
bool EmissaoCFe::cfeDoPedidoEmitido() const {
    return m_desfecho == DesfechoEmissao::Emitido || m_desfecho == DesfechoEmissao::Reparado ||
           (m_desfecho == DesfechoEmissao::JaEmitido && m_tipoDocExistente == QLatin1String("CE"));
}

// The step always reaches m_estado.passo and the log; the window's status only in interactive
// mode.
void EmissaoCFe::passo(const QString& texto) {
    m_estado.passo = texto;
    GravaLog(texto);
    if (!m_externa) m_andamento.status(texto);
}

void EmissaoCFe::rotuloExterno(const QString& texto) {
    if (m_externa) m_andamento.status(texto);
}

void EmissaoCFe::botoes(bool habilitar) {
    if (!m_externa) m_andamento.habilitaBotoes(habilitar);
}

void EmissaoCFe::espera(bool sim) { m_andamento.cursorEspera(sim); }

// The flag makes a second call harmless, so every exit of the road may call it.
void EmissaoCFe::fechaAguarde() {
    if (m_aguardeAberta) m_andamento.aguarde(false);
    m_aguardeAberta = false;
}

// The operation's boundary: a database failure of any step ends here as a box and a log line.
bool EmissaoCFe::IniciarEmissao(qint64 pedido) {
    // Cleared so that a previous run's outcome and document type cannot be read after this one.
    m_desfecho = DesfechoEmissao::Nenhum;
    m_tipoDocExistente.clear();
    m_emAndamento = true;
    espera(true);
    botoes(false);
    // Stays false when ErroBanco is thrown, so a database failure reports the road as not reached.
    bool chegou = false;
    try {
        chegou = preparaPedido(pedido);
    } catch (const ErroBanco& e) {
        GravaLog(QStringLiteral("Erro em IniciarEmissao: ") + e.texto());
        ExibeErro(e.texto());
    }
    // Reached after the catch too, so the buttons and cursor come back even on a database error.
    botoes(true);
    espera(false);
    m_emAndamento = false;
    return chegou;
}

// Finds the order (below 1: the last sale without a document, by the highest Controle), checks
// it, asks, reads its items and hands it to EmitirDFe.
bool EmissaoCFe::preparaPedido(qint64& pedido) {
    // The number found lands in this local copy and in m_estado.pedido, which pedido() answers.
    if (pedido < 1) {
        const std::optional<qint64> ultimo = m_registro.UltimoPedidoSemDocumento();
        if (!ultimo) {
            ExibeMensagem(
                QStringLiteral("Não foram encontradas vendas sem emissão de documento fiscal."));
            return false;
        }
        pedido = *ultimo;
    }
    m_estado = EstadoEmissao{};
    m_estado.pedido = pedido;
    const std::optional<QSqlRecord> cab = m_registro.CabecalhoPedido(pedido);
    if (!cab) {
        ExibeMensagem(QStringLiteral("O pedido %1 não foi localizado no sistema.").arg(pedido));
        return false;
    }
    // Short-circuit order: the existing-document notice, then the TabCFe repair, then the
    // question; the operator is asked only when neither found a CF-e. An ErroBanco of the repair
    // reaches IniciarEmissao's catch.
    if (avisaDocumentoExistente(*cab, pedido) || reparaSeJaEmitido(pedido) ||
        !confirma(*cab, pedido))
        return false;
    // Read into a separate state because only the items go on; EmitirDFe resets m_estado itself.
    EstadoEmissao lidos;
    if (!AbreEst3b(m_banco, QString::number(pedido), lidos)) return false;
    if (lidos.itens.isEmpty()) {
        ExibeMensagem(QStringLiteral("Este pedido não tem produtos vendidos."));
        return false;
    }
    EmitirDFe(PedidoEmissao{pedido, lidos.itens, {}});
    return true;
}

bool EmissaoCFe::avisaDocumentoExistente(const QSqlRecord& cab, qint64 pedido) {
    // Either mark above zero means the order already has a document.
    if (inteiro(cab.value(QStringLiteral("nota"))) <= 0 &&
        inteiro(cab.value(QStringLiteral("numcf"))) <= 0)
        return false;
    m_desfecho = DesfechoEmissao::JaEmitido;
    m_tipoDocExistente = cab.value(QStringLiteral("TipoDoc")).toString().trimmed().toUpper();
    const QString nome = nomeDocumento(m_tipoDocExistente);
    const QVariant dataNota = cab.value(QStringLiteral("DataNota"));
    // With no date, or a blank one, the notice omits the "em dd/MM/yyyy hh:mm" part.
    if (dataNota.isNull() || dataNota.toString().trimmed().isEmpty())
        ExibeMensagem(QStringLiteral("Já foi emitido ") + nome +
                      QStringLiteral(" para esta venda."));
    else
        ExibeMensagem(
            QStringLiteral("Já foi emitido ") + nome + QStringLiteral(" para esta venda em ") +
            m_banco.dialeto().leDataHora(dataNota).toString(QStringLiteral("dd/MM/yyyy hh:mm")) +
            QLatin1Char('.'));
    // Only the emitted CF-e of the order, never a cancelled or unsent one.
    if (m_tipoDocExistente == QLatin1String("CE") &&
        ExibeMensagem(QStringLiteral("Deseja imprimir este cupom fiscal?"), QString(), -2) == mrSim)
        reimprime(pedido);
    return true;
}

// The reprint prints, as the operator was asked; a store that sends extracts by e-mail only
// ("Ecológico") has no printer, so there it is e-mailed instead.
void EmissaoCFe::reimprime(qint64 pedido) {
    const QByteArray xml = m_registro.XMLEmitidoDoPedido(pedido);
    // No emitted XML for the order: nothing is printed or sent, silently.
    if (xml.isEmpty()) return;
    if (configuracoes().extrato.metodo == int(DestinoExtrato::Email))
        EnviaExtratoEmail(m_banco, xml, CompradorDoPedido(m_banco, pedido), m_andamento);
    else
        ImprimeCFe(xml);
}

// A CF-e of the order already accepted by the SAT (the order lost its marks): never sent again;
// the order is marked from that row.
bool EmissaoCFe::reparaSeJaEmitido(qint64 pedido) {
    const std::optional<CFeEmitido> cfe = m_registro.EmitidoDoPedido(pedido);
    if (!cfe) return false;
    // The order takes the number and emission moment of the existing row.
    m_registro.MarcaPedido(pedido, cfe->numero, cfe->emitido);
    m_desfecho = DesfechoEmissao::Reparado;
    const QString texto =
        QStringLiteral(
            "O CF-e número %1 já havia sido emitido para o pedido %2 (registro %3 "
            "de TabCFe). Os dados fiscais do pedido foram corrigidos e o CF-e não "
            "será emitido novamente.")
            .arg(cfe->numero)
            .arg(pedido)
            .arg(cfe->controle);
    GravaLog(texto);
    ExibeMensagem(texto);
    return true;
}

bool EmissaoCFe::confirma(const QSqlRecord& cab, qint64 pedido) {
    // The external call never asks.
    if (m_externa) return true;
    const Dialeto& d = m_banco.dialeto();
    const QString data = d.leDataHora(cab.value(QStringLiteral("Data")))
                             .date()
                             .toString(QStringLiteral("dd/MM/yyyy"));
    const QString hora =
        d.leDataHora(cab.value(QStringLiteral("Hora"))).time().toString(QStringLiteral("hh:mm"));
    const QString texto =
        QStringLiteral("Número do pedido: %1\rData/Hora: %2 - %3\r\rConfirma a emissão do CF-e?")
            .arg(pedido)
            .arg(data, hora);
    // Only mrSim goes on; any other answer stops the road with the outcome left at Nenhum.
    return ExibeMensagem(texto, QStringLiteral("Confirmação"), -2) == mrSim;
}

void EmissaoCFe::EmitirDFe(PedidoEmissao pedido) {
    // The handed-over order replaces whatever state a previous run left.
    m_estado = EstadoEmissao{};
    m_estado.pedido = pedido.pedido;
    m_estado.itens = std::move(pedido.itens);
    m_destinatario = std::move(pedido.destinatario);
    espera(true);
    botoes(false);
    // limpeza runs whether the checks passed or not.
    if (podeEnviar(m_estado.pedido)) enviaAoSAT();
    limpeza();
}

// The checks before the SAT: the items, the register (never a second CF-e) and the recipient.
bool EmissaoCFe::podeEnviar(qint64 pedido) {
    if (!VerificaProdutos(m_banco, m_estado, sessao().usuario.nivel, ambiente().regime))
        return false;
    GravaLog(QStringLiteral("Iniciando emissão de CF-e do pedido %1").arg(pedido));
    try {
        // The sale screen hands over without IniciarEmissao: the same guard against a second CF-e.
        if (reparaSeJaEmitido(pedido)) return false;
    } catch (const ErroBanco& e) {
        GravaLog(QStringLiteral("Ocorreu um erro do tipo ErroBanco com a mensagem: ") + e.texto());
        // Shown with the error caption; returning false means nothing reaches the SAT.
        ExibeMensagem(QStringLiteral("Erro ao consultar a tabela de cupons emitidos: ") + e.texto(),
                      kCaixaErro);
        return false;
    }
    rotuloExterno(QStringLiteral("Aguarde, emitindo CF-e..."));
    // The recipient comes last; on false the SAT is never reached.
    return PreencheDestinatario(m_banco, pedido, m_destinatario, PedirCPFConfigurado());
}

// Uses the recipient's e-mail and customer, unlike reimprime, which reads the order's buyer; a
// destination other than printer or e-mail leaves the extract alone.
void EmissaoCFe::escolheExtrato() {
    const QByteArray& xml = m_estado.xmlPendente;
    const DestinoExtrato destino = DestinoDoExtrato();
    if (destino == DestinoExtrato::Imprimir)
        ImprimeCFe(xml);
    else if (destino == DestinoExtrato::Email)
        EnviaExtratoEmail(m_banco, xml, {m_destinatario.Email, m_destinatario.LkCli}, m_andamento);
}

// Clears the recipient, totals, products and items but keeps the XML, key, number and session, so
// estado() still reports the last CF-e.
void EmissaoCFe::limpeza() {
    m_destinatario.limpa();
    m_estado.totais = TotaisProdutos{};
    m_estado.produtos.clear();
    m_estado.itens.clear();
    fechaAguarde();
    botoes(true);
    // Interactive only: the status returns to the server description.
    if (!m_externa) m_andamento.status(QStringLiteral("Servidor: ") + ambiente().descricaoServidor);
    espera(false);
}

}  // namespace emissor
