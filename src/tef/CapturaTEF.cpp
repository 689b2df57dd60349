/*
 * Public entry points for card and PIX sales, cancellation, receipt reprint, and the confirmation
 * or undoing of approved payments and kept pending records. Each entry builds a TPGTEF sharing a
 * ControleTEF through novo, rejects invalid input, fills the operation's fields and hands a TPGTEF
 * member to executa. executa runs that member on the waiting window's worker and returns the
 * operation's RetornoTEF only if the worker finished. Confirmation and undo go through conclui
 * with the stored references, and a payment already confirmed is undone by running a new
 * cancellation.
 */
#include "tef/CapturaTEF.h"

#include "frame/ContextoAplicacao.h"
#include "frame/EmSegundoPlano.h"
#include "frame/Relogio.h"
#include "frame/Utilitarios.h"
#include "platform/ArquivoIni.h"
#include "tef/InteracaoTEF.h"
#include "tef/PastaTEF.h"
#include "tef/PendentesTEF.h"
#include "tef/TPGTEF.h"
#include "tef/TextosTEF.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace emissor {
namespace {
// Falls back to the executable's link under /proc when no QCoreApplication exists, so the log
// header still names the program.
QString programa() {
    const QString arquivo = QCoreApplication::instance()
                                ? QCoreApplication::applicationFilePath()
                                : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return arquivo + QLatin1Char(' ') + ambiente().linhaVersao;
}

QString moeda(Dinheiro v) { return QStringLiteral("R$ ") + v.paraTextoBR(); }

// The operation on the waiting window's worker. The window may close first (a cancel): the
// worker then finishes alone, undoes what it started, and its answer is not read.
RetornoTEF executa(const std::shared_ptr<TPGTEF>& tef, const std::shared_ptr<ControleTEF>& controle,
                   QString (TPGTEF::*metodo)(INotificaoIntf&), bool pix, bool cancelamento) {
    // When SyncMethodsPGWebDLL reports false, nothing runs and an empty RetornoTEF is returned.
    if (!tef->SyncMethodsPGWebDLL()) return {};
    auto terminou = std::make_shared<std::atomic<bool>>(false);
    PedidoOperacaoTEF pedido;
    pedido.controle = controle;
    pedido.pix = pix;
    pedido.cancelamento = cancelamento;
    // The worker holds its own shared pointers to tef and to the flag, so both outlive this call
    // if the window closes first.
    pedido.metodo = [tef, metodo, terminou](INotificaoIntf& n) {
        QString r = ((*tef).*metodo)(n);
        terminou->store(true);
        return r;
    };
    const QString resposta = interacaoTEF().executaOperacao(pedido);
    // If the flag is unset, the window closed before the operation ended, so the operation's state
    // is not read.
    if (!terminou->load()) return {};
    RetornoTEF r = tef->retorno();
    r.cnpj = tef->CNPJLojista;
    // Cents times 100 give ten-thousandths, so "1234" cents become 123400.
    r.valorDezMilesimos = tef->ValorCentavos.toLongLong() * 100;
    r.data = agora().date();
    // An empty answer from a sale or PIX drops the reference, leaving none for a later
    // CancelamentoTEF.
    if (resposta.isEmpty() && !cancelamento) r.lista[RetornoTEF::Referencia].clear();
    return r;
}

std::shared_ptr<TPGTEF> novo(const ConfigTEF& config, std::shared_ptr<ControleTEF> controle) {
    auto tef = std::make_shared<TPGTEF>(config, std::move(controle));
    tef->ServidorPayGo = servidorPayGo(
        tef->ini().ReadString(QStringLiteral("GERAL"), QStringLiteral("WebServicePayGo"), {}));
    return tef;
}
}  // namespace

