// The card sale: the transaction runs to its final result and, when approved, is left
// awaiting confirmation; the caller confirms it once the sale is recorded.
#include "tef/PendentesTEF.h"
#include "tef/TPGTEF.h"
#include "tef/TextosTEF.h"

#include <QRegularExpression>

namespace emissor {
using namespace pgweb;

void TPGTEF::InicializarVenda() {
    // Makes up to seven attempts. A not-installed result runs the installation and a
    // not-initialised result restarts the library before the next attempt; any other code retries
    // at once.
    for (int tentativa = 0; tentativa < 7 && !cancelado(); ++tentativa) {
        m_ctrl->ExibirMensagem(QStringLiteral("Iniciando captura..."));
        // Cleared first because the window's cancel reads it: while no transaction is open, the
        // window closes at once.
        m_controle->TransacaoIniciada = false;
        GravaLogTEF(QStringLiteral("PW_iNewTransac( PWOPER_SALE )"));
        const int16_t r = m_lib->NewTransac(PWOPER_SALE);
        GravaLogTEF(QStringLiteral("Resultado: %1").arg(r));
        if (r == PWRET_OK) {
            m_controle->TransacaoIniciada = true;
            return;
        }
        if (r == PWRET_NOTINST) {
            GravaLogTEF(QStringLiteral("PWRET_NOTINST (Ponto de captura não instalado)"));
            mostraResultMsg();
            Instalacao();
        } else if (r == PWRET_DLLNOTINIT) {
            GravaLogTEF(QStringLiteral("PWRET_DLLNOTINIT (DLL não inicializada)"));
            mostraResultMsg();
            PGWebDLLInicializada = false;
            InicializarDLL();
        }
    }
}

// Opens an install transaction and feeds its data requests for up to five passes, waiting between
// empty polls. InicializarVenda calls it when the capture point is not installed.
QString TPGTEF::Instalacao() {
    GravaLogTEF(QStringLiteral("TPGTEF.Instalacao"));
    if (!PGWebDLLInicializada) InicializarDLL();
    GravaLogTEF(QStringLiteral("PW_iNewTransac( PWOPER_INSTALL )"));
    GravaLogTEF(QStringLiteral("Resultado: %1").arg(m_lib->NewTransac(PWOPER_INSTALL)));
    AddParamsObrigatorios(false);
    int16_t r = PWRET_OK;
    // passo grows only on passes that do not restart the library, so a restart does not use up one
    // of the five passes.
    for (int passo = 0; passo < 5 && !cancelado();) {
        int16_t n = 0;
        GravaLogTEF(QStringLiteral("Invocando método \"ExecTransac\""));
        r = execTransac(10, &n);
        GravaLogTEF(QStringLiteral("Resultado: %1").arg(r));
        if (r == PWRET_MOREDATA) {
            const int16_t c = iExecGetData(m_dados.get(), n);
            if (c == PWRET_DLLNOTINIT) {
                PGWebDLLInicializada = false;
                InicializarDLL();
                continue;
            }
            if (c != PWRET_OK) return QString::number(c);
        } else if (r == PWRET_NOTHING) {
            espera(m_config.tempos.intervaloConsulta);
        } else {
            if (r != PWRET_INVPARAM) {
                // Any final code other than an invalid parameter reads the confirmation data,
                // pending or current, before the library is closed.
                r == PWRET_FROMHOSTPENDTRN ? GetParamPendenteConfirma() : GetParamConfirma();
                resultado(PWINFO_CNFREQ);
            }
            break;
        }
        ++passo;
    }
    FinalizarDLL();
    // Answers the last library code as decimal text.
    return QString::number(r);
}

bool TPGTEF::aprovadoPeloCodigo(int16_t codigoFinal, bool exigeResposta) {
    GravaLogTEF(QStringLiteral("PW_iGetResult( PWINFO_AUTRESPCODE )"));
    const QString resposta = resultado(PWINFO_AUTRESPCODE).trimmed();
    GravaLogTEF(QStringLiteral("Retorno: ") + resposta);
    static const QRegularExpression digitos(QStringLiteral("^\\d+$"));
    // An empty response code approves only when the final code is OK and no code is required.
    // Otherwise the code must be all digits worth zero: "00" approves, "05" or "0A" do not.
    if (resposta.isEmpty()) return codigoFinal == PWRET_OK && !exigeResposta;
    return codigoFinal == PWRET_OK && digitos.match(resposta).hasMatch() && resposta.toInt() == 0;
}

void TPGTEF::leCartaoAprovado() {
    auto& l = m_retorno.lista;
    // Called only on approval; each value also goes to the log.
    l[RetornoTEF::Bandeira] = BandeiraCartao(resultado(PWINFO_CARDNAMESTD));
    GravaLogTEF(QStringLiteral("Bandeira utilizada na transação: %1").arg(l[RetornoTEF::Bandeira]));
    l[RetornoTEF::Cartao] = resultado(PWINFO_CARDPARCPAN);
    GravaLogTEF(
        QStringLiteral("Nº do cartão utilizado na transação: %1").arg(l[RetornoTEF::Cartao]));
    l[RetornoTEF::Validade] = resultado(PWINFO_CARDEXPDATE);
    GravaLogTEF(QStringLiteral("Data de validade do cartão: %1").arg(l[RetornoTEF::Validade]));
}

// Kept on disk before the caller hears of it: a stop before the confirmation is undone later.
void TPGTEF::guardaConfirmacao() {
    if (m_retorno.confirmacaoExigida) guardaPendente(m_config.pastaTEF, m_retorno.confirmacao);
}

// A cancel after approval undoes the transaction, and its record goes too.
void TPGTEF::encerraOperacao() {
    // Without a cancel, the library is only closed and the record stays for the caller's
    // confirmation.
    if (cancelado()) {
        GravaLogTEF(QStringLiteral("Usuário cancelou captura"));
        CancelarCaptura();
        removePendente(m_config.pastaTEF, m_retorno.confirmacao.extRef);
        m_retorno.lista[RetornoTEF::Referencia].clear();
    }
    FinalizarDLL();
}

QString TPGTEF::VendaCartao(INotificaoIntf& ACtrl) {
    GravaLogTEF(QStringLiteral("TPGTEF.VendaCartao"));
    m_ctrl = &ACtrl;
    QString resposta;
    InicializarDLL();
    InicializarVenda();
    // Nothing is sent when no transaction opened or the operator cancelled; encerraOperacao still
    // closes the library.
    if (m_controle->TransacaoIniciada && !cancelado()) {
        AddParamsObrigatorios(false);
        addParam(PWINFO_PAYMNTTYPE, QStringLiteral("1"));
        const auto fim = std::chrono::steady_clock::now() + m_config.tempos.limiteTransacao;
        // Runs until a final result, a cancel or the configured time limit; on the limit the loop
        // just ends with no reference set here.
        for (int i = 1; !cancelado() && std::chrono::steady_clock::now() < fim; ++i) {
            int16_t n = 0;
            GravaLogTEF(QStringLiteral("PW_iExecTransac (%1)").arg(i));
            const int16_t r = execTransac(10, &n);
            // Amount and acquirer are added again after every pass, and the acquirer is read from
            // the GERAL setting each time.
            addParam(PWINFO_TOTAMNT, ValorCentavos);
            CodAdquirente =
                m_ini.ReadString(QStringLiteral("GERAL"), QStringLiteral("Adquirente"), {})
                    .trimmed();
            if (!CodAdquirente.isEmpty()) addParam(PWINFO_VIRTMERCH, CodAdquirente);
            if (r == PWRET_MOREDATA) {
                // The "-1" acquirer is refused only once the library asks for data.
                if (CodAdquirente == QLatin1String("-1")) {
                    txtResultado = QStringLiteral(
                                       "Adquirente %1 não suportado pelo ponto de captura. "
                                       "Operação não executada.")
                                       .arg(CodAdquirente);
                    GravaLogTEF(txtResultado);
                    m_ctrl->ExibirMensagem(txtResultado);
                    m_retorno.lista[RetornoTEF::AdquirenteNaoSuportado] = QStringLiteral("1");
                    pausaFinal();
                    break;
                }
                if (iExecGetData(m_dados.get(), n) != PWRET_OK) break;
                continue;
            }
            // A cancel seen here leaves the loop before a final result is read.
            if (cancelado()) break;
            if (r == PWRET_NOTHING) {
                espera(m_config.tempos.intervaloConsulta);
                continue;
            }
            if (r == PWRET_FROMHOSTPENDTRN) {
                // An earlier run's transaction, never confirmed: undone, then this one goes on.
                GetParamPendenteConfirma();
                CancelaTransacao();
                continue;
            }
            // Any other code is final. The confirmation flag comes from PWINFO_CNFREQ being "1",
            // and approval also needs a numeric zero response.
            GetParamConfirma();
            GravaLogTEF(QStringLiteral("PW_iGetResult( PWINFO_CNFREQ )"));
            const auto [rc, cnf] = m_lib->GetResult(PWINFO_CNFREQ);
            GravaLogTEF(
                QStringLiteral("Retorno: %1 (%2)").arg(QString::fromLatin1(cnf.trimmed())).arg(rc));
            m_retorno.confirmacaoExigida = cnf.trimmed() == "1";
            if (aprovadoPeloCodigo(r, true)) {
                m_ctrl->ExibirMensagem(QStringLiteral("Transação autorizada"));
                m_ctrl->CorMensagem(kCorVerde);
                leCartaoAprovado();
                resposta = resultado(PWINFO_AUTEXTREF).trimmed();
                GravaLogTEF(QStringLiteral("Código de autorização: ") + resposta);
                m_retorno.lista[RetornoTEF::Referencia] = resposta;
                guardaConfirmacao();
            } else {
                // A refusal moves no money: it is closed at once.
                if (m_retorno.confirmacaoExigida) ConfirmaTransacao();
                m_retorno.confirmacaoExigida = false;
                m_ctrl->ExibirMensagem(QStringLiteral("Pagamento não autorizado"));
                m_ctrl->CorMensagem(kCorVermelha);
            }
            // Each final result stays on screen for the configured pause before the loop ends.
            pausaFinal();
            break;
        }
    }
    encerraOperacao();
    // Answers the reference set on approval, which a late cancel clears again.
    return m_retorno.lista[RetornoTEF::Referencia];
}

}  // namespace emissor
