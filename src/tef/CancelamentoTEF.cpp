// The cancellation of an earlier card transaction and the reprint of the last receipt.
#include "frame/GravaLog.h"
#include "tef/TPGTEF.h"

namespace emissor {
using namespace pgweb;

// Voids the sale named by NSUTrnOrig, DataTrnOrig and ValorCentavos, and returns the receipt text,
// or an empty string when it is not authorised. EmCancelamento is raised first so that the capture
// steps skip the sale-only card parameters and read approval texts as cancellation texts.
QString TPGTEF::Cancelamento(INotificaoIntf& ACtrl) {
    m_ctrl = &ACtrl;
    EmCancelamento = true;
    m_ctrl->SetCancelamento(true);
    InicializarDLL();
    GravaLogTEF(QStringLiteral("PW_iNewTransac( PWOPER_SALEVOID )"));
    int16_t inicio = m_lib->NewTransac(PWOPER_SALEVOID);
    GravaLogTEF(QStringLiteral("Resultado: %1").arg(inicio));
    if (inicio == PWRET_NOTINST) {
        // A capture point never installed on this machine is installed first, as for a sale.
        Instalacao();
        if (!PGWebDLLInicializada) InicializarDLL();
        inicio = m_lib->NewTransac(PWOPER_SALEVOID);
        GravaLogTEF(QStringLiteral("Resultado: %1").arg(inicio));
    }
    // Read by the capture's removal messages, which accept sale approval texts only once a
    // transaction has started.
    m_controle->TransacaoIniciada = inicio == PWRET_OK;
    AddParamsObrigatorios(false);
    if (!CodAdquirente.isEmpty()) {
        GravaLogTEF(
            QStringLiteral("Enviando código da adquirente - PWINFO_VIRTMERCH: AddParam( 54, ") +
            CodAdquirente + QStringLiteral(" )"));
        addParam(PWINFO_VIRTMERCH, CodAdquirente);
    }
    // The original NSU is sent twice, as the original request number and as the original NSU.
    addParam(PWINFO_TRNORIGREQNUM, NSUTrnOrig);
    addParam(PWINFO_TRNORIGNSU, NSUTrnOrig);
    addParam(PWINFO_TRNORIGDATE, DataTrnOrig);
    addParam(PWINFO_TRNORIGAMNT, ValorCentavos);
    QString resposta;
    const auto fim = std::chrono::steady_clock::now() + m_config.tempos.limiteTransacao;
    // Each pass does one of three things: it answers the library's data requests, waits one
    // polling interval, or reads the final result and leaves. A failed data answer or the time
    // limit ends the loop without setting cancelamentoAutorizado.
    while (inicio == PWRET_OK && std::chrono::steady_clock::now() < fim) {
        int16_t n = 0;
        const int16_t r = execTransac(10, &n);
        if (r == PWRET_MOREDATA) {
            if (iExecGetData(m_dados.get(), n) != PWRET_OK) break;
            continue;
        }
        if (r == PWRET_NOTHING) {
            espera(m_config.tempos.intervaloConsulta);
            continue;
        }
        r == PWRET_FROMHOSTPENDTRN ? GetParamPendenteConfirma() : GetParamConfirma();
        // A confirmation is asked for when PWINFO_CNFREQ reads "1", and the short-circuit runs
        // ConfirmaTransacao only then.
        const bool exige = resultado(PWINFO_CNFREQ).trimmed() == QLatin1String("1");
        // Authorised only by a success code, and by the confirmation when one is asked.
        const bool autorizado = r == PWRET_OK && (!exige || ConfirmaTransacao() == PWRET_OK);
        m_retorno.cancelamentoAutorizado = autorizado;
        if (autorizado) {
            auto& comprovante = m_retorno.lista[RetornoTEF::Comprovante];
            if (comprovante.trimmed().isEmpty()) {
                GravaLog(
                    QStringLiteral("ERRO - Não foi retornado o comprovante de cancelamento, "
                                   "tentando a reimpressão..."));
                // Reimpressao opens a reprint transaction in the same library session and returns
                // its cardholder receipt, or an empty text if none came in time.
                comprovante = Reimpressao();
            }
            resposta = comprovante;
            m_ctrl->ExibirMensagem(QStringLiteral("Cancelamento autorizado"));
            m_ctrl->CorMensagem(kCorVerde);
        }
        pausaFinal();
        break;
    }
    if (!m_retorno.cancelamentoAutorizado) {
        m_ctrl->ExibirMensagem(QStringLiteral("Cancelamento não autorizado"));
        m_ctrl->CorMensagem(kCorVermelha);
    }
    // Reached on every path, authorised or not, so the session opened above is closed each time.
    FinalizarDLL();
    return resposta;
}

// Returns the cardholder receipt of the last transaction, or an empty text when the time limit or
// a cancel ends the loop first. It initialises the library only when needed, so Cancelamento can
// call it inside its own session.
QString TPGTEF::Reimpressao() {
    if (!PGWebDLLInicializada) InicializarDLL();
    GravaLogTEF(QStringLiteral("PW_iNewTransac( PWOPER_REPRINT )"));
    m_lib->NewTransac(PWOPER_REPRINT);
    AddParamsObrigatorios(false);
    QString comprovante;
    const auto fim = std::chrono::steady_clock::now() + m_config.tempos.limiteTransacao;
    while (std::chrono::steady_clock::now() < fim && !cancelado()) {
        int16_t n = 0;
        const int16_t r = execTransac(10, &n);
        if (r == PWRET_MOREDATA) {
            if (iExecGetData(m_dados.get(), n) != PWRET_OK) break;
            continue;
        }
        if (r == PWRET_NOTHING) {
            espera(m_config.tempos.intervaloConsulta);
            continue;
        }
        GravaLogTEF(QStringLiteral("Resultado: %1").arg(r));
        r == PWRET_FROMHOSTPENDTRN ? GetParamPendenteConfirma() : GetParamConfirma();
        resultado(PWINFO_RCPTMERCH);
        comprovante = resultado(PWINFO_RCPTCHOLDER);
        break;
    }
    return comprovante;
}

}  // namespace emissor

namespace emissor {

// The receipt is also stored in the return record, because ReimpressaoTEF reads it from retorno()
// rather than from this return value.
QString TPGTEF::ReimpressaoAvulsa(INotificaoIntf& ACtrl) {
    m_ctrl = &ACtrl;
    InicializarDLL();
    const QString comprovante = Reimpressao();
    m_retorno.lista[RetornoTEF::Comprovante] = comprovante;
    FinalizarDLL();
    return comprovante;
}

}  // namespace emissor
