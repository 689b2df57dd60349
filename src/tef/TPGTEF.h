#pragma once
// The TEF client for one operation: the library bound for it, the operation's context and the
// six texts it answers. Created on the GUI thread, run on the waiting window's worker.
#include "platform/ArquivoIni.h"
#include "tef/BibliotecaPGWeb.h"
#include "tef/LogTEF.h"
#include "tef/OperacaoTEF.h"

#include <memory>

namespace emissor {

// The technical password's setting (TEF.ini, GERAL) and its default.
inline constexpr const char* kChaveSenhaTecnica = "SenhaTecnica";
inline constexpr const char* kSenhaTecnicaPadrao = "314159";

class TPGTEF {
public:
    TPGTEF(ConfigTEF config, std::shared_ptr<ControleTEF> controle);
    ~TPGTEF();

    // Loads the library the path rule names; false after the error box and the log lines.
    bool SyncMethodsPGWebDLL();

    // The operations, each a TVendaMethod.
    QString VendaCartao(INotificaoIntf& ACtrl);
    QString VendaPIX(INotificaoIntf& ACtrl);
    QString Cancelamento(INotificaoIntf& ACtrl);
    // The receipt of the last transaction, in a session of its own.
    QString ReimpressaoAvulsa(INotificaoIntf& ACtrl);
    // Confirms or undoes the given transaction in a session of its own.
    int16_t ConfirmaGuardada(const DadosConfirmacaoTEF& dados, bool confirma);

    // The context the caller fills before the operation.
    int16_t NumParcelas = 1;
    bool CartaoDebito = false;
    QString CNPJLojista;
    QString ValorCentavos;
    QString DataTrnOrig;
    QString NSUTrnOrig;
    QString ServidorPayGo;
    QString CodAdquirente;

    RetornoTEF& retorno() { return m_retorno; }
    LogTEF& log() { return m_log; }
    ArquivoIni& ini() { return m_ini; }
    const ConfigTEF& config() const { return m_config; }

private:
    friend class CapturaDadosTEF;

    void GravaLogTEF(const QString& texto, bool separador = false) {
        m_log.GravaLogTEF(texto, separador);
    }
    bool cancelado() const { return m_controle->CancelamentoSolicitado(); }
    void espera(std::chrono::milliseconds t) { m_controle->espera(t); }
    void InicializarDLL();
    void FinalizarDLL();
    void AddParamsObrigatorios(bool isVendaPIX);
    int16_t addParam(uint16_t info, const QString& valor);
    QString resultado(uint16_t info);
    void GetParamConfirma();
    void GetParamPendenteConfirma();
    int16_t ConfirmaTransacao();
    int16_t CancelaTransacao();
    void CancelarCaptura();
    void InicializarVenda();
    QString Instalacao();
    QString Reimpressao();
    int16_t iExecGetData(pgweb::TPW_GetData* dados, int quantidade);
    void loopPIX();
    void finalPIX(int16_t codigo);
    int16_t execTransac(int capacidade, int16_t* quantidade);
    void mostraResultMsg();
    bool aprovadoPeloCodigo(int16_t codigoFinal, bool exigeResposta);
    void leCartaoAprovado();
    void guardaConfirmacao();
    void encerraOperacao();
    void pausaFinal() { espera(m_config.tempos.pausaMensagemFinal); }

    ConfigTEF m_config;
    std::shared_ptr<ControleTEF> m_controle;
    LogTEF m_log;
    ArquivoIni m_ini;
    std::shared_ptr<BibliotecaPGWeb> m_lib;
    INotificaoIntf* m_ctrl = nullptr;
    RetornoTEF m_retorno;
    QByteArray m_pastaBytes;

    bool PGWebDLLInicializada = false;
    bool EmCancelamento = false;
    bool EmPIX = false;
    bool PIXAprovado = false;
    bool AvisoProcessando = false;
    QString txtResultado;
    QString m_ultimoDisplay;
    std::unique_ptr<pgweb::TPW_GetData[]> m_dados;
};

}  // namespace emissor
