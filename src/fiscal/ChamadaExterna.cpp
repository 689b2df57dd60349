#include "fiscal/ChamadaExterna.h"

#include "backoffice/FormasRecebimento.h"
#include "fiscal/ArquivoXML.h"
#include "fiscal/ExtratoCFe.h"
#include "frame/ContextoAplicacao.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/Operacao.h"

#include <QFile>

namespace emissor {

bool ValidaUsuarioChamada(BancoDados& banco) {
    TContextoAplicacao& ctx = contexto();
    ctx.usuario = UsuarioLogado{};
    QSqlQuery q = banco.executa(QStringLiteral("select controle, nome, nivel, inativo from tabuser where controle=:pControle"),
                                {{QStringLiteral("pControle"), ctx.usuarioChamada}});
    const bool ativo = q.next() && (q.value(3).isNull() || q.value(3).toInt() == 0) && q.value(2).toInt() >= 1;
    if (!ativo) {
        const QString texto = QStringLiteral("O usuário %1 informado na chamada externa não existe ou está inativo. "
                                             "O CF-e não será emitido.")
                                  .arg(ctx.usuarioChamada);
        GravaLog(texto);
        ExibeMensagem(texto, QStringLiteral("ERRO"));
        return false;
    }
    ctx.usuario.controle = q.value(0).toInt();
    ctx.usuario.nome = q.value(1).toString();
    ctx.usuario.nivel = q.value(2).toInt();
    if (ctx.nivelChamada < ctx.usuario.nivel) {
        GravaLog(QStringLiteral("Chamada externa: nível %1 do usuário %2 limitado a %3")
                     .arg(ctx.usuario.nivel)
                     .arg(ctx.usuario.nome)
                     .arg(ctx.nivelChamada));
        ctx.usuario.nivel = ctx.nivelChamada;
    }
    return true;
}

namespace {

int executa(BancoDados& banco, Andamento& andamento, EmissaoCFe** emissao) {
    TContextoAplicacao& ctx = contexto();
    if (!ValidaUsuarioChamada(banco)) return kChamadaUsuarioInvalido;
    if (!ctx.emissaoConfigurada) VerificaConfiguracao();
    if (!ctx.emissaoConfigurada) {
        GravaLog(QStringLiteral("Chamada externa: a emissão não está configurada; o CF-e do pedido %1 não foi emitido")
                     .arg(ctx.pedidoAtual));
        andamento.status(QStringLiteral("ERRO: O CF-e não foi emitido"));
        return kChamadaNaoConfigurada;
    }
    PegaLkReceb(banco);
    andamento.status(QStringLiteral("Iniciando emissão do CF-e"));
    EmissaoCFe road(banco, andamento, true);
    if (emissao) *emissao = &road;
    road.IniciarEmissao(ctx.pedidoAtual);
    ctx.pedidoAtual = static_cast<int>(road.pedido());  // the order found when none was given
    if (emissao) *emissao = nullptr;
    const bool emitido = road.cfeDoPedidoEmitido();
    GravaLog(QStringLiteral("Chamada externa do pedido %1 concluída: %2")
                 .arg(ctx.pedidoAtual)
                 .arg(emitido ? QStringLiteral("CF-e emitido") : QStringLiteral("CF-e não emitido")));
    return emitido ? kChamadaEmitida : kChamadaNaoEmitida;
}

}  // namespace

// The call runs from the status window's timer: nothing may leave through the event loop.
int ExecutaChamadaExterna(BancoDados& banco, Andamento& andamento, EmissaoCFe** emissao) {
    int codigo = kChamadaNaoEmitida;
    if (!ExecutaOperacao(QStringLiteral("ExecutaChamadaExterna"), [&] { codigo = executa(banco, andamento, emissao); }))
        andamento.status(QStringLiteral("ERRO: O CF-e não foi emitido"));
    if (emissao) *emissao = nullptr;
    return codigo;
}

ArquivosCFe ArquivosCFeDoPedido(BancoDados& banco, qint64 pedido) {
    const std::optional<CFeEmitido> cfe = RegistroCFe(banco).EmitidoDoPedido(pedido);
    if (!cfe) return {};
    const auto existente = [](const QString& f) { return QFile::exists(f) ? f : QString(); };
    return {existente(PastaArquivoCFe(cfe->emitido, false) + QStringLiteral("CFe") + cfe->chave + QStringLiteral(".xml")),
            existente(CaminhoExtratoPDF(cfe->chave))};
}

}  // namespace emissor
