/*
 * Keeps one cancellation in flight as a small key=value file in the data folder and settles it
 * later with the SAT. GravaCancelamentoPendente writes the record before the device is asked.
 * LeCancelamentoPendente reads it back and rejects a record it cannot use, and
 * ApagaCancelamentoPendente removes it. ReconciliaCancelamento reads the record, asks the SAT what
 * became of the session and lets aplica update the register. It deletes the file only once the
 * outcome is settled and stored, so an unknown answer or a database error leaves the record for
 * the next attempt.
 */
#include "fiscal/CancelamentoPendente.h"
#include "platform/GravacaoInteira.h"

#include "fiscal/ClienteSAT.h"
#include "fiscal/ConfiguraSAT.h"
#include "fiscal/RegistroCFe.h"
#include "frame/ContextoAplicacao.h"
#include "frame/EmSegundoPlano.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/Relogio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace emissor {
namespace {

QString arquivo() {
    return ambiente().pastaDados + QStringLiteral("VIz.uvu/CancelamentoPendente.ini");
}

// The SAT's word on the session applied to the register; false when it cannot tell.
bool aplica(BancoDados& banco, const CancelamentoPendente& p, const SessaoFiscal& s) {
    const QString ref =
        QStringLiteral("CF-e %1 (sessão %2 do cancelamento)").arg(p.chave).arg(p.sessao);
    switch (s.situacao) {
        case SituacaoSessao::Emitida: {
            RegistroCFe registro(banco);
            const std::optional<QSqlRecord> linha = registro.EmitidoPorControle(p.controle);
            // The row is marked only while it is still found as emitted; when it is not found,
            // nothing is written and the case still counts as settled.
            if (linha) registro.MarcaCancelado(*linha, agora());
            GravaLog(QStringLiteral("Cancelamento do ") + ref +
                     QStringLiteral(" confirmado pelo SAT e registrado."));
            ExibeMensagem(QStringLiteral("O cancelamento do CF-e %1, que havia sido interrompido, "
                                         "foi confirmado pelo SAT e registrado.")
                              .arg(p.chave));
            return true;
        }
        // A refusal, or a session the device never received, means nothing was cancelled: the
        // function returns true so the record is dropped, and the CF-e stays as emitted.
        case SituacaoSessao::Recusada:
        case SituacaoSessao::Inexistente:
            GravaLog(QStringLiteral("Cancelamento do ") + ref +
                     QStringLiteral(" não foi feito pelo SAT: ") + s.motivo);
            return true;
        case SituacaoSessao::Desconhecida:
            break;
    }
    // Only the unknown case reaches here, and false keeps the record so the SAT is asked again
    // later.
    GravaLog(QStringLiteral("Cancelamento do ") + ref +
             QStringLiteral(" continua sem confirmação do SAT: ") + s.motivo);
    return false;
}

}  // namespace

Resultado<void> GravaCancelamentoPendente(const CancelamentoPendente& p) {
    // Creates the record's folder before writing into it.
    QDir().mkpath(QFileInfo(arquivo()).path());
    // One key per line: controle 12 and sessao 345 give "controle=12", "chave=…" and "sessao=345",
    // the form LeCancelamentoPendente splits at '='.
    const QByteArray texto = QStringLiteral("controle=%1\nchave=%2\nsessao=%3\n")
                                 .arg(p.controle)
                                 .arg(p.chave)
                                 .arg(p.sessao)
                                 .toUtf8();
    return GravaArquivoInteiro(arquivo(), texto);
}

std::optional<CancelamentoPendente> LeCancelamentoPendente() {
    QFile f(arquivo());
    // A missing file, or one that cannot be opened, means nothing is pending, and no log line is
    // written.
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    CancelamentoPendente p;
    for (const QByteArray& linha : f.readAll().split('\n')) {
        const int igual = linha.indexOf('=');
        // Lines without '=' are skipped, such as the empty piece after the last newline; unknown
        // keys are ignored, and a repeated key keeps its last value.
        if (igual < 0) continue;
        const QByteArray chave = linha.left(igual).trimmed();
        const QString valor = QString::fromUtf8(linha.mid(igual + 1).trimmed());
        // A value that is not a number converts to 0, which the check below rejects.
        if (chave == "controle") p.controle = valor.toLongLong();
        if (chave == "chave") p.chave = valor;
        if (chave == "sessao") p.sessao = valor.toInt();
    }
    // controle and sessao must both be positive, while chave is not checked; a rejected file is
    // left in place.
    if (p.controle <= 0 || p.sessao <= 0) {
        GravaLog(QStringLiteral("Registro de cancelamento pendente ilegível, ignorado: ") +
                 arquivo());
        return std::nullopt;
    }
    return p;
}

void ApagaCancelamentoPendente() { QFile::remove(arquivo()); }

bool ReconciliaCancelamento(BancoDados& banco, ClienteSAT* cliente) {
    const std::optional<CancelamentoPendente> p = LeCancelamentoPendente();
    // With no record nothing is pending, which counts as success.
    if (!p) return true;
    std::unique_ptr<ClienteSAT> proprio;
    // Without a caller's client, one is configured and loaded here, and it lives only until this
    // function returns.
    if (!cliente) {
        ConfiguracaoSAT sat;
        if (!ConfiguraACBrSAT(sat, false)) return false;
        proprio = std::make_unique<ClienteSAT>(sat);
        // The library is loaded in the background; if that fails, the function returns false and
        // keeps the record for a later attempt.
        if (!EmSegundoPlano([&] { return proprio->Inicializar(); })) {
            GravaLog(QStringLiteral("SAT indisponível: o cancelamento pendente do CF-e ") +
                     p->chave + QStringLiteral(" será verificado depois."));
            return false;
        }
        cliente = proprio.get();
    }
    const SessaoFiscal s = EmSegundoPlano([&] { return cliente->RecuperaCancelamento(p->sessao); });
    // A database error while marking the row keeps the record, so a later run asks the SAT again
    // instead of losing the cancellation.
    try {
        if (!aplica(banco, *p, s)) return false;
    } catch (const ErroBanco& e) {
        GravaLog(QStringLiteral("Erro ao registrar o cancelamento confirmado pelo SAT: ") +
                 e.texto());
        ExibeMensagem(
            QStringLiteral("Erro ao registrar o cancelamento confirmado pelo SAT: ") + e.texto(),
            QStringLiteral("ERRO"), 0, true);
        return false;
    }
    // Reached only when aplica settled the session, so removing the record is the last step.
    ApagaCancelamentoPendente();
    return true;
}

}  // namespace emissor