RetornoTEF CapturaCartao(int16_t NumParcelas, bool Debito, const QString& CNPJ, Dinheiro Valor,
                         bool SemSeparador, const ConfigTEF& config) {
    auto controle = std::make_shared<ControleTEF>();
    auto tef = novo(config, controle);
    tef->log().GravaLogTEF(QStringLiteral("*** Captura com cartão inicializada - ") + programa() +
                               QStringLiteral(" ***"),
                           !SemSeparador);
    // Zero or negative values are refused before the library is touched, and only the log records
    // why.
    if (Valor.dezMilesimos() <= 0) {
        tef->log().GravaLogTEF(QStringLiteral("O valor ") + moeda(Valor) +
                               QStringLiteral(" informado não é válido."));
        return {};
    }
    tef->ValorCentavos = ValorCentavos(Valor);
    tef->NumParcelas = NumParcelas;
    tef->CartaoDebito = Debito;
    // Only the card path strips the CNPJ to digits; PIX and cancellation pass it as given.
    tef->CNPJLojista = SomenteNumeros(CNPJ);
    tef->log().GravaLogTEF(QStringLiteral("CNPJ do lojista: %1 - Ponto de captura:  - Valor: %2 - "
                                          "Tipo de cartão: %3 - Nº de parcelas: %4")
                               .arg(tef->CNPJLojista, Valor.paraTextoBR(),
                                    Debito ? QStringLiteral("DÉBITO") : QStringLiteral("CRÉDITO"))
                               .arg(NumParcelas));
    return executa(tef, controle, &TPGTEF::VendaCartao, false, false);
}

RetornoTEF CapturaPIX(const QString& CNPJ, Dinheiro Valor, const ConfigTEF& config) {
    // The PIX path asks the operator first, and a refusal returns before anything is logged.
    if (!interacaoTEF().confirmaAppPIX()) return {};
    auto controle = std::make_shared<ControleTEF>();
    auto tef = novo(config, controle);
    tef->log().GravaLogTEF(
        QStringLiteral("*** Captura com PIX inicializada - ") + programa() + QStringLiteral(" ***"),
        true);
    if (Valor.dezMilesimos() <= 0) {
        tef->log().GravaLogTEF(QStringLiteral("O valor ") + moeda(Valor) +
                               QStringLiteral(" informado não é válido."));
        return {};
    }
    tef->CNPJLojista = CNPJ;
    tef->ValorCentavos = ValorCentavos(Valor);
    tef->log().GravaLogTEF(QStringLiteral("CNPJ do lojista: %1 - Ponto de captura:  - Valor: %2")
                               .arg(CNPJ, Valor.paraTextoBR()));
    return executa(tef, controle, &TPGTEF::VendaPIX, true, false);
}

RetornoTEF CancelamentoTEF(const QString& NSU, const QString& CNPJ, const QDate& Data,
                           Dinheiro Valor, const ConfigTEF& config) {
    auto controle = std::make_shared<ControleTEF>();
    auto tef = novo(config, controle);
    tef->log().GravaLogTEF(QStringLiteral("*** Cancelamento inicializado ***"), true);
    if (Valor.dezMilesimos() <= 0) {
        tef->log().GravaLogTEF(QStringLiteral("O valor ") + moeda(Valor) +
                               QStringLiteral(" informado não é válido."));
        return {};
    }
    if (!Data.isValid()) {
        tef->log().GravaLogTEF(QStringLiteral("A data de captura informada ") + Data.toString() +
                               QStringLiteral(" está inválida."));
        return {};
    }
    // An empty stored acquirer makes the capture ask for it again and save the choice.
    tef->CodAdquirente =
        tef->ini().ReadString(QStringLiteral("GERAL"), QStringLiteral("Adquirente"), {}).trimmed();
    tef->CNPJLojista = CNPJ;
    tef->ValorCentavos = ValorCentavos(Valor);
    // The original date is sent as two digits each for day, month and year.
    tef->DataTrnOrig = Data.toString(QStringLiteral("ddMMyy"));
    tef->NSUTrnOrig = NSU;
    tef->log().GravaLogTEF(QStringLiteral("*** Cancelamento inicializado - ") + programa() +
                           QStringLiteral(" ***"));
    return executa(tef, controle, &TPGTEF::Cancelamento, false, true);
}

QString ReimpressaoTEF(const QString& CNPJ, const ConfigTEF& config) {
    auto controle = std::make_shared<ControleTEF>();
    auto tef = novo(config, controle);
    tef->CNPJLojista = CNPJ;
    // Runs as a cancellation so that an empty answer does not clear the reference, and only the
    // receipt is returned.
    return executa(tef, controle, &TPGTEF::ReimpressaoAvulsa, false, true)
        .lista[RetornoTEF::Comprovante];
}

