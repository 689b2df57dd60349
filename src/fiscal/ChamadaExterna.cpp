/*
 * Runs an external call. It checks the command line's user against tabuser, makes sure the
 * emission is configured, and prepares indexes and payment methods. It then drives one EmissaoCFe
 * road on the order and maps the outcome to a process exit code. ExecutaChamadaExterna wraps this
 * in ExecutaOperacao, exposes the running road through an optional pointer and clears that pointer
 * before returning. ArquivosCFeDoPedido and RelatorioChamadaExterna find the emitted CF-e's XML
 * and PDF extract for the caller's report, drawing a missing or empty PDF again from the stored
 * XML.
 */
#include "fiscal/ChamadaExterna.h"

#include "backoffice/FormasRecebimento.h"
#include "fiscal/ArquivoXML.h"
#include "fiscal/ExtratoCFe.h"
#include "fiscal/ImprimeCFe.h"
#include "frame/ContextoAplicacao.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/Operacao.h"

#include <QFile>
#include <QFileInfo>

namespace emissor {

bool ValidaUsuarioChamada(BancoDados& banco) {
    // Cleared first, so a rejected call leaves no user in the session.
    sessao().usuario = UsuarioLogado{};
    QSqlQuery q = banco.executa(
        QStringLiteral(
            "select controle, nome, nivel, inativo from tabuser where controle=:pControle"),
        {{QStringLiteral("pControle"), execucao().usuarioChamada}});
    // Active means the row exists, inativo is null or 0, and nivel is at least 1; a user of level
    // 0 is refused like a missing one.
    const bool ativo =
        q.next() && (q.value(3).isNull() || q.value(3).toInt() == 0) && q.value(2).toInt() >= 1;
    if (!ativo) {
        const QString texto =
            QStringLiteral(
                "O usuário %1 informado na chamada externa não existe ou está inativo. "
                "O CF-e não será emitido.")
                .arg(execucao().usuarioChamada);
        GravaLog(texto);
        ExibeMensagem(texto, QStringLiteral("ERRO"));
        return false;
    }
    sessao().usuario.controle = q.value(0).toInt();
    sessao().usuario.nome = q.value(1).toString();
    sessao().usuario.nivel = q.value(2).toInt();
    // The lower level wins: a user of level 5 called with level 3 works at 3, and a call level
    // above the user's own changes nothing.
    if (execucao().nivelChamada < sessao().usuario.nivel) {
        GravaLog(QStringLiteral("Chamada externa: nível %1 do usuário %2 limitado a %3")
                     .arg(sessao().usuario.nivel)
                     .arg(sessao().usuario.nome)
                     .arg(execucao().nivelChamada));
        sessao().usuario.nivel = execucao().nivelChamada;
    }
    return true;
}

namespace {

int executa(BancoDados& banco, Andamento& andamento, EmissaoCFe** emissao) {
    if (!ValidaUsuarioChamada(banco)) return kChamadaUsuarioInvalido;
    // When the emission is not yet configured it is checked once more, and only a second failure
    // stops the call.
    if (!execucao().emissaoConfigurada) VerificaConfiguracao();
    if (!execucao().emissaoConfigurada) {
        GravaLog(QStringLiteral("Chamada externa: a emissão não está configurada; o CF-e do pedido "
                                "%1 não foi emitido")
                     .arg(execucao().pedidoAtual));
        andamento.status(QStringLiteral("ERRO: O CF-e não foi emitido"));
        return kChamadaNaoConfigurada;
    }
    VerificaIndicesCFe(banco);
    PegaLkReceb(banco);
    andamento.status(QStringLiteral("Iniciando emissão do CF-e"));
    // The pointer handed out refers to this local road, so it is cleared below before the road
    // goes out of scope.
    EmissaoCFe road(banco, andamento, true);
    if (emissao) *emissao = &road;
    road.IniciarEmissao(execucao().pedidoAtual);
    // Reading the order back lets the log and the report name the order the road worked on,
    // including one it found when none was given.
    execucao().pedidoAtual =
        static_cast<int>(road.pedido());  // the order found when none was given
    if (emissao) *emissao = nullptr;
    const bool emitido = road.cfeDoPedidoEmitido();
    GravaLog(
        QStringLiteral("Chamada externa do pedido %1 concluída: %2")
            .arg(execucao().pedidoAtual)
            .arg(emitido ? QStringLiteral("CF-e emitido") : QStringLiteral("CF-e não emitido")));
    return emitido ? kChamadaEmitida : kChamadaNaoEmitida;
}

}  // namespace

// The call runs from the status window's timer: nothing may leave through the event loop.
int ExecutaChamadaExterna(BancoDados& banco, Andamento& andamento, EmissaoCFe** emissao) {
    // Stays kChamadaNaoEmitida when the operation fails before executa returns a code.
    int codigo = kChamadaNaoEmitida;
    if (!ExecutaOperacao(QStringLiteral("ExecutaChamadaExterna"),
                         [&] { codigo = executa(banco, andamento, emissao); }))
        andamento.status(QStringLiteral("ERRO: O CF-e não foi emitido"));
    // Cleared again in case executa stopped between handing out the road and clearing it.
    if (emissao) *emissao = nullptr;
    return codigo;
}

namespace {

// The PDF when it is there and not empty; otherwise drawn again from the stored CF-e.
QString extratoDoPedido(BancoDados& banco, qint64 pedido, const QString& chave) {
    const QString caminho = CaminhoExtratoPDF(chave);
    // A missing file has size 0, so both a missing and an empty PDF fall through to regeneration.
    if (QFileInfo(caminho).size() > 0) return caminho;
    const Resultado<QString> refeito =
        RegeneraExtratoPDF(RegistroCFe(banco).XMLEmitidoDoPedido(pedido));
    if (refeito) return *refeito;
    // A failed regeneration is only logged, and the caller sees an empty path.
    GravaLog(QStringLiteral("Extrato do CF-e %1 não regenerado: %2").arg(chave, refeito.erro()));
    return {};
}

}  // namespace

ArquivosCFe ArquivosCFeDoPedido(BancoDados& banco, qint64 pedido) {
    const std::optional<CFeEmitido> cfe = RegistroCFe(banco).EmitidoDoPedido(pedido);
    // When the order has no emitted CF-e, both paths are empty.
    if (!cfe) return {};
    const QString xml = PastaArquivoCFe(cfe->emitido, false) + QStringLiteral("CFe") + cfe->chave +
                        QStringLiteral(".xml");
    // The archive path is reported only when the file exists on disk.
    return {QFile::exists(xml) ? xml : QString(), extratoDoPedido(banco, pedido, cfe->chave)};
}

QStringList RelatorioChamadaExterna(BancoDados& banco, int informado, int escolhido, bool emitido) {
    QStringList linhas;
    // When informado is below 1 the call named no order, so the line says which one was chosen, or
    // that none was (escolhido 0). Otherwise the given order is reported.
    if (informado < 1)
        linhas << (escolhido > 0 ? QStringLiteral("Pedido escolhido: %1 (o mais recente "
                                                  "aguardando emissão)")
                                       .arg(escolhido)
                                 : QStringLiteral("Nenhum pedido escolhido"));
    else
        linhas << QStringLiteral("Pedido: %1").arg(escolhido);
    // The file lines are added only when the CF-e was issued and an order is known.
    if (emitido && escolhido > 0) {
        const ArquivosCFe arquivos = ArquivosCFeDoPedido(banco, escolhido);
        linhas << QStringLiteral("XML do CF-e: %1")
                      .arg(arquivos.xml.isEmpty() ? QStringLiteral("(não encontrado)")
                                                  : arquivos.xml)
               << QStringLiteral("Extrato do CF-e (PDF): %1")
                      .arg(arquivos.extrato.isEmpty() ? QStringLiteral("(não gravado)")
                                                      : arquivos.extrato);
    }
    for (const QString& l : linhas) GravaLog(QStringLiteral("Chamada externa: ") + l);
    return linhas;
}

}  // namespace emissor
