/*
 * Stands in for the TEF dialogs in tests, recording what the operation shows and answering its
 * prompts from queues filled beforehand. executaOperacao hands pedido.metodo to EmSegundoPlano
 * with a NotificacaoRoteiro, which appends each message, colour and QR text to this object's lists
 * under m_trava and presses Cancel through the request's ControleTEF when a message contains the
 * text set by cancelaAoExibir. An unexpected prompt is not asserted on the spot: it adds a line to
 * m_falhas and gets a neutral answer, and verificaSemPendencias reports those lines and any unused
 * queued answer at the end. RoteiroTEFInstalado installs one for its lifetime and restores the
 * previous interaction when destroyed.
 */
#include "support/tef/InteracaoTEFRoteiro.h"

#include "frame/EmSegundoPlano.h"

#include <QTest>

namespace emissor::teste {

class NotificacaoRoteiro : public INotificaoIntf {
public:
    NotificacaoRoteiro(InteracaoTEFRoteiro& r, ControleTEF& c) : m_r(r), m_c(c) {}
    void ExibirMensagem(const QString& texto) override {
        // The match is decided under the lock but Cancel is requested after the lock is released,
        // so ControleTEF is never called while m_trava is held; a non-recursive QMutex would
        // deadlock if that call led back into another locked method. The emptiness check matters
        // because QString::contains("") is true for every text.
        bool cancela;
        {
            QMutexLocker t(&m_r.m_trava);
            m_r.m_mensagens << texto;
            cancela = !m_r.m_cancelaAo.isEmpty() && texto.contains(m_r.m_cancelaAo);
        }
        if (cancela) m_c.solicitaCancelamento();
    }
    void CorMensagem(int cor) override {
        QMutexLocker t(&m_r.m_trava);
        m_r.m_cores << cor;
    }
    void ExibirQRCode(const QString& texto) override {
        QMutexLocker t(&m_r.m_trava);
        m_r.m_qr << texto;
    }
    // Only the Cancel press is forwarded; the state and enablement of the Cancel button are
    // ignored.
    void SetCancelamento(bool) override {}
    void ClicarCancelar() override { m_c.solicitaCancelamento(); }
    void HabilitarCancelar(bool) override {}

private:
    InteracaoTEFRoteiro& m_r;
    ControleTEF& m_c;
};

void InteracaoTEFRoteiro::esperaAdquirente(const QString& nome) {
    QMutexLocker t(&m_trava);
    m_adquirentes << nome;
}
void InteracaoTEFRoteiro::esperaAppPIX(bool ok) {
    QMutexLocker t(&m_trava);
    m_appPIX << ok;
}
void InteracaoTEFRoteiro::cancelaAoExibir(const QString& trecho) {
    QMutexLocker t(&m_trava);
    m_cancelaAo = trecho;
}

QString InteracaoTEFRoteiro::executaOperacao(const PedidoOperacaoTEF& pedido) {
    // n lives on this frame and the lambda captures it by reference, so pedido.metodo must be
    // finished with it by the time EmSegundoPlano returns; pedido.controle must not be null.
    NotificacaoRoteiro n(*this, *pedido.controle);
    return EmSegundoPlano([&] { return pedido.metodo(n); });
}

void InteracaoTEFRoteiro::falha(const QString& texto) {
    QMutexLocker t(&m_trava);
    m_falhas << texto;
}

// The offered names are recorded even when no answer is queued; answers are consumed first in,
// first out, an empty queue yields an empty name, and the title is ignored.
QString InteracaoTEFRoteiro::escolheAdquirente(const QStringList& nomes, const QString&) {
    QMutexLocker t(&m_trava);
    m_oferecidos << nomes;
    if (m_adquirentes.isEmpty()) {
        m_falhas << QStringLiteral("escolha de adquirente inesperada: ") + nomes.join(u',');
        return {};
    }
    return m_adquirentes.takeFirst();
}

// With no queued answer the prompt counts as a failure and is declined.
bool InteracaoTEFRoteiro::confirmaAppPIX() {
    QMutexLocker t(&m_trava);
    if (m_appPIX.isEmpty()) {
        m_falhas << QStringLiteral("pergunta do PIX inesperada");
        return false;
    }
    return m_appPIX.takeFirst();
}

void InteracaoTEFRoteiro::falhaImpressao(bool falha) {
    QMutexLocker t(&m_trava);
    m_falhaImpressao = falha;
}

// While the failure flag is set, receipts are refused and not kept; the font size is ignored.
bool InteracaoTEFRoteiro::imprimeComprovante(const QString& comprovante, int) {
    QMutexLocker t(&m_trava);
    if (m_falhaImpressao) return false;
    m_comprovantes << comprovante;
    return true;
}

// Each getter returns a copy taken under the lock, so the test can read while callbacks are still
// appending.
QStringList InteracaoTEFRoteiro::mensagens() const {
    QMutexLocker t(&m_trava);
    return m_mensagens;
}
QStringList InteracaoTEFRoteiro::qrCodes() const {
    QMutexLocker t(&m_trava);
    return m_qr;
}
QList<int> InteracaoTEFRoteiro::cores() const {
    QMutexLocker t(&m_trava);
    return m_cores;
}
QList<QStringList> InteracaoTEFRoteiro::adquirentesOferecidos() const {
    QMutexLocker t(&m_trava);
    return m_oferecidos;
}
QStringList InteracaoTEFRoteiro::comprovantes() const {
    QMutexLocker t(&m_trava);
    return m_comprovantes;
}

// True only when nothing unexpected happened and every queued acquirer and PIX answer was used;
// each problem is also printed with qWarning. A cancelaAoExibir text that never matched is not
// counted.
bool InteracaoTEFRoteiro::verificaSemPendencias() const {
    QMutexLocker t(&m_trava);
    QStringList p = m_falhas;
    if (!m_adquirentes.isEmpty()) p << QStringLiteral("adquirentes não usados");
    if (!m_appPIX.isEmpty()) p << QStringLiteral("respostas do PIX não usadas");
    for (const QString& f : p) qWarning("%s", qPrintable(f));
    return p.isEmpty();
}

// m_roteiro is declared before m_anterior, so it is built before instalaInteracaoTEF installs it
// and hands back the interaction it replaces.
RoteiroTEFInstalado::RoteiroTEFInstalado()
    : m_roteiro(std::make_shared<InteracaoTEFRoteiro>()),
      m_anterior(instalaInteracaoTEF(m_roteiro)) {}

RoteiroTEFInstalado::~RoteiroTEFInstalado() { instalaInteracaoTEF(m_anterior); }

}  // namespace emissor::teste
