/*
 * Cancels the most recent CF-e on the SAT and records the outcome in the database.
 * CancelarUltimoCFe first settles any earlier unconfirmed cancellation. It then takes the first
 * row RegistroCFe lists as emitted and not cancelled, and hands it to ofereceCancelamento for the
 * 30-minute check and the operator's confirmation. CancelaCFe checks the deadline again and calls
 * enviaCancelamento. enviaCancelamento stores a pending-cancellation record before the SAT is
 * called, so an unreadable answer or a failed database update leaves a trace that a later
 * ReconciliaCancelamento can resolve. The hook set through defineAposCancelarCFe runs only after a
 * confirmed cancellation.
 */
#include "fiscal/CancelaCFe.h"

#include "fiscal/CancelamentoPendente.h"
#include "fiscal/ClienteSAT.h"
#include "fiscal/ConfiguraSAT.h"
#include "fiscal/ImprimeCFe.h"
#include "fiscal/RegistroCFe.h"
#include "fiscal/VerificaRelogio.h"
#include "frame/ContextoAplicacao.h"
#include "frame/EmSegundoPlano.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/LogAcesso.h"
#include "frame/Relogio.h"

#include <QList>
#include <QSqlQuery>

namespace emissor {

namespace {

const QString kCaixaErro = QStringLiteral("ERRO");
// Compared with the time difference truncated to whole minutes in DentroDoPrazoCancelamento.
constexpr qint64 kPrazoMinutos = 30;
// The return code treated as an accepted cancellation; any other code in a valid answer is handled
// as a refusal.
constexpr int kCancelamentoAceito = 7000;

// A function-local static, so every caller shares one hook; it stays empty until
// defineAposCancelarCFe sets it.
AposCancelarCFe& aposCancelar() {
    static AposCancelarCFe depois;
    return depois;
}

bool ofereceCancelamento(BancoDados& banco, const QSqlRecord& cfe, Andamento& ev) {
    const QString numero = cfe.value(QStringLiteral("numero")).toString();
    const QDateTime emitido = banco.dialeto().leDataHora(cfe.value(QStringLiteral("Emitido")));
    if (!DentroDoPrazoCancelamento(emitido, agora())) {
        const QString t =
            QStringLiteral("O último CF-e (") + numero +
            QStringLiteral(
                ") foi enviado para o SAT a mais de 30 minutos, portanto não pode ser cancelado.");
        GravaLog(t);
        ExibeMensagem(t);
        return false;
    }
    const QString pergunta = QStringLiteral("O CF-e número ") + numero +
                             QStringLiteral(" enviado para o SAT em ") +
                             emitido.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) +
                             QStringLiteral(" será cancelado. Confirma?");
    // Only an mrSim answer goes on to the SAT, and a cancellation that is not accepted also skips
    // the hook.
    if (ExibeMensagem(pergunta, QString(), -2) != mrSim || !CancelaCFe(banco, cfe, ev))
        return false;
    // The hook runs only when one is set, and it receives the row's LkEst3a.
    if (aposCancelar()) aposCancelar()(banco, cfe.value(QStringLiteral("LkEst3a")).toLongLong());
    return true;
}

// Both marks or neither; the access key stays in the log so the operator can repair the rows.
bool marcaCancelado(BancoDados& banco, const QSqlRecord& cfe) {
    // The key is read before the try, so the catch can log it.
    const QString chave = cfe.value(QStringLiteral("Chave")).toString();
    try {
        RegistroCFe(banco).MarcaCancelado(cfe, agora());
        return true;
    } catch (const ErroBanco& e) {
        GravaLog(QStringLiteral("Erro no procedimento após cancelmento de CF-e: ") + e.texto());
        // A line of its own: the engine's error may span several.
        GravaLog(QStringLiteral("CF-e cancelado no SAT e não marcado no banco de dados: chave ") +
                 chave +
                 QStringLiteral(", registro %1 de TabCFe, pedido %2")
                     .arg(cfe.value(QStringLiteral("Controle")).toLongLong())
                     .arg(cfe.value(QStringLiteral("LkEst3a")).toLongLong()));
        ExibeMensagem(QStringLiteral("Erro após o cancelamento: ") + e.texto() +
                      QStringLiteral("\r\rO CF-e foi cancelado no SAT; o registro será corrigido "
                                     "na próxima tentativa de cancelamento ou no próximo início."));
        // Returning false keeps the pending record, so the next cancellation attempt or the next
        // start can mark the rows.
        return false;
    }
}

void cancelado(BancoDados& banco, const QSqlRecord& cfe, const ResultadoSAT& r, Andamento& ev) {
    // The SAT has cancelled it: the rows are marked even if its CF-e could not be read.
    if (!r.aceito) GravaLog(QStringLiteral("CF-e de cancelamento ilegível: ") + r.erro);
    GravaLog(QStringLiteral("CF-e CANCELADO COM SUCESSO."));
    ev.status(QStringLiteral("CF-e cancelado!"));
    // The pending record is cleared only when both marks were written; otherwise it stays for
    // reconciliation.
    if (marcaCancelado(banco, cfe)) ApagaCancelamentoPendente();
    // The extract needs a readable cancellation CF-e, so it is offered only then; it gets both the
    // original sale XML and the SAT's cancellation XML.
    if (r.aceito)
        OfereceExtratoCancelamento(banco, cfe.value(QStringLiteral("LkEst3a")).toLongLong(),
                                   cfe.value(QStringLiteral("XML")).toString().trimmed().toUtf8(),
                                   r.cfe.xml, ev);
}

// An answer that cannot be read: the SAT is asked what became of the session.
bool semResposta(BancoDados& banco, const QSqlRecord& cfe, ClienteSAT& cliente,
                 const ResultadoSAT& r, int sessao, Andamento& ev) {
    // Asks the SAT, through EmSegundoPlano, what became of the session; Emitida is handled exactly
    // like an accepted cancellation.
    const SessaoFiscal s = EmSegundoPlano([&] { return cliente.RecuperaCancelamento(sessao); });
    if (s.situacao == SituacaoSessao::Emitida) {
        cancelado(banco, cfe, s.resultado, ev);
        return true;
    }
    QString t = QStringLiteral("Exception no cancelamento de CF-e: ") + r.erro;
    // The return message is appended only when it adds something beyond r.erro.
    if (!r.resposta.mensagemRetorno.isEmpty() && r.resposta.mensagemRetorno != r.erro)
        t += QStringLiteral(" - Retorno do ACBr: ") + r.resposta.mensagemRetorno;
    // An unknown state keeps the pending record for the next attempt; any other known state clears
    // it.
    if (s.situacao == SituacaoSessao::Desconhecida)
        t += QStringLiteral(
            "\r\rO SAT pode ter cancelado o CF-e. Ele será consultado sobre este cancelamento "
            "na próxima tentativa ou no próximo início do programa.");
    else
        ApagaCancelamentoPendente();
    ExibeMensagem(t, kCaixaErro, 0, true);
    return false;
}

bool enviaCancelamento(BancoDados& banco, const QSqlRecord& cfe, Andamento& ev) {
    ConfiguracaoSAT sat;
    if (!ConfiguraACBrSAT(sat, false)) return false;
    ClienteSAT cliente(sat);
    // The client is started through EmSegundoPlano; if this fails, nothing has been recorded as
    // pending and the SAT is not asked to cancel.
    const Resultado<void> inicio = EmSegundoPlano([&] { return cliente.Inicializar(); });
    if (!inicio) {
        const QString t = QStringLiteral("Exception no cancelamento de CF-e: ") + inicio.erro();
        ExibeMensagem(t, kCaixaErro, 0, true);
        return false;
    }
    // The session number is taken before the pending record, so the record names the session that
    // a later recovery must ask about.
    const int sessao = cliente.NovaSessao();
    const Resultado<void> intencao =
        GravaCancelamentoPendente({cfe.value(QStringLiteral("Controle")).toLongLong(),
                                   cfe.value(QStringLiteral("Chave")).toString(), sessao});
    // If the record cannot be stored, the SAT is never called, so each cancellation sent has a
    // record to reconcile.
    if (!intencao) {
        ExibeMensagem(QStringLiteral("O cancelamento não foi enviado ao SAT: ") + intencao.erro(),
                      kCaixaErro, 0, true);
        return false;
    }
    const QByteArray xml = cfe.value(QStringLiteral("XML")).toString().trimmed().toUtf8();
    const ResultadoSAT r = EmSegundoPlano([&] { return cliente.CancelarUltimaVenda(xml, sessao); });
    bool aceito = false;
    // Three outcomes: no readable answer, the accepted code, or a valid answer with another code,
    // which the SAT gave as a refusal, so the pending record is cleared.
    if (!r.resposta.valida) {
        aceito = semResposta(banco, cfe, cliente, r, sessao, ev);
    } else if (r.resposta.codigoDeRetorno == kCancelamentoAceito) {
        aceito = true;
        cancelado(banco, cfe, r, ev);
    } else {
        ApagaCancelamentoPendente();
        // The SAT's own explanation, not the bare code.
        QString t =
            QStringLiteral("O CF-e não foi cancelado, retorno: %1").arg(r.resposta.codigoDeRetorno);
        if (!r.resposta.mensagemRetorno.isEmpty())
            t += QStringLiteral(" - ") + r.resposta.mensagemRetorno;
        GravaLog(t);
        ExibeMensagem(t, kCaixaErro);
    }
    // Runs on every path that reached the SAT call.
    cliente.DesInicializar();
    return aceito;
}

}  // namespace

