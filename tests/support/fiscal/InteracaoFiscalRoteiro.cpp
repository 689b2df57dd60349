#include "support/fiscal/InteracaoFiscalRoteiro.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

namespace emissor::teste {

void InteracaoFiscalRoteiro::esperaEndereco(std::function<bool(TDadosDestinatario&)> acao,
                                            bool atualizaCadastro) {
    QMutexLocker trava(&m_trava);
    m_enderecos.append({std::move(acao), atualizaCadastro});
}

void InteracaoFiscalRoteiro::esperaExtrato(DestinoExtrato destino) {
    QMutexLocker trava(&m_trava);
    m_extratos.append(destino);
}

void InteracaoFiscalRoteiro::defineImpressora(Impressora impressora) {
    QMutexLocker trava(&m_trava);
    m_impressora = std::move(impressora);
}

// The action works on a copy, as the dialog does; giving up clears what the CF-e gets.
EnderecoRespondido InteracaoFiscalRoteiro::completaEnderecoCliente(
    const TDadosDestinatario& destinatario) {
    // Default-constructed with an empty function, so an empty queue shows up below as
    // !passo.first.
    std::pair<std::function<bool(TDadosDestinatario&)>, bool> passo;
    {
        QMutexLocker trava(&m_trava);
        m_pedidosEndereco.append(destinatario.Nome);
        // Only the queue work is locked. The action runs after the lock is released, so it may
        // call this script's other methods, which lock again, without deadlock.
        if (!m_enderecos.isEmpty()) passo = m_enderecos.takeFirst();
    }
    if (!passo.first) {
        registraFalha(QStringLiteral("endereço do cliente inesperado: ") + destinatario.Nome);
        // An unexpected dialog returns the record unchanged and never asks for a register update.
        return {destinatario, false};
    }
    TDadosDestinatario copia = destinatario;
    const bool confirmado = passo.first(copia);
    if (!confirmado) copia.limpa();
    // The update is asked only when the action confirmed and the check box was queued on. For
    // example, a confirmed address queued with atualizaCadastro false yields {copia, false}.
    return {copia, confirmado && passo.second};
}

DestinoExtrato InteracaoFiscalRoteiro::escolheExtrato() {
    {
        QMutexLocker trava(&m_trava);
        // Counts every request, including unexpected ones with nothing queued.
        ++m_extratosEscolhidos;
        if (!m_extratos.isEmpty()) return m_extratos.takeFirst();
    }
    // Called outside the lock because registraFalha takes m_trava itself, and QMutex is not
    // recursive.
    registraFalha(QStringLiteral("escolha de extrato inesperada"));
    return DestinoExtrato::Nenhum;
}

ResultadoImpressora InteracaoFiscalRoteiro::imprimeExtrato(const ExtratoCFe& extrato) {
    Impressora impressora;
    {
        QMutexLocker trava(&m_trava);
        // The printer function is copied under the lock and called outside it, so a slow or
        // reentrant printer callback never holds the mutex.
        impressora = m_impressora;
    }
    // With no printer defined, every extract ends as PDF only.
    return impressora ? impressora(extrato) : ResultadoImpressora::SomentePDF;
}

void InteracaoFiscalRoteiro::abrePasta(const QString& pasta) {
    QMutexLocker trava(&m_trava);
    m_pastas.append(pasta);
}

void InteracaoFiscalRoteiro::esperaArquivoSalvar(std::optional<QString> caminho) {
    QMutexLocker trava(&m_trava);
    m_arquivosSalvar.append(std::move(caminho));
}

std::optional<QString> InteracaoFiscalRoteiro::escolheArquivoSalvar(const QString& nomeProposto) {
    {
        QMutexLocker trava(&m_trava);
        m_nomesPropostos.append(nomeProposto);
        // A queued std::nullopt is a cancelled dialog and is not a failure. An empty queue also
        // yields nullopt, but records a failure.
        if (!m_arquivosSalvar.isEmpty()) return m_arquivosSalvar.takeFirst();
    }
    registraFalha(QStringLiteral("janela de salvar inesperada: ") + nomeProposto);
    return std::nullopt;
}

QStringList InteracaoFiscalRoteiro::nomesPropostos() const {
    QMutexLocker trava(&m_trava);
    return m_nomesPropostos;
}

bool InteracaoFiscalRoteiro::abreTelaConfiguracoes() {
    QMutexLocker trava(&m_trava);
    ++m_telas;
    // The count grows, but the screen always reports false.
    return false;
}

QStringList InteracaoFiscalRoteiro::pedidosEndereco() const {
    QMutexLocker trava(&m_trava);
    return m_pedidosEndereco;
}

int InteracaoFiscalRoteiro::extratosEscolhidos() const {
    QMutexLocker trava(&m_trava);
    return m_extratosEscolhidos;
}

QStringList InteracaoFiscalRoteiro::pastasAbertas() const {
    QMutexLocker trava(&m_trava);
    return m_pastas;
}

int InteracaoFiscalRoteiro::telasConfiguracoes() const {
    QMutexLocker trava(&m_trava);
    return m_telas;
}

QStringList InteracaoFiscalRoteiro::falhas() const {
    QMutexLocker trava(&m_trava);
    return m_falhas;
}

bool InteracaoFiscalRoteiro::verificaSemPendencias() const {
    QMutexLocker trava(&m_trava);
    // Starts from the recorded failures and adds each non-empty queue with its count. For example,
    // two unused extract choices add "2 extrato(s) não usado(s)". The printer, folders and
    // counters are not checked.
    QStringList problemas = m_falhas;
    if (!m_enderecos.isEmpty())
        problemas << QStringLiteral("%1 endereço(s) não usado(s)").arg(m_enderecos.size());
    if (!m_extratos.isEmpty())
        problemas << QStringLiteral("%1 extrato(s) não usado(s)").arg(m_extratos.size());
    if (!m_arquivosSalvar.isEmpty())
        problemas
            << QStringLiteral("%1 janela(s) de salvar não usada(s)").arg(m_arquivosSalvar.size());
    for (const QString& p : std::as_const(problemas)) qWarning("roteiro fiscal: %s", qPrintable(p));
    return problemas.isEmpty();
}

// Qt Test records failures only from the thread running the test function.
void InteracaoFiscalRoteiro::registraFalha(const QString& falha) {
    {
        QMutexLocker trava(&m_trava);
        m_falhas.append(falha);
    }
    auto* app = QCoreApplication::instance();
    // From any other thread, or with no application object, the failure stays only in m_falhas and
    // surfaces through falhas() or verificaSemPendencias().
    if (app && QThread::currentThread() == app->thread())
        QTest::qFail(qPrintable(falha), __FILE__, __LINE__);
}

// m_roteiro is declared before m_anterior, so it is already built when it is handed to
// instalaInteracaoFiscal.
RoteiroFiscalInstalado::RoteiroFiscalInstalado()
    : m_roteiro(std::make_shared<InteracaoFiscalRoteiro>()),
      m_anterior(instalaInteracaoFiscal(m_roteiro)) {}

// Nested installers give back the outermost script only when destroyed in reverse order, as scoped
// objects are.
RoteiroFiscalInstalado::~RoteiroFiscalInstalado() { instalaInteracaoFiscal(m_anterior); }

}  // namespace emissor::teste
