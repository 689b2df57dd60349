// The data capture: answers the library's data requests from the operation's context, runs
// the PIN-pad steps and asks the operator only for the acquirer.
#include "tef/InteracaoTEF.h"
#include "tef/TPGTEF.h"
#include "tef/TextosTEF.h"

#include <chrono>

namespace emissor {
using namespace pgweb;

// One call's state: stops at the first record that ends it.
class CapturaDadosTEF {
public:
    // Keeps a reference to the operation and to the library's request array, which it reads but
    // does not own. One object serves a single ExecTransac answer.
    CapturaDadosTEF(TPGTEF& t, TPW_GetData* dados, int quantidade)
        : t(t), m_dados(dados), m_quantidade(quantidade) {}

    // Handles the requests in array order and returns the code of the first one that ends the
    // call, or PWRET_OK when none does or the operator cancels. The "Processando..." notice
    // appears once per operation, because AvisoProcessando is cleared here.
    int16_t executa() {
        t.GravaLogTEF(QStringLiteral("TPGTEF.iExecGetData"));
        if (t.AvisoProcessando) {
            t.m_ctrl->ExibirMensagem(QStringLiteral("Processando..."));
            t.AvisoProcessando = false;
        }
        for (int i = 0; i < m_quantidade && !m_parou && !t.cancelado(); ++i) {
            const TPW_GetData& d = m_dados[i];
            t.GravaLogTEF(QStringLiteral("Verificando wIdentificador %1").arg(d.wIdentificador));
            t.GravaLogTEF(QStringLiteral("Tipo de dado solicitado: %1").arg(d.bTipoDeDado));
            // The array position is passed as the index because the PIN-pad steps name the request
            // they serve by it.
            trata(d, uint16_t(i));
        }
        return m_resposta;
    }

private:
    // Records the code and stops executa's loop before the next record.
    void termina(int16_t resposta) {
        m_resposta = resposta;
        m_parou = true;
    }
    QString cartaoTipo() const {
        // Gives "02" for a debit card and "01" otherwise. The same values answer both the
        // card-type menu and leCartao's parameters.
        return t.CartaoDebito ? QStringLiteral("02") : QStringLiteral("01");
    }
    QString financiamento() const {
        // Gives "04" only for more than one installment, so 0 and 1 both give "01".
        return t.NumParcelas > 1 ? QStringLiteral("04") : QStringLiteral("01");
    }
    QString senhaTecnica() const {
        return t.m_ini.ReadString(QStringLiteral("GERAL"), QLatin1String(kChaveSenhaTecnica),
                                  QLatin1String(kSenhaTecnicaPadrao));
    }
    // Reads at most max bytes and stops at the first NUL, so a text that fills its field with no
    // terminator is still bounded. For example, max 41 on an unterminated 41-byte field yields all
    // 41 bytes.
    static QString texto(const char* c, int max) {
        return QString::fromLocal8Bit(c, int(qstrnlen(c, size_t(max)))).trimmed();
    }

    // Unknown data types are shown and logged but do not end the call, so the next record is still
    // handled.
    void trata(const TPW_GetData& d, uint16_t indice) {
        switch (d.bTipoDeDado) {
            case PWDAT_MENU:
                return menu(d);
            case PWDAT_TYPED:
                return digitado(d);
            case PWDAT_CARDINF:
                return leCartao(indice);
            case PWDAT_PPENTRY:
            case PWDAT_PPENCPIN:
            case PWDAT_CARDOFF:
            case PWDAT_CARDONL:
            case PWDAT_PPCONF:
                return passoPinPad(d.bTipoDeDado, indice);
            case PWDAT_PPREMCRD:
                return retiraCartao();
            case PWDAT_TECHPASS:
                t.addParam(d.wIdentificador, senhaTecnica());
                t.GravaLogTEF(QStringLiteral("Senha técnica enviada"));
                return;
            case PWDAT_VAZIO_20:
                t.addParam(d.wIdentificador, QString());
                return;
            default:
                t.txtResultado = QStringLiteral("TIPO DE DADO DESCONHECIDO: %1").arg(d.bTipoDeDado);
                t.GravaLogTEF(t.txtResultado);
                t.m_ctrl->ExibirMensagem(t.txtResultado);
        }
    }

