/*
 * Keeps one scale line open in a thread of its own. le and fecha each hand a lambda to m_contexto,
 * which lives in m_linha, and block until it has run, so m_conexao and m_aberta are only touched
 * in that thread. leNaLinha reopens the line when its settings change or the last reading failed.
 * BalancaDoCaixa creates the single instance on first use and deletes it from a Qt post routine.
 */
#include "sale/BalancaAtiva.h"

#include "sale/BalancaConexao.h"

#include <QCoreApplication>
#include <mutex>
#include <optional>

namespace emissor {
namespace {

// Only the fields that shape the line count: a change of modelo, timeout or log keeps the open
// line.
bool mesmaLinha(const ConfigBalanca& a, const ConfigBalanca& b) {
    return a.porta == b.porta && a.velocidade == b.velocidade && a.serialStop == b.serialStop &&
           a.tipoDispositivo == b.tipoDispositivo;
}

BalancaAtiva*& instancia() {
    static BalancaAtiva* b = nullptr;
    return b;
}

}  // namespace

// Connecting finished to deleteLater deletes m_contexto in its own thread as that thread stops.
BalancaAtiva::BalancaAtiva() : m_contexto(new QObject) {
    m_linha.setObjectName(QStringLiteral("balanca"));
    m_contexto->moveToThread(&m_linha);
    QObject::connect(&m_linha, &QThread::finished, m_contexto, &QObject::deleteLater);
    m_linha.start();
}

// fecha must come before quit, because its blocking call needs m_linha's event loop still running.
BalancaAtiva::~BalancaAtiva() {
    fecha();
    m_linha.quit();
    m_linha.wait();
}

void BalancaAtiva::fecha() {
    QMetaObject::invokeMethod(
        m_contexto, [this] { m_conexao.reset(); }, Qt::BlockingQueuedConnection);
}

Resultado<DecimalExato> BalancaAtiva::le(const ConfigBalanca& config) {
    std::optional<Resultado<DecimalExato>> peso;
    QMetaObject::invokeMethod(
        m_contexto, [&] { peso.emplace(leNaLinha(config)); }, Qt::BlockingQueuedConnection);
    return std::move(*peso);
}

Resultado<DecimalExato> BalancaAtiva::leNaLinha(const ConfigBalanca& config) {
    if (m_conexao && !mesmaLinha(m_aberta, config)) m_conexao.reset();
    if (!m_conexao) {
        RegistraBalanca(config, QStringLiteral("Ativando comunicação com a balança"));
        auto aberta = AbreConexaoBalanca(config);
        if (!aberta) return Falha{aberta.erro()};
        m_conexao = std::move(aberta).valor();
        m_aberta = config;
    }
    Resultado<DecimalExato> peso = LePesoPelaConexao(*m_conexao, config);
    // A failed write or an unanswered request drops the line, so the next reading opens it again.
    if (m_conexao->falhou()) {
        RegistraBalanca(config, QStringLiteral("Desativando comunicação com a balança"));
        m_conexao.reset();
    }
    return peso;
}

// Closed and stopped while the application still exists, not at static destruction.
BalancaAtiva& BalancaDoCaixa() {
    static std::once_flag criada;
    std::call_once(criada, [] {
        instancia() = new BalancaAtiva;
        qAddPostRoutine([] {
            delete instancia();
            instancia() = nullptr;
        });
    });
    return *instancia();
}

}  // namespace emissor