namespace {
Resultado<void> conclui(const DadosConfirmacaoTEF& dados, bool confirma, const ConfigTEF& config) {
    auto tef = novo(config, std::make_shared<ControleTEF>());
    if (!tef->SyncMethodsPGWebDLL())
        return Falha{QStringLiteral("A biblioteca de pagamento não pôde ser carregada.")};
    // The stored references are confirmed or undone through ConfirmaGuardada, run by
    // EmSegundoPlano.
    const int16_t r = EmSegundoPlano([&] { return tef->ConfirmaGuardada(dados, confirma); });
    // A record kept after the network resolved it (a stop between the two writes): the
    // network no longer knows the references, and the record goes.
    if (r == pgweb::PWRET_INVPARAM) removePendente(config.pastaTEF, dados.extRef);
    if (r != pgweb::PWRET_OK)
        return Falha{QStringLiteral("A rede de pagamento não %1 a transação (código %2).")
                         .arg(confirma ? QStringLiteral("confirmou") : QStringLiteral("desfez"))
                         .arg(r)};
    // On success the record is removed; any other failure keeps it for ResolvePendentesTEF to try
    // again.
    removePendente(config.pastaTEF, dados.extRef);
    return {};
}
}  // namespace

Resultado<void> ConfirmaTransacaoTEF(RetornoTEF& retorno, const ConfigTEF& config) {
    // There is nothing to do for an unapproved or already confirmed payment. When no confirmation
    // is required, marking the payment confirmed is enough.
    if (!retorno.aprovado() || retorno.confirmada) return {};
    if (retorno.confirmacaoExigida) {
        if (auto r = conclui(retorno.confirmacao, true, config); !r) return r;
    }
    retorno.confirmada = true;
    return {};
}

Resultado<void> DesfazTransacaoTEF(RetornoTEF& retorno, const ConfigTEF& config) {
    if (!retorno.aprovado()) return {};
    // Before confirmation, the undo is a network undo of the kept references. After confirmation,
    // it is a new cancellation using the reference as NSU, plus the stored CNPJ, date and value.
    if (!retorno.confirmada) {
        if (retorno.confirmacaoExigida) {
            if (auto r = conclui(retorno.confirmacao, false, config); !r) return r;
        }
    } else {
        const RetornoTEF c =
            CancelamentoTEF(retorno.lista[RetornoTEF::Referencia], retorno.cnpj, retorno.data,
                            Dinheiro::deDezMilesimos(retorno.valorDezMilesimos), config);
        if (!c.cancelamentoAutorizado)
            return Falha{QStringLiteral("O cancelamento do pagamento %1 não foi autorizado.")
                             .arg(retorno.lista[RetornoTEF::Referencia])};
    }
    // Reached only after the undo succeeded; a failure returns above with the reference kept.
    retorno.lista[RetornoTEF::Referencia].clear();
    return {};
}

void EsqueceAdquirenteTEF(const ConfigTEF& config) {
    // The folder is joined with no separator, so config.pastaTEF is expected to end with one.
    // Deleting both keys leaves the next CancelamentoTEF with an empty CodAdquirente, so the
    // operator is asked again.
    ArquivoIni ini(config.pastaTEF + QStringLiteral("TEF.ini"));
    ini.DeleteKey(QStringLiteral("GERAL"), QStringLiteral("Adquirente"));
    ini.DeleteKey(QStringLiteral("GERAL"), QStringLiteral("CartaoNomeAdquirente"));
}

int ResolvePendentesTEF(const std::function<bool(const QString&)>& registrada,
                        const ConfigTEF& config) {
    int restantes = 0;
    // Each kept record is confirmed when registrada accepts its external reference and undone
    // otherwise. The result counts records whose conclusion failed; for example, three records
    // with one refused return 1.
    for (const DadosConfirmacaoTEF& d : listaPendentes(config.pastaTEF))
        if (!conclui(d, registrada(QString::fromLocal8Bit(d.extRef.trimmed())), config))
            ++restantes;
    return restantes;
}

}  // namespace emissor