    void menu(const TPW_GetData& d) {
        // The option count is capped at 40, and each text and value is read with its own limit (41
        // and 256). A count above 40 from the library therefore reads no further.
        const int n = std::min<int>(d.bNumOpcoesMenu, 40);
        QStringList textos, valores;
        for (int k = 0; k < n; ++k) {
            textos << texto(d.vszTextoMenu[k], 41);
            valores << texto(d.vszValorMenu[k], 256);
        }
        if (n > 0) {
            t.GravaLogTEF(QStringLiteral("Opções disponíveis:"));
            for (int k = 0; k < n; ++k)
                t.GravaLogTEF(QStringLiteral("> %1 | %2").arg(textos[k], valores[k]));
        }
        // The call is ended before answering. A menu always stops this call with PWRET_OK,
        // whatever addParam returns, so records after it are not handled in this call.
        termina(PWRET_OK);
        switch (d.wIdentificador) {
            case PWINFO_VIRTMERCH:
                return adquirente(d.wIdentificador, textos, valores);
            case PWINFO_CARDTYPE:
                return envia(d.wIdentificador, cartaoTipo(), true);
            case PWINFO_FINTYPE:
                return envia(d.wIdentificador, financiamento(), true);
            case PWINFO_PRODUCTID:
            case PWINFO_PRODUTO_45:
                // The record being answered, not the array's first one.
                t.GravaLogTEF(QStringLiteral("Número de opções: %1").arg(n));
                // With no options, value(0) gives an empty text, and that is what is sent.
                return envia(d.wIdentificador, valores.value(0), true);
            default:
                // Any other menu is answered with an empty value and left out of the log.
                envia(d.wIdentificador, QString(), false);
        }
    }

    void envia(uint16_t id, const QString& valor, bool registra) {
        if (registra) t.GravaLogTEF(QStringLiteral("AddParam( %1, %2 )").arg(id).arg(valor));
        const int16_t r = t.addParam(id, valor);
        if (registra) t.GravaLogTEF(QStringLiteral("Retorno: %1").arg(r));
    }

    // On the first acquirer menu (CodAdquirente empty), all options are saved to the Adquirentes
    // section. The code is the single option's value, or with several options, the value whose
    // text matches the operator's choice ignoring case; no match saves an empty code. No AddParam
    // is sent in that case, and "-1" marks the choice as made so later acquirer menus send
    // nothing. A code already set, other than "-1", is sent as it is.
    void adquirente(uint16_t id, const QStringList& textos, const QStringList& valores) {
        if (t.CodAdquirente.isEmpty()) {
            for (int k = 0; k < textos.size(); ++k)
                t.m_ini.WriteString(QStringLiteral("Adquirentes"), textos[k], valores[k]);
            QString codigo = valores.value(0), nome;
            if (textos.size() > 1) {
                t.GravaLogTEF(QStringLiteral("Chamando tela para selecionar adquirente"));
                t.GravaLogTEF(QStringLiteral("Exibindo tela para selecionar adquirente"));
                nome = interacaoTEF()
                           .escolheAdquirente(textos, QStringLiteral("TEF - Pagamento com Cartão"))
                           .trimmed();
                t.GravaLogTEF(QStringLiteral("Adquirente selecionado: ") + nome);
                codigo.clear();
                for (int k = 0; k < textos.size(); ++k)
                    if (textos[k].compare(nome, Qt::CaseInsensitive) == 0) {
                        codigo = valores[k];
                        break;
                    }
            }
            t.m_ini.WriteString(QStringLiteral("GERAL"), QStringLiteral("Adquirente"), codigo);
            t.m_ini.WriteString(QStringLiteral("GERAL"), QStringLiteral("CartaoNomeAdquirente"),
                                nome);
            t.GravaLogTEF(QStringLiteral("Codigo do adquirente definido: ") + codigo);
            t.CodAdquirente = QStringLiteral("-1");
            return;
        }
        if (t.CodAdquirente != QLatin1String("-1")) t.addParam(id, t.CodAdquirente);
    }