// Replaces any earlier hook.
void defineAposCancelarCFe(AposCancelarCFe depois) { aposCancelar() = std::move(depois); }

bool DentroDoPrazoCancelamento(const QDateTime& emitido, const QDateTime& momento) {
    // An invalid time on either side counts as outside the deadline.
    if (!emitido.isValid() || !momento.isValid()) return false;
    // The absolute difference is truncated to whole minutes: 1859 s gives 30 and passes, 1860 s
    // gives 31 and fails; an emission time ahead of the clock is measured the same way.
    return qAbs(emitido.secsTo(momento)) / 60 <= kPrazoMinutos;
}

bool CancelarUltimoCFe(BancoDados& banco, Andamento& ev) {
    // The clock is checked before anything else, since both deadline checks compare against
    // agora().
    VerificaRelogio();
    if (sessao().usuario.nivel <= 1) {
        ExibeMensagem(QStringLiteral("Seu nível de acesso não permite cancelar CF-e."),
                      QStringLiteral("Acesso negado"));
        return false;
    }
    bool cancelado = false;
    ev.habilitaBotoes(false);
    ev.cursorEspera(true);
    GravaLog(QStringLiteral("Consultando TabCFe para cancelamento do último CF-e emitido..."));
    try {
        // A cancellation left unconfirmed is settled first: the SAT would refuse it again.
        if (!ReconciliaCancelamento(banco)) {
            ExibeMensagem(QStringLiteral(
                "Há um cancelamento anterior ainda não confirmado pelo SAT. Verifique a conexão "
                "com o SAT e tente novamente."));
            // This early return restores the buttons and the cursor itself, because the shared
            // restore at the end is skipped.
            ev.habilitaBotoes(true);
            ev.cursorEspera(false);
            return false;
        }
        const QList<QSqlRecord> linhas = RegistroCFe(banco).EmitidosNaoCancelados();
        GravaLog(QStringLiteral("Nº de registros retornados: %1").arg(linhas.size()));
        // The cursor is off while the messages and the confirmation are shown, then turned back
        // on, so the final lines always start from the same state.
        ev.cursorEspera(false);
        if (linhas.isEmpty())
            ExibeMensagem(
                QStringLiteral("Não existe Cupom Fiscal Eletrônico (CF-e) para cancelamento."));
        else
            cancelado = ofereceCancelamento(banco, linhas.first(), ev);
        ev.cursorEspera(true);
    } catch (const ErroBanco& e) {
        // A database error is shown with the cursor off, and then the common restore below runs.
        ev.cursorEspera(false);
        ExibeMensagem(QStringLiteral("Ocorreu um erro no acesso ao banco de dados: ") + e.texto(),
                      kCaixaErro, 0, true);
        ev.cursorEspera(true);
    }
    ev.habilitaBotoes(true);
    ev.cursorEspera(false);
    return cancelado;
}

