#include "frame/LogAcesso.h"

#include "frame/Andamento.h"
#include "frame/BancoDados.h"
#include "frame/ContextoAplicacao.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/ManutencaoBanco.h"
#include "frame/Relogio.h"
#include "frame/Utilitarios.h"
#include "platform/ServicosPlataforma.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace emissor {
namespace {

void status(const QString& texto) { andamento().statusPassageiro(texto); }

// Panel 0 is emptied however the opening ends.
struct StatusRegistrando {
    StatusRegistrando() { status(QStringLiteral("Registrando log de acesso...")); }
    ~StatusRegistrando() { status(QString()); }
};

// Hourglass while the record is opened; only the window thread of a GUI application has one.
class CursorEspera {
public:
    CursorEspera() {
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        m_ativo = app && QThread::currentThread() == app->thread();
        if (m_ativo) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~CursorEspera() {
        if (m_ativo) QGuiApplication::restoreOverrideCursor();
    }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;

private:
    bool m_ativo = false;
};

// The event log's date-time text, so both logs read alike (midnight shows the date alone).
QString linhaAcao(const QString& acao) {
    const QDateTime momento = agora();
    const bool meiaNoite = momento.time() == QTime(0, 0);
    return momento.toString(meiaNoite ? QStringLiteral("dd/MM/yyyy")
                                      : QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
           QStringLiteral(" - ") + acao.trimmed();
}

QString textoAcoes(const QStringList& acoes) { return acoes.join(QStringLiteral("\r\n")); }

// Older databases lack TABLOG.IP: it is added here, before any insert needs it. False when
// the column is still missing (the record is then written without the address).
bool garanteColunaIP(BancoDados& b) {
    const QString tabela = QStringLiteral("TABLOG");
    const QString coluna = QStringLiteral("IP");
    if (b.colunaExiste(tabela, coluna)) return true;
    VerificaCampo(b, tabela, coluna, QStringLiteral("varchar(45)"));
    return b.colunaExiste(tabela, coluna);
}

// The address as the server sees it; fewer than 4 digits is no address.
QString enderecoCliente(BancoDados& b) {
    try {
        const QString ip = b.enderecoCliente();
        return SomenteNumeros(ip).size() < 4 ? QString() : ip;
    } catch (const ErroBanco&) {
        return {};  // the address is extra detail: the record is still written without it
    }
}

QString nomeEstacao(const QString& estacao) {
    if (!estacao.isEmpty()) return estacao;
    const QString conta = ambiente().usuarioWindows;
    return conta.isEmpty() ? NomeUsuarioSistema() : conta;
}

qint64 insereRegistro(BancoDados& b, const QString& estacao, const QString& ip) {
    const bool comIP = !ip.isEmpty();
    QVariantMap p{{QStringLiteral("pLkUser"), sessao().usuario.controle},
                  {QStringLiteral("pNivel"), sessao().usuario.nivel},
                  {QStringLiteral("pEstacao"), estacao},
                  {QStringLiteral("pAcao"), textoAcoes(sessao().logAcesso.acoes)}};
    QString valores;
    if (ambiente().relogioServidor) {
        const QString servidor = b.dialeto().agoraServidor();
        valores = servidor + QStringLiteral(", ") + servidor;
    } else {
        const QDateTime momento = agora();
        valores = QStringLiteral(":pData, :pInicio");
        p.insert(QStringLiteral("pData"), b.dialeto().valorData(momento.date()));
        p.insert(QStringLiteral("pInicio"), b.dialeto().valorDataHora(momento));
    }
    if (comIP) p.insert(QStringLiteral("pIP"), ip);
    const QString sql =
        QStringLiteral("insert into TABLOG( Data, Inicio, LkUser, Nivel, Estacao, Acoes") +
        (comIP ? QStringLiteral(", IP") : QString()) + QStringLiteral(" )\nvalues( ") + valores +
        QStringLiteral(", :pLkUser, :pNivel, :pEstacao, :pAcao") +
        (comIP ? QStringLiteral(", :pIP") : QString()) + QStringLiteral(")");
    return b.insereComIdentidade(sql, p);
}

// GravaLog(texto, true) from another thread (internet time, payment worker) reaches the
// record on the window thread, which owns the connection and the context.
void ligaAcoesDoLog() {
    defineDestinoAcaoAcesso([](const QString& texto) {
        QCoreApplication* app = QCoreApplication::instance();
        if (app && QThread::currentThread() != app->thread()) {
            QMetaObject::invokeMethod(
                app, [texto] { AdicionaAcaoLog(texto); }, Qt::QueuedConnection);
            return;
        }
        AdicionaAcaoLog(texto);
    });
}

}  // namespace

void RegistraLogAcesso(const QString& primeiraAcao, const QString& estacao) {
    CursorEspera cursor;
    EstadoLogAcesso& estado = sessao().logAcesso;
    estado = EstadoLogAcesso{};
    estado.acoes << linhaAcao(primeiraAcao);
    ligaAcoesDoLog();
    StatusRegistrando painel;
    try {
        BancoDados& b = banco();
        if (!b.tabelaExiste(QStringLiteral("TabLOG"))) {
            estado.semRegistro = true;
            return;
        }
        const QString ip = garanteColunaIP(b) ? enderecoCliente(b) : QString();
        estado.controle = insereRegistro(b, nomeEstacao(estacao), ip);
    } catch (const ErroBanco& e) {
        estado.controle = 0;
        estado.semRegistro = true;
        ExibeMensagem(QStringLiteral("ERRO ao inicializar LOG: ") + e.texto().trimmed(),
                      QStringLiteral("ERRO"));
    }
}

void AdicionaAcaoLog(const QString& acao, bool gravarLog, bool salvar) {
    if (gravarLog) GravaLog(acao);
    EstadoLogAcesso& estado = sessao().logAcesso;
    if (estado.controle == 0 && !estado.semRegistro) {
        // The new record starts with this very action: it is not added twice.
        RegistraLogAcesso(acao);
    } else {
        estado.acoes << linhaAcao(acao);
        estado.salvo = false;
    }
    if (salvar) FinalizaLogAcesso();
}

void FinalizaLogAcesso() {
    EstadoLogAcesso& estado = sessao().logAcesso;
    if (estado.salvo || estado.controle <= 0) return;
    try {
        BancoDados& b = banco();
        b.executa(
            QStringLiteral("update TABLOG set Fim=:pFIM, Acoes=:pACOES where controle=:pControle"),
            {{QStringLiteral("pFIM"), b.dialeto().valorDataHora(agora())},
             {QStringLiteral("pACOES"), textoAcoes(estado.acoes)},
             {QStringLiteral("pControle"), estado.controle}});
    } catch (const ErroBanco& e) {
        ExibeMensagem(QStringLiteral("ERRO ao salvar log: ") + e.texto().trimmed(),
                      QStringLiteral("ERRO"));
    }
    estado.salvo = true;
}

}  // namespace emissor