    void digitado(const TPW_GetData& d) {
        const uint16_t id = d.wIdentificador;
        // Fields of the original transaction are taken from the operation's context and end the
        // call with PWRET_OK.
        if (id == PWINFO_TRNORIGDATE || id == PWINFO_NSU_120 || id == PWINFO_TRNORIGAMNT) {
            const QString v = id == PWINFO_TRNORIGDATE ? t.DataTrnOrig
                              : id == PWINFO_NSU_120   ? t.NSUTrnOrig
                                                       : t.ValorCentavos;
            t.GravaLogTEF(QStringLiteral("AddParam( %1, %2 )").arg(id).arg(v));
            t.addParam(id, v);
            return termina(PWRET_OK);
        }
        int16_t r;
        // The original authorisation is never typed. Instead the PIN-pad is aborted, the library
        // is told to display the not-found message, and one more ExecTransac runs with its count
        // discarded. The AddParam code then goes through the checks below.
        if (id == PWINFO_TRNORIGAUTH) {
            t.m_lib->PPAbort();
            t.GravaLogTEF(QStringLiteral("PW_iAddParam( PWINFO_CNCDSPMSG, DOC nao localizado )"));
            r = t.addParam(PWINFO_CNCDSPMSG, QStringLiteral("DOC nao localizado"));
            int16_t q = 0;
            t.execTransac(kRegistrosGetData - 1, &q);
        } else if (auto v = valorDigitado(id)) {
            // The technical password never reaches the log.
            t.GravaLogTEF(QStringLiteral("\"PW_iAddParam( %1, %2 )\"")
                              .arg(id)
                              .arg(id == PWINFO_SENHATECNICA_246 ? QStringLiteral("******") : *v));
            r = t.addParam(id, *v);
            // A failed amount AddParam is treated as success, so it never stops the capture.
            if (id == PWINFO_TOTAMNT) r = PWRET_OK;
        } else {
            // Fields with no fixed answer get an empty value, and only a refusal ends the call.
            r = t.addParam(id, QString());
            if (r != PWRET_OK) return termina(r);
            return;
        }
        // Refusals other than PWRET_INVPARAM are only logged, and the next record is still
        // handled.
        if (r != PWRET_OK) {
            t.GravaLogTEF(QStringLiteral("Retorno de PW_iAddParam: %1").arg(r));
            if (r == PWRET_INVPARAM) {
                t.txtResultado = QStringLiteral("Parâmentro inválido enviado para a DLL");
                t.m_ctrl->ExibirMensagem(t.txtResultado);
                t.GravaLogTEF(t.txtResultado);
                termina(PWRET_INVPARAM);
            }
        }
    }

    // Fixed answers for typed fields. Nothing means the field has no fixed answer, and digitado
    // then sends an empty value.
    std::optional<QString> valorDigitado(uint16_t id) const {
        switch (id) {
            case PWINFO_INSTALLMENTS:
                return QString::number(t.NumParcelas);
            case PWINFO_SENHATECNICA_246:
                return senhaTecnica();
            case PWINFO_POSID:
                return QString();
            case PWINFO_MERCHCNPJCPF:
                return t.CNPJLojista;
            case PWINFO_DESTTCPIP:
                return t.ServidorPayGo;
            case PWINFO_USINGPINPAD:
                return QStringLiteral("1");
            case PWINFO_PPCOMMPORT:
            case PWINFO_BOARDINGTAX:
            case PWINFO_TIPAMOUNT:
                return QStringLiteral("0");
            case PWINFO_TOTAMNT:
                return t.ValorCentavos;
            default:
                return std::nullopt;
        }
    }

