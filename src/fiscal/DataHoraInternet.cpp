/*
 * Fetches the network time from one of two SNTP servers on a background thread. It keeps the
 * result in the execution context as milliseconds, which DataHoraInternet reads back.
 * IniciaDataHoraInternet creates the thread, remembers it in a guarded pointer, deletes it when it
 * finishes and stops it when the application quits. run skips the fetch without connectivity or
 * without both server names. Otherwise it asks server 1, then server 2, stores the answer (0 when
 * none came) and logs a local clock beyond the tolerance. EncerraDataHoraInternet requests
 * interruption and waits, and each query checks that request, so an ending program gets no further
 * log lines.
 */
#include "fiscal/DataHoraInternet.h"

#include "fiscal/ClienteSNTP.h"
#include "frame/ContextoAplicacao.h"
#include "frame/GravaLog.h"
#include "frame/Relogio.h"
#include "platform/ConexaoInternet.h"

#include <QCoreApplication>
#include <QPointer>
#include <cstdlib>

namespace emissor {
namespace {

// The running fetch; cleared by its own deletion.
QPointer<TDataHoraInternet>& threadDataHora() {
    // QPointer becomes null when deleteLater destroys the thread, so later callers see null, not a
    // freed object.
    static QPointer<TDataHoraInternet> t;
    return t;
}

// One server: its time, or invalid (logged either way).
QDateTime perguntaServidor(const QString& servidor) {
    // A server text that cannot be split into host and port skips the query but is logged through
    // the same error path.
    const EnderecoServidor e = SeparaServidor(servidor);
    ResultadoSNTP r;
    if (e.erro.isEmpty())
        r = ClienteSNTP().consulta(e.host, e.porta);
    else
        r.erro = e.erro;
    if (QThread::currentThread()->isInterruptionRequested()) return {};  // the program is ending
    if (!r.erro.isEmpty()) {
        GravaLog(
            QStringLiteral("Não foi possível retornar a data correta da internet do servidor ") +
            servidor + QStringLiteral(" - Mensagem de erro: ") + r.erro);
        return {};
    }
    if (!r.dataHora.isValid()) {
        GravaLog(QStringLiteral("ERRO!!! O SERVIDOR ") + servidor +
                 QStringLiteral(" RETORNOU DATA/HORA = 0"));
        return {};
    }
    GravaLog(QStringLiteral("Data/Hora retornada do servidor ") + servidor + QStringLiteral(": ") +
             TextoDataHora(r.dataHora));
    return r.dataHora;
}

}  // namespace

qint64 MinutosEntre(const QDateTime& a, const QDateTime& b) {
    // Integer division drops the partial minute. For example, 10:00:00 against 10:15:59 is 959000
    // ms, giving 15. The abs makes the argument order irrelevant.
    return std::abs(a.msecsTo(b)) / 60000;
}

QString TextoDataHora(const QDateTime& quando) {
    // Like the Windows date-time text: a time of exactly midnight is left out.
    const bool meiaNoite = quando.time() == QTime(0, 0);
    return quando.toString(meiaNoite ? QStringLiteral("dd/MM/yyyy")
                                     : QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QDateTime DataHoraInternet() {
    const qint64 ms = execucao().dataHoraInternet.load();
    // Zero is the "no time" mark, so a stored instant at exactly the epoch reads back as invalid.
    return ms == 0 ? QDateTime() : QDateTime::fromMSecsSinceEpoch(ms);
}

void DefineDataHoraInternet(const QDateTime& quando) {
    // An invalid time writes the 0 mark, clearing any earlier fetched time.
    execucao().dataHoraInternet.store(quando.isValid() ? quando.toMSecsSinceEpoch() : 0);
}

QDateTime ObtemDataHoraInternet(const QString& servidor1, const QString& servidor2) {
    const QDateTime primeiro = perguntaServidor(servidor1);
    // An interruption also stops before the second server, so closing does not wait out a second
    // time-out.
    if (primeiro.isValid() || QThread::currentThread()->isInterruptionRequested()) return primeiro;
    return perguntaServidor(servidor2);
}

TDataHoraInternet::TDataHoraInternet(QString servidor1, QString servidor2, QObject* parent)
    : QThread(parent), m_servidor1(std::move(servidor1)), m_servidor2(std::move(servidor2)) {}

void TDataHoraInternet::run() {
    // When skipped, nothing is stored, and the context keeps its previous value.
    if (!InternetDisponivel() || m_servidor1.trimmed().isEmpty() || m_servidor2.trimmed().isEmpty())
        return;
    GravaLog(QStringLiteral("TDataHoraInternet.Execute"));
    const QDateTime internet = ObtemDataHoraInternet(m_servidor1, m_servidor2);
    DefineDataHoraInternet(internet);
    // For example, internet 10:00 against local 10:20 is 20 minutes, more than 15, so it is
    // logged. A difference of exactly 15 is not.
    if (internet.isValid() && MinutosEntre(internet, agora()) > kToleranciaRelogioMin)
        GravaLog(QStringLiteral("RELÓGIO ERRADO! Horário dos servidores na internet: ") +
                 TextoDataHora(internet));
}

TDataHoraInternet* IniciaDataHoraInternet() {
    auto* t = new TDataHoraInternet(ambiente().servidorDH1, ambiente().servidorDH2);
    // The object deletes itself once run returns; threadDataHora then turns null.
    QObject::connect(t, &QThread::finished, t, &QObject::deleteLater);
    if (auto* app = QCoreApplication::instance()) {
        // The log and the context go away at exit; the thread must not outlive them.
        QObject::connect(app, &QCoreApplication::aboutToQuit, t, [] { EncerraDataHoraInternet(); });
    }
    // Only the most recently started thread is tracked by EncerraDataHoraInternet and
    // DataHoraInternetEmExecucao.
    threadDataHora() = t;
    t->start(QThread::LowPriority);
    return t;
}

void EncerraDataHoraInternet() {
    // The pointer is null when no fetch was started or the thread was already deleted.
    if (TDataHoraInternet* t = threadDataHora()) {
        // Ends the NCM and ICMS refusals, telling the operator to review the product registration
        // and try again.
        t->requestInterruption();
        // This can block the caller until the current SNTP query times out.
        t->wait();
    }
}

bool DataHoraInternetEmExecucao() {
    const TDataHoraInternet* t = threadDataHora();
    // The result is false once run has returned, even before the object is deleted.
    return t && t->isRunning();
}

}  // namespace emissor
