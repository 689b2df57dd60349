/*
 * Wraps the SAT library in a client that logs, times and decodes every call. Each operation goes
 * through chama, which takes the client's mutex, picks or reuses a session number and calls the
 * library. It then adds the time spent to a process-wide counter and parses the answer. Each
 * operation decides acceptance from the return code, and conclui supplies the operator's message.
 * Sales and cancellations also extract the returned CF-e and may save it to a folder; log writers
 * are shared per file by all clients, and secrets are masked before each line is written.
 */
#include "fiscal/ClienteSAT.h"

#include "fiscal/MascaraRegistroSAT.h"
#include "frame/GravaLog.h"
#include "platform/Cp1252.h"
#include "platform/GravacaoInteira.h"

#include <atomic>

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>

namespace emissor {
namespace {
// How many past session numbers NovaSessao avoids repeating.
constexpr int kSessoesLembradas = 100;
// Return codes of an accepted sale, cancellation and status query; the other operations accept any
// code that is a whole thousand.
constexpr int kVendaAceita = 6000;
constexpr int kCancelamentoAceito = 7000;
constexpr int kStatusAceito = 10000;

// Each sale leaves its whole request and answer (about 28 KB): the log keeps the last 8 MB and
// four older files (about 1500 sales), enough for support to follow a recent fault.
constexpr qint64 kLimiteLogSAT = 8 * 1024 * 1024;
constexpr int kCopiasLogSAT = 4;

// Atomic because clients on different threads add to it; TempoNaBibliotecaSAT reads it.
std::atomic<qint64> g_nsNaBiblioteca{0};

// One writer per log file for the whole process: clients come and go with each operation.
std::shared_ptr<RegistroEventos> registroDoArquivo(const QString& caminho) {
    static QMutex trava;
    static QHash<QString, std::shared_ptr<RegistroEventos>> registros;
    QMutexLocker l(&trava);
    // operator[] inserts an empty pointer for a new path, which is filled once here, so the size
    // limit is set only when the writer is created.
    auto& r = registros[caminho];
    if (!r) {
        r = std::make_shared<RegistroEventos>(caminho, QString());
        r->limitaTamanho(kLimiteLogSAT, kCopiasLogSAT);
    }
    return r;
}
// A refusal answers why: the device's message, or its code when the message is empty.
ResultadoSAT conclui(ResultadoSAT r) {
    // A result that is accepted, or that already carries an error, is returned unchanged.
    if (r.aceito || !r.erro.isEmpty()) return r;
    r.erro =
        r.resposta.mensagemRetorno.isEmpty()
            ? QStringLiteral("O SAT recusou a operação (código %1)").arg(r.resposta.codigoDeRetorno)
            : r.resposta.mensagemRetorno;
    return r;
}
// The CF-e an accepting answer carries, or why it cannot be read.
void recebeCFe(ResultadoSAT& r) {
    Resultado<CFeRetornado> cfe = ExtraiCFe(r.resposta);
    // The result is accepted only when the CF-e can be extracted, even if the return code was the
    // success one.
    r.aceito = cfe.ok();
    if (cfe)
        r.cfe = std::move(cfe).valor();
    else
        r.erro = cfe.erro();
}
}  // namespace

qint64 TempoNaBibliotecaSAT() { return g_nsNaBiblioteca.load(); }

ClienteSAT::ClienteSAT(ConfiguracaoSAT configuracao) : m_p(std::move(configuracao)) {
    // With no log path, m_log stays empty and grava writes nothing.
    if (!m_p.arquivoLog.isEmpty()) m_log = registroDoArquivo(m_p.arquivoLog);
}

QByteArray ClienteSAT::codigoAtivacao() const {
    // The code is fetched on each call rather than held, and it is empty when no provider was
    // configured.
    return m_p.codigoDeAtivacao ? m_p.codigoDeAtivacao() : QByteArray();
}

ClienteSAT::~ClienteSAT() { DesInicializar(); }

Resultado<void> ClienteSAT::Inicializar() {
    grava(QStringLiteral("Inicializando biblioteca do SAT: ") + m_p.biblioteca);
    QElapsedTimer carga;
    carga.start();
    Resultado<void> r = m_biblioteca.carrega(m_p.biblioteca, m_p.convencao);
    // The library's own loading counts as the device's time, like its calls.
    g_nsNaBiblioteca += carga.nsecsElapsed();
    if (!r) grava(r.erro());
    return r;
}

void ClienteSAT::DesInicializar() { m_biblioteca.descarrega(); }

int ClienteSAT::NovaSessao() {
    int s;
    do {
        // Draws from 1 to 999999 and retries while the number is among the remembered ones; past
        // 100 entries the oldest is forgotten.
        s = static_cast<int>(QRandomGenerator::global()->bounded(1, 1000000));
    } while (m_sessoesRecentes.contains(s));
    m_sessoesRecentes.append(s);
    if (m_sessoesRecentes.size() > kSessoesLembradas) m_sessoesRecentes.removeFirst();
    return s;
}

QByteArray ClienteSAT::codifica(const QString& texto) const {
    // 1252 and 28591 select those code pages and any other value uses UTF-8; decodifica below
    // makes the same choice.
    if (m_p.paginaCodigo == 1252) return paraCp1252(texto);
    if (m_p.paginaCodigo == 28591) return texto.toLatin1();
    return texto.toUtf8();
}

QString ClienteSAT::decodifica(const QByteArray& bytes) const {
    if (m_p.paginaCodigo == 1252) return deCp1252(bytes);
    if (m_p.paginaCodigo == 28591) return QString::fromLatin1(bytes);
    return QString::fromUtf8(bytes);
}

// The activation code and the AC signature never reach the log, which only its owner reads.
void ClienteSAT::grava(const QString& texto) {
    if (!m_log) return;
    const QString signAC = m_p.signAC ? deCp1252(m_p.signAC()) : QString();
    // Before the line, so that the file is created private; after it, since the log's growth
    // rule may have set the old file aside and started a new one. A failure to create it is
    // the log's own to report.
    (void)ArquivoSomenteDono(m_log->caminho());
    m_log->grava(MascaraRegistroSAT(texto, signAC));
    (void)ArquivoSomenteDono(m_log->caminho());
}

bool ClienteSAT::salva(const QString& pasta, const CFeRetornado& cfe) {
    // An empty folder means saving is not wanted, which counts as success.
    if (pasta.isEmpty()) return true;
    QDir().mkpath(pasta);
    const Resultado<void> r = GravaArquivoInteiro(
        QDir(pasta).filePath(QStringLiteral("AD%1.xml").arg(cfe.chave)), cfe.xml);
    if (r) return true;
    grava(QStringLiteral("Erro ao salvar o arquivo do CF-e em %1: %2").arg(pasta, r.erro()));
    return false;
}

template <typename Chamada>
ResultadoSAT ClienteSAT::chama(const char* funcao, const QString& registro, Chamada&& chamada,
                               int sessaoDada) {
    // Allows one call at a time per client, and the lock stays held through logging and parsing.
    QMutexLocker trava(&m_trava);
    ResultadoSAT r;
    // When the library is not loaded, the device is never called and no session number is drawn.
    if (!inicializado()) {
        r.erro = QStringLiteral("O SAT não foi inicializado");
        return r;
    }
    // A positive session given by the caller, recorded beforehand, is reused; otherwise a fresh
    // one is drawn.
    const int sessao = sessaoDada > 0 ? sessaoDada : NovaSessao();
    grava(QStringLiteral("%1(%2) %3").arg(QLatin1String(funcao)).arg(sessao).arg(registro));
    QElapsedTimer noDispositivo;
    noDispositivo.start();
    // An empty optional means the library lacks this function; the message is set after parsing
    // below.
    const std::optional<QByteArray> bruta = chamada(sessao);
    g_nsNaBiblioteca += noDispositivo.nsecsElapsed();
    const QString texto = bruta ? decodifica(*bruta) : QString();
    grava(QStringLiteral("Resposta de %1: %2").arg(QLatin1String(funcao), texto));
    r.resposta = AnalisaRespostaSAT(texto, sessao);
    if (!bruta)
        r.resposta.mensagemRetorno =
            QStringLiteral("A biblioteca do SAT não tem a função ") + QLatin1String(funcao);
    // Only an answer that cannot be parsed sets erro here; acceptance is left to each operation.
    if (!r.resposta.valida) r.erro = r.resposta.mensagemRetorno;
    return r;
}

ResultadoSAT ClienteSAT::EnviarDadosVenda(const QByteArray& xmlVenda) {
    return EnviarDadosVenda(xmlVenda, 0);
}

ResultadoSAT ClienteSAT::EnviarDadosVenda(const QByteArray& xmlVenda, int sessao) {
    const QString xml = QString::fromUtf8(xmlVenda);
    ResultadoSAT r = chama(
        "EnviarDadosVenda", xml,
        [&](int s) { return m_biblioteca.EnviarDadosVenda(s, codigoAtivacao(), codifica(xml)); },
        sessao);
    recebeVenda(r);
    return conclui(r);
}

// A sale answer of success carries the CF-e: read it and keep its file.
void ClienteSAT::recebeVenda(ResultadoSAT& r) {
    // Only a readable answer with code 6000 carries a CF-e, so anything else reaches conclui
    // unaccepted.
    if (!r.resposta.valida || r.resposta.codigoDeRetorno != kVendaAceita) return;
    recebeCFe(r);
    // Saving is attempted only for an accepted sale when it is configured, and a failure to save
    // does not change the result.
    if (r.aceito && m_p.salvaVendas) salva(m_p.pastaVendas, r.cfe);
}

ResultadoSAT ClienteSAT::CancelarUltimaVenda(const QByteArray& xmlVendaAssinada, int sessao) {
    const Resultado<PedidoCancelamento> pedido = MontaXMLCancelamento(xmlVendaAssinada);
    ResultadoSAT r;
    // A request that cannot be built fails before the device is called and before any session is
    // drawn.
    if (!pedido) {
        r.erro = pedido.erro();
        return r;
    }
    const QString& chave = pedido->chaveComPrefixo;
    const QString xml = QString::fromUtf8(pedido->xml);
    r = chama(
        "CancelarUltimaVenda", chave + QLatin1Char(' ') + xml,
        [&](int s) {
            return m_biblioteca.CancelarUltimaVenda(s, codigoAtivacao(), codifica(chave),
                                                    codifica(xml));
        },
        sessao);
    // Any code other than 7000 is a refusal, and conclui supplies its message.
    if (!r.resposta.valida || r.resposta.codigoDeRetorno != kCancelamentoAceito) return conclui(r);
    recebeCFe(r);
    if (r.aceito && m_p.salvaCancelamentos) salva(m_p.pastaCancelamentos, r.cfe);
    return conclui(r);
}

ResultadoSAT ClienteSAT::ConsultarStatusOperacional() {
    ResultadoSAT r = chama("ConsultarStatusOperacional", QString(), [&](int s) {
        return m_biblioteca.ConsultarStatusOperacional(s, codigoAtivacao());
    });
    // Accepted only on code 10000.
    r.aceito = r.resposta.valida && r.resposta.codigoDeRetorno == kStatusAceito;
    return conclui(r);
}

ResultadoSAT ClienteSAT::ConsultarSAT() {
    ResultadoSAT r =
        chama("ConsultarSAT", QString(), [&](int s) { return m_biblioteca.ConsultarSAT(s); });
    // Any whole-thousand code counts as success: 4000 passes, while 4001 does not.
    r.aceito = r.resposta.valida && r.resposta.codigoDeRetorno % 1000 == 0;
    return conclui(r);
}

ResultadoSAT ClienteSAT::AtivarSAT(const QString& cnpj, int cUF) {
    ResultadoSAT r = chama("AtivarSAT", cnpj, [&](int s) {
        return m_biblioteca.AtivarSAT(s, 1, codigoAtivacao(), codifica(cnpj), cUF);
    });
    r.aceito = r.resposta.valida && r.resposta.codigoDeRetorno % 1000 == 0;
    return conclui(r);
}

ResultadoSAT ClienteSAT::AssociarAssinatura(const QString& cnpjs, const QString& assinatura) {
    ResultadoSAT r = chama("AssociarAssinatura", cnpjs, [&](int s) {
        return m_biblioteca.AssociarAssinatura(s, codigoAtivacao(), codifica(cnpjs),
                                               codifica(assinatura));
    });
    r.aceito = r.resposta.valida && r.resposta.codigoDeRetorno % 1000 == 0;
    return conclui(r);
}

ResultadoSAT ClienteSAT::ConsultarNumeroSessao(int consultada) {
    // aceito stays false and conclui is not applied, so erro is set only for an unreadable answer
    // and callers read resposta.campos.
    return chama("ConsultarNumeroSessao", QString::number(consultada), [&](int s) {
        return m_biblioteca.ConsultarNumeroSessao(s, codigoAtivacao(), consultada);
    });
}

ResultadoSAT ClienteSAT::ConsultarUltimaSessaoFiscal() {
    return chama("ConsultarUltimaSessaoFiscal", QString(), [&](int s) {
        return m_biblioteca.ConsultarUltimaSessaoFiscal(s, codigoAtivacao());
    });
}

}  // namespace emissor