    // Polls the PIN-pad until the step ends, the operator cancels or the time runs out.
    template <class Mensagem>
    std::optional<int16_t> aguardaPinPad(Mensagem mensagem) {
        // The callback returns a code to end the step; a cancel or the time limit gives nothing.
        // In that case callers do not end the call: on a cancel, executa's own check stops it, and
        // on a timeout the next record is handled. Waits happen only on PWRET_NOTHING and
        // PWRET_DISPLAY; other codes poll again at once.
        const auto fim = std::chrono::steady_clock::now() + t.m_config.tempos.limitePinPad;
        while (!t.cancelado() && std::chrono::steady_clock::now() < fim) {
            const auto [r, display] = t.m_lib->PPEventLoop();
            // Only non-empty texts are kept, so retiraCartao can log the last message even after
            // blank polls.
            if (!display.isEmpty()) t.m_ultimoDisplay = QString::fromLocal8Bit(display);
            if (auto fimPasso = mensagem(r, QString::fromLocal8Bit(display))) return fimPasso;
            if (r == PWRET_NOTHING || r == PWRET_DISPLAY)
                t.espera(t.m_config.tempos.intervaloConsulta);
        }
        return std::nullopt;
    }

    void leCartao(uint16_t indice) {
        // In a sale, the card type, financing and amount go to the library before the card is
        // read; a cancellation sends none of them.
        if (!t.EmCancelamento) {
            t.addParam(PWINFO_CARDTYPE, cartaoTipo());
            t.addParam(PWINFO_FINTYPE, financiamento());
            t.addParam(PWINFO_TOTAMNT, t.ValorCentavos);
        }
        const int16_t r = t.m_lib->PassoPinPad(PWDAT_CARDINF, indice);
        if (r != PWRET_OK) return termina(r);
        // Only PWRET_OK ends the read; other codes keep polling until a cancel or the time limit.
        // Texts asking for the card are replaced by an instruction to the operator.
        auto fim = aguardaPinPad([&](int16_t c, const QString& msg) -> std::optional<int16_t> {
            if (c == PWRET_OK) return c;
            if (c != PWRET_DISPLAY && c != PWRET_NOTHING) return std::nullopt;
            t.GravaLogTEF(QStringLiteral("Mensagem: ") + msg);
            const QString m = msg.toUpper();
            if (m.contains(QLatin1String("AGUARDE OU DIGITE")) ||
                m.contains(QLatin1String("AGUARDE O CARTAO")) ||
                m.contains(QLatin1String("INSIRA OU PASSE")))
                t.m_ctrl->ExibirMensagem(QStringLiteral("Solicite que o cliente insira o cartão"));
            else if (!msg.isEmpty())
                t.m_ctrl->ExibirMensagem(LimpaMensagem(msg));
            return std::nullopt;
        });
        if (fim) termina(*fim);
    }

    void passoPinPad(uint8_t tipo, uint16_t indice) {
        const int16_t r = t.m_lib->PassoPinPad(tipo, indice);
        if (r != PWRET_OK) return termina(r);
        auto fim = aguardaPinPad([&](int16_t c, const QString& msg) -> std::optional<int16_t> {
            // Display texts are shown only for the PWDAT_CARDOFF step. The step ends on PWRET_OK
            // or PWRET_TIMEOUT, and other codes keep polling.
            if (tipo == PWDAT_CARDOFF && c == PWRET_DISPLAY) {
                t.GravaLogTEF(QStringLiteral("Retorno: ") + msg);
                t.m_ctrl->ExibirMensagem(
                    msg.toUpper().contains(QLatin1String("SOLICITE A SENHA"))
                        ? QStringLiteral("Solicite que o cliente digite a senha do cartão")
                        : LimpaMensagem(msg));
            }
            if (c == PWRET_TIMEOUT && tipo == PWDAT_CARDOFF)
                t.m_ctrl->ExibirMensagem(QStringLiteral("Timeout"));
            if (c == PWRET_OK || c == PWRET_TIMEOUT) return c;
            return std::nullopt;
        });
        if (fim) termina(*fim);
    }

