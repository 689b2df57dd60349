/*
 * Keeps the process-wide TEF interaction and supplies its unattended defaults. interacaoTEF
 * answers the installed object when there is one, otherwise a built-in base instance;
 * instalaInteracaoTEF swaps a new one in under the same mutex. The base runs an operation on a
 * background worker with a notification that only logs text and forwards a PIN-pad cancel. It
 * chooses no acquirer, accepts the PIX prompt and logs receipts instead of printing them.
 */
#include "tef/InteracaoTEF.h"

#include "frame/EmSegundoPlano.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"

#include <QMutex>

namespace emissor {
namespace {
QMutex travaInteracao;
std::shared_ptr<InteracaoTEF> instalada;

// Nobody watches: messages go to the event log, a cancel from the PIN-pad stops the worker.
class NotificacaoSemJanela : public INotificaoIntf {
public:
    explicit NotificacaoSemJanela(ControleTEF& c) : m_controle(c) {}
    void ExibirMensagem(const QString& texto) override {
        GravaLog(QStringLiteral("TEF: ") + texto);
    }
    void CorMensagem(int) override {}
    void ExibirQRCode(const QString&) override {}
    void SetCancelamento(bool) override {}
    // The only notification that acts: a cancel requested by the library reaches the operation's
    // ControleTEF, which also ends any wait in progress.
    void ClicarCancelar() override { m_controle.solicitaCancelamento(); }
    void HabilitarCancelar(bool) override {}

private:
    ControleTEF& m_controle;
};
}  // namespace

InteracaoTEF& interacaoTEF() {
    // Function-local static, built on the first call and used whenever nothing is installed.
    static InteracaoTEF automatica;
    QMutexLocker trava(&travaInteracao);
    return instalada ? *instalada : automatica;
}

std::shared_ptr<InteracaoTEF> instalaInteracaoTEF(std::shared_ptr<InteracaoTEF> nova) {
    QMutexLocker trava(&travaInteracao);
    // After the swap, nova holds the previous object, so the caller gets it back; installing null
    // returns to the base behaviour.
    std::swap(instalada, nova);
    return nova;
}

QString InteracaoTEF::executaOperacao(const PedidoOperacaoTEF& pedido) {
    NotificacaoSemJanela notificacao(*pedido.controle);
    // The lambda captures the stack notification by reference; the operation's text comes back
    // through EmSegundoPlano.
    return EmSegundoPlano([&] { return pedido.metodo(notificacao); });
}

QString InteracaoTEF::escolheAdquirente(const QStringList& nomes, const QString&) {
    GravaLog(QStringLiteral("TEF: escolha da adquirente sem operador (") +
             nomes.join(QStringLiteral(", ")) + QLatin1Char(')'));
    // An empty name means no acquirer was chosen.
    return {};
}

bool InteracaoTEF::confirmaAppPIX() { return true; }

bool InteracaoTEF::imprimeComprovante(const QString& comprovante, int) {
    GravaLog(QStringLiteral("TEF: comprovante sem impressora:\r\n") + comprovante);
    // False: nothing was printed, so ImprimeComprovanteTEFOuAvisa reports its error.
    return false;
}

}  // namespace emissor
