#pragma once
// What one TEF operation shares with the window that shows it: the notification interface,
// the cancel flag and the waits, the settings it runs with and what it answers.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace emissor {

// The waiting window as the operation sees it (every call may come from the worker thread).
class INotificaoIntf {
public:
    virtual ~INotificaoIntf() = default;
    virtual void ExibirMensagem(const QString& texto) = 0;
    virtual void CorMensagem(int cor) = 0;
    virtual void ExibirQRCode(const QString& texto) = 0;
    virtual void SetCancelamento(bool cancelamento) = 0;
    virtual void ClicarCancelar() = 0;
    virtual void HabilitarCancelar(bool habilitar) = 0;
};
inline constexpr int kCorVerde = 0x8000;
inline constexpr int kCorVermelha = 255;

// The operator's cancel, set on the GUI thread and read by the worker between its steps; a
// wait of the worker ends at once when it is set.
class ControleTEF {
public:
    void solicitaCancelamento();
    bool CancelamentoSolicitado() const { return m_cancelado.load(); }
    std::atomic<bool> TransacaoIniciada{false};
    // False when the cancel came first.
    bool espera(std::chrono::milliseconds tempo);

private:
    std::atomic<bool> m_cancelado{false};
    std::mutex m_trava;
    std::condition_variable m_sinal;
};

// How long the operation waits between polls, after its final message and for the PIN-pad.
// The library is polled only when it has nothing to say (PWRET_NOTHING or a PIN-pad step).
struct TemposTEF {
    std::chrono::milliseconds intervaloConsulta{100};
    std::chrono::milliseconds pausaMensagemFinal{1500};
    std::chrono::milliseconds limiteTransacao{std::chrono::minutes(5)};
    std::chrono::milliseconds limitePinPad{std::chrono::minutes(3)};
};

struct ConfigTEF {
    QString pastaTEF;      // absolute, trailing separator
    QString pathPGWebLib;  // the environment's PathPGWebLib
    TemposTEF tempos;
};
// The data root's TEF folder and the process environment.
ConfigTEF configTEFPadrao();

// The references PW_iConfirmation needs to confirm or undo a transaction.
struct DadosConfirmacaoTEF {
    QByteArray reqNum;     // up to 11 characters
    QByteArray extRef;     // 51
    QByteArray locRef;     // 51
    QByteArray virtMerch;  // 19
    QByteArray authSyst;   // 21
    bool completos() const;
};

// What a TEF operation answers: the six texts and, for an approved payment, what the caller
// needs to confirm it once the sale is recorded (or to undo it).
struct RetornoTEF {
    enum Indice { Referencia = 0, Comprovante, Bandeira, Cartao, Validade, AdquirenteNaoSuportado };
    QStringList lista{6, QString()};
    DadosConfirmacaoTEF confirmacao;
    bool confirmacaoExigida = false;
    bool confirmada = false;  // confirmed: only a void (sale-void) undoes it now
    bool cancelamentoAutorizado = false;
    // What a void of this payment needs.
    QString cnpj;
    qint64 valorDezMilesimos = 0;
    QDate data;
    bool aprovado() const { return !lista[Referencia].isEmpty(); }
};

// A TEF operation run by the waiting window on its worker thread.
using TVendaMethod = std::function<QString(INotificaoIntf&)>;

}  // namespace emissor