    // Logs the last PIN-pad text, starts the card removal and polls until PWRET_OK or until a
    // removal message ends the step.
    void retiraCartao() {
        t.GravaLogTEF(
            QStringLiteral("PWDAT_PPREMCRD") +
            (t.m_ultimoDisplay.isEmpty()
                 ? QString()
                 : QStringLiteral(" - Mensagem retornada pela DLL: ") + t.m_ultimoDisplay));
        t.GravaLogTEF(QStringLiteral("PW_iPPRemoveCard"));
        const int16_t r = t.m_lib->PPRemoveCard();
        t.GravaLogTEF(QStringLiteral("Resultado: %1").arg(r));
        if (r != PWRET_OK) return termina(r);
        auto fim = aguardaPinPad([&](int16_t c, const QString& msg) -> std::optional<int16_t> {
            if (c == PWRET_OK) return c;
            if (c == PWRET_DISPLAY) return mensagemRetirada(msg);
            return std::nullopt;
        });
        if (fim) termina(*fim);
    }

    // The PIN-pad's texts only inform; approval is read from the library's codes afterwards.
    std::optional<int16_t> mensagemRetirada(const QString& msg) {
        t.GravaLogTEF(QStringLiteral("Mensagem retornada: ") + msg);
        const QString m = msg.toUpper();
        if (t.EmCancelamento && (m.contains(QLatin1String("CANCELAMENTO OK")) ||
                                 m.contains(QLatin1String("TRANSACAO AUTORIZADA")))) {
            t.m_ctrl->ExibirMensagem(QStringLiteral("Cancelamento autorizado"));
            t.m_ctrl->CorMensagem(kCorVerde);
            t.m_retorno.lista[RetornoTEF::Comprovante] = t.resultado(PWINFO_RCPTCHOLDER);
        } else if (m.contains(QLatin1String("RETIRE O CARTAO"))) {
            t.m_ctrl->ExibirMensagem(QStringLiteral("Solicite que o cliente retire o cartão"));
        } else if (t.m_controle->TransacaoIniciada &&
                   (m.contains(QLatin1String("TRANSACAO AUTORIZADA")) ||
                    m.contains(QLatin1String("APROVADA")) ||
                    m.contains(QLatin1String("APROVADO")))) {
            if (t.EmPIX) {
                t.PIXAprovado = true;
                t.GravaLogTEF(QStringLiteral("PIX aprovado"));
                return PWRET_OK;
            }
            t.GravaLogTEF(QStringLiteral("PW_iGetResult( PWINFO_RCPTCHOLDER )"));
            t.m_retorno.lista[RetornoTEF::Comprovante] = t.resultado(PWINFO_RCPTCHOLDER).trimmed();
            if (t.m_retorno.lista[RetornoTEF::Comprovante].isEmpty())
                t.GravaLogTEF(QStringLiteral("ERRO - Não retornou o comprovante."));
        } else if (m == QLatin1String("TRANSACAO PENDENTE")) {
            // The pending transaction's data is read before it is cancelled. The test on this text
            // is an exact match, not a search.
            t.GetParamPendenteConfirma();
            if (t.CancelaTransacao() == PWRET_OK) {
                t.m_ctrl->ExibirMensagem(QStringLiteral("A operação anterior foi cancelada"));
                return PWRET_OK;
            }
        } else {
            const QString limpa = LimpaMensagem(msg);
            if (limpa.compare(QLatin1String("TEMPO DE CAPTURA EXCEDIDO"), Qt::CaseInsensitive) ==
                    0 ||
                limpa.compare(QLatin1String("CARTAO INVALIDO"), Qt::CaseInsensitive) == 0)
                t.m_ctrl->ClicarCancelar();
            else
                t.m_ctrl->ExibirMensagem(limpa);
        }
        return std::nullopt;
    }

    TPGTEF& t;
    TPW_GetData* m_dados;
    int m_quantidade;
    bool m_parou = false;
    int16_t m_resposta = PWRET_OK;
};

// Builds a fresh state for each call, so a stop in one ExecTransac answer never carries into the
// next.
int16_t TPGTEF::iExecGetData(TPW_GetData* dados, int quantidade) {
    return CapturaDadosTEF(*this, dados, quantidade).executa();
}

}  // namespace emissor
