/*
 * Drives the program's normal start-up and its "cancel last CF-e" action with no one at the
 * screen. CancelaUltimoCFeDemo installs an interaction that echoes every message box to the caller
 * and answers Yes only to the cancellation question. It then reads the launch token from
 * veldar.ini in the data root and starts the program with that token and the user number. If
 * start-up did not ask the run to end, the main window's controller performs its first activation
 * and the cancellation, with its status text echoed too. Teardown resets the start-up object,
 * releases the instance and removes the interaction, in that order.
 */
#include "CancelamentoDemo.h"

#include "fiscal/ControladorInicial.h"
#include "fiscal/DataHoraInternet.h"
#include "frame/ConfigConexao.h"
#include "frame/ContextoAplicacao.h"
#include "frame/Inicializa.h"
#include "frame/InteracaoAutomatica.h"
#include "platform/ArquivoIni.h"
#include "platform/ServicosPlataforma.h"

namespace emissor::demo {

namespace {

// Unattended, except that the cancellation's own question is confirmed.
class InteracaoConfirmaCancelamento : public InteracaoAutomatica {
public:
    explicit InteracaoConfirmaCancelamento(std::function<void(const QString&)> saida)
        : m_saida(std::move(saida)) {}
    int mostraCaixa(const CaixaMensagem& caixa) override {
        // The message is copied before its carriage returns become newlines, so caixa.texto stays
        // intact for the match below.
        QString texto = caixa.texto;
        m_saida(texto.replace(QLatin1Char('\r'), QLatin1Char('\n')));
        // The match needs both the Yes/No buttons and that exact ending. Every other box gets the
        // default unattended answer.
        if (caixa.botoes == BotoesCaixa::SimNao &&
            caixa.texto.endsWith(QStringLiteral(" será cancelado. Confirma?"))) {
            m_saida(QStringLiteral("-> Sim"));
            return mrSim;
        }
        return InteracaoAutomatica::mostraCaixa(caixa);
    }

private:
    std::function<void(const QString&)> m_saida;
};

}  // namespace

bool CancelaUltimoCFeDemo(int usuario, const std::function<void(const QString&)>& saida) {
    instalaInteracao(std::make_shared<InteracaoConfirmaCancelamento>(saida));
    const SegredosConexao segredos =
        LerSegredos(ArquivoIni(PastaDadosRaiz() + QStringLiteral("/veldar.ini")));
    // The launch token and the user number go in as the arguments; the second list is left empty.
    auto inicio = Inicializa({segredos.tokenLancamento, QString::number(usuario)}, {});
    bool cancelado = false;
    if (!execucao().terminar) {
        // The main window's status panel 0 goes to the terminal.
        struct Terminal final : Andamento {
            explicit Terminal(const std::function<void(const QString&)>& s) : saida(s) {}
            void status(const QString& t) override { saida(t); }
            // This is a reference to the caller's function, which outlives terminal inside this
            // block.
            const std::function<void(const QString&)>& saida;
        } terminal(saida);
        ControladorInicial janela(terminal);
        // The button is registered, and the cancellation run, only after a successful first
        // activation; otherwise cancelado stays false.
        if (janela.PrimeiraAtivacao()) {
            janela.RegistraBotao(QStringLiteral("&Cancelar último CF-e emitido"));
            cancelado = janela.CancelarUltimoCFe();
            janela.Finaliza();
        }
        EncerraDataHoraInternet();  // no event loop here whose quitting would wait for it
    }
    // The start-up object is destroyed before the instance is released and before the interaction
    // is uninstalled.
    inicio.reset();
    LiberaInstancia();
    instalaInteracao(nullptr);
    return cancelado;
}

}  // namespace emissor::demo
