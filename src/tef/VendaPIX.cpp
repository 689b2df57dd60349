// The PIX sale: the library's QR text goes to the window; approval is the library's final
// result, never a text shown on the PIN-pad.
#include "tef/PendentesTEF.h"
#include "tef/TPGTEF.h"
#include "tef/TextosTEF.h"

namespace emissor {
using namespace pgweb;

// Marks the PIX state, opens the sale the same way as a card sale, and sends the PIX parameters
// before polling in loopPIX.
QString TPGTEF::VendaPIX(INotificaoIntf& ACtrl) {
    GravaLogTEF(QStringLiteral("TPGTEF.VendaPIX"));
    m_ctrl = &ACtrl;
    EmPIX = true;
    PIXAprovado = false;
    InicializarDLL();
    InicializarVenda();
    if (m_controle->TransacaoIniciada && !cancelado()) {
        GravaLogTEF(QStringLiteral("Enviando parâmetros..."));
        AddParamsObrigatorios(true);
        addParam(PWINFO_PAYMNTTYPE, QStringLiteral("8"));
        addParam(PWINFO_PIX_32592, QStringLiteral("1"));
        addParam(PWINFO_FINTYPE, QStringLiteral("1"));
        addParam(PWINFO_CURRENCY, QStringLiteral("986"));
        addParam(PWINFO_CURREXP, QStringLiteral("1"));
        addParam(PWINFO_TOTAMNT, ValorCentavos);
        // Acquirer code and name are optional GERAL settings; an empty value sends no parameter.
        const QString codigo =
            m_ini.ReadString(QStringLiteral("GERAL"), QStringLiteral("PIXCodigoAdquirente"), {})
                .trimmed();
        const QString nome =
            m_ini.ReadString(QStringLiteral("GERAL"), QStringLiteral("PIXNomeAdquirente"), {})
                .trimmed();
        if (!codigo.isEmpty()) addParam(PWINFO_VIRTMERCH, codigo);
        if (!nome.isEmpty()) addParam(PWINFO_AUTHSYST, nome);
        loopPIX();
    }
    // Runs even when no transaction opened, so the library is always closed.
    encerraOperacao();
    return m_retorno.lista[RetornoTEF::Referencia];
}

void TPGTEF::loopPIX() {
    QString qrCode;
    // Polls until a final code, a cancel or the time limit; reaching the limit returns without a
    // final result.
    const auto fim = std::chrono::steady_clock::now() + m_config.tempos.limiteTransacao;
    for (int i = 1; !cancelado() && std::chrono::steady_clock::now() < fim; ++i) {
        int16_t n = 0;
        GravaLogTEF(QStringLiteral("PW_iExecTransac (%1)").arg(i));
        // Data requests may hold up to kRegistrosGetData entries here, against 10 in the card
        // sale.
        const int16_t r = execTransac(kRegistrosGetData, &n);
        GravaLogTEF(QStringLiteral("Resultado: %1").arg(r));
        // The QR text is read on every pass until one arrives, then shown once; later passes skip
        // this.
        if (qrCode.isEmpty()) {
            m_ctrl->ExibirMensagem(QStringLiteral("Aguardando cliente fazer o PIX..."));
            qrCode = resultado(PWINFO_QRCODEPIX_8055).trimmed();
            if (!qrCode.isEmpty()) m_ctrl->ExibirQRCode(qrCode);
        }
        switch (r) {
            case PWRET_DISPLAY:
            case PWRET_MOREDATA:
            case PWRET_NOMANDATORY:
                // Display, data and optional-data requests all go to iExecGetData; a failure there
                // ends the sale with an error shown.
                if (const int16_t c = iExecGetData(m_dados.get(), n); c != PWRET_OK) {
                    txtResultado = QStringLiteral("ERRO - Retorno: %1").arg(c);
                    GravaLogTEF(txtResultado);
                    m_ctrl->ExibirMensagem(txtResultado);
                    m_ctrl->CorMensagem(kCorVermelha);
                    return pausaFinal();
                }
                continue;
            case PWRET_NOTHING:
                GravaLogTEF(QStringLiteral("PWRET_NOTHING"));
                espera(m_config.tempos.intervaloConsulta);
                continue;
            // A pending transaction from an earlier run is undone and polling resumes.
            case PWRET_FROMHOSTPENDTRN:
                GravaLogTEF(QStringLiteral("PWRET_FROMHOSTPENDTRN"));
                GetParamPendenteConfirma();
                CancelaTransacao();
                continue;
            // Host and TLV errors are shown with the library's cleaned result message, but they do
            // not end the loop.
            case PWRET_FROMHOST:
            case PWRET_TLVERR: {
                const QString texto =
                    QStringLiteral("Erro retornado pela infraestrutura do Pay&Go Web");
                GravaLogTEF(texto + QStringLiteral(" (%1)").arg(r));
                m_ctrl->ExibirMensagem(texto);
                GravaLogTEF(QStringLiteral("PW_iGetResult( PWINFO_RESULTMSG )"));
                const auto [rc, msg] = m_lib->GetResult(PWINFO_RESULTMSG);
                GravaLogTEF(QStringLiteral("Resultado: %1 - Retorno: %2")
                                .arg(rc)
                                .arg(QString::fromLocal8Bit(msg)));
                if (!msg.isEmpty())
                    m_ctrl->ExibirMensagem(LimpaMensagem(QString::fromLocal8Bit(msg)));
                continue;
            }
            case PWRET_PINPADERR:
                m_ctrl->ExibirMensagem(QStringLiteral("Falha de comunicação com o PINPAD."));
                m_ctrl->CorMensagem(kCorVermelha);
                return pausaFinal();
            // Every other code, PWRET_OK included, is final and handled by finalPIX.
            default:
                return finalPIX(r);
        }
    }
}

void TPGTEF::finalPIX(int16_t r) {
    // A non-OK final code is shown, and the confirmation data are read in either case.
    if (r != PWRET_OK) {
        const QString texto = QStringLiteral("ERRO: Retorno inesperado (%1)").arg(r);
        GravaLogTEF(texto);
        m_ctrl->ExibirMensagem(texto);
    } else {
        GravaLogTEF(QStringLiteral("PWRET_OK"));
    }
    GetParamConfirma();
    GravaLogTEF(QStringLiteral("ConfirmaTransacaoPIX - Chamando PW_iGetResult( PWINFO_CNFREQ )"));
    const auto [rc, cnf] = m_lib->GetResult(PWINFO_CNFREQ);
    GravaLogTEF(QStringLiteral("Retorno: %1 (%2)").arg(QString::fromLatin1(cnf.trimmed())).arg(rc));
    m_retorno.confirmacaoExigida = cnf.trimmed() == "1";
    // A cancel overrides approval. With exigeResposta false, an empty response code with PWRET_OK
    // approves.
    if (!cancelado() && aprovadoPeloCodigo(r, false)) {
        m_ctrl->ExibirMensagem(QStringLiteral("Transação autorizada"));
        m_ctrl->CorMensagem(kCorVerde);
        // Dashes are removed from the external reference: "ab-12-cd" becomes "ab12cd".
        const QString id = resultado(PWINFO_AUTEXTREF).remove(QLatin1Char('-')).trimmed();
        GravaLogTEF(QStringLiteral("Identificador do PIX: ") + id);
        m_retorno.lista[RetornoTEF::Referencia] = id;
        guardaConfirmacao();
    } else {
        // On refusal or cancel, nothing is stored for later confirmation.
        m_retorno.confirmacaoExigida = false;
        m_ctrl->ExibirMensagem(QStringLiteral("Pagamento não autorizado"));
        m_ctrl->CorMensagem(kCorVermelha);
    }
    pausaFinal();
}

}  // namespace emissor