bool CancelaCFe(BancoDados& banco, const QSqlRecord& cfe, Andamento& ev) {
    ev.cursorEspera(true);
    const QString passo = QStringLiteral("Iniciando cancelamento do CF-e");
    // The deadline is checked again here because CancelaCFe is public and can be given any row,
    // not only one from ofereceCancelamento.
    const QDateTime emitido = banco.dialeto().leDataHora(cfe.value(QStringLiteral("Emitido")));
    bool aceito = false;
    if (!DentroDoPrazoCancelamento(emitido, agora())) {
        ExibeMensagem(QStringLiteral(
            "Este CF-e foi emitido a mais de 30 minutos. Segundo a legislação em vigência, "
            "um CF-e somente poderá ser cancelado em no máximo 30 minutos após sua emissão."));
    } else {
        const QString chave = cfe.value(QStringLiteral("Chave")).toString();
        GravaLog(passo + QLatin1Char(' ') + chave);
        ev.status(passo + QStringLiteral("..."));
        // True once the SAT has cancelled, even when marking the rows failed afterwards.
        aceito = enviaCancelamento(banco, cfe, ev);
        if (aceito) {
            const QString t =
                QStringLiteral("O CF-e ") + chave + QStringLiteral(" foi cancelado com sucesso");
            // The success goes to the access log as well as to the operator.
            AdicionaAcaoLog(t);
            ExibeMensagem(t);
        }
    }
    // The status line returns to the server description on every path, whatever the outcome.
    ev.status(QStringLiteral("Servidor: ") + ambiente().descricaoServidor);
    ev.cursorEspera(false);
    return aceito;
}

}  // namespace emissor
