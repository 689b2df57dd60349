/*
 * Answers every interaction request without an operator. Each request is written to the event log
 * through GravaLog and gets a fixed answer: the box's default button, -1 for option lists, an
 * empty text, or a cancelled login. The two helpers only build the log lines.
 */
#include "frame/InteracaoAutomatica.h"

#include "frame/GravaLog.h"

namespace emissor {
namespace {

// The four known results get their names; any other value is logged as its number, so 7 appears as
// "7".
QString nomeBotao(int botao) {
    switch (botao) {
        case mrOk:
            return QStringLiteral("OK");
        case mrCancelar:
            return QStringLiteral("Cancelar");
        case mrSim:
            return QStringLiteral("Sim");
        case mrNao:
            return QStringLiteral("Não");
        default:
            return QString::number(botao);
    }
}

QString descreveOpcoes(const QString& janela, const QString& grupo, const QStringList& opcoes) {
    QString titulo = janela.trimmed();
    // The separator goes in only when both parts are non-empty. Window "Venda" and group "
    // Pagamento " give "Venda - Pagamento"; an empty window gives just "Pagamento".
    if (!grupo.trimmed().isEmpty())
        titulo += (titulo.isEmpty() ? QString() : QStringLiteral(" - ")) + grupo.trimmed();
    return QStringLiteral("Opções automáticas: ") + titulo + QStringLiteral(" [") +
           opcoes.join(QStringLiteral(" | ")) + QStringLiteral("] - nenhuma escolhida");
}

}  // namespace

// GravaLog itself keeps the "cannot save the log" box out of the log, so logging here
// cannot loop when the log is the thing that fails.
int InteracaoAutomatica::mostraCaixa(const CaixaMensagem& caixa) {
    GravaLog(QStringLiteral("Caixa automática: ") + caixa.titulo + QStringLiteral(" - ") +
             caixa.texto + QStringLiteral(" (resposta: ") + nomeBotao(caixa.botaoPadrao) +
             QStringLiteral(")"));
    // The caller goes on exactly as if the operator had pressed the default button.
    return caixa.botaoPadrao;
}

int InteracaoAutomatica::escolheTelaOpcoes(const PedidoTelaOpcoes& pedido) {
    GravaLog(descreveOpcoes(pedido.tituloJanela, pedido.tituloGrupo, pedido.opcoes));
    return -1;
}

int InteracaoAutomatica::escolheSelOpcao(const PedidoSelOpcao& pedido) {
    GravaLog(descreveOpcoes(pedido.tituloJanela, pedido.tituloGrupo, pedido.opcoes));
    return -1;
}

std::optional<QString> InteracaoAutomatica::pedeTexto(const PedidoTexto& pedido) {
    GravaLog(QStringLiteral("Caixa de texto automática: ") + pedido.titulo + QStringLiteral(" - ") +
             pedido.prompt + QStringLiteral(" (resposta vazia)"));
    // An engaged optional holding an empty string, not std::nullopt, so the caller sees a
    // confirmed empty answer rather than a cancel.
    return QString();
}

ResultadoLogin InteracaoAutomatica::mostraLogin() {
    GravaLog(
        QStringLiteral("Execução sem operador: não há quem informe usuário e senha. "
                       "Acesso ao sistema cancelado."));
    return ResultadoLogin::CanceladoPeloUsuario;
}

}  // namespace emissor
