/*
 * Keeps SAT/VersaoDadosEnt in step with the data layout version the SAT device reports, asking the
 * device at most once per calendar day. VerificaVersaoLayoutSAT first asks
 * VerificacaoLayoutDevida, which reads the stored last-check date through ultimaVerificacao. It
 * then calls versaoDoSAT, which runs the injected status query and parses VER_LAYOUT. Only a
 * parsed version records today's date, so a failed query or a bad answer leaves the check due on
 * the next call. A changed version goes to the in-memory settings, the configuration file and the
 * caller's ConfiguracaoSAT, in that order.
 */
#include "fiscal/VersaoLayoutSAT.h"

#include "config/AcessoConfiguracoes.h"
#include "config/Configuracoes.h"
#include "frame/GravaLog.h"
#include "frame/Relogio.h"
#include "frame/TKOVAINI.h"
#include "platform/ArquivoIni.h"

#include <optional>
#include <stdexcept>

namespace emissor {
namespace {

constexpr int kStatusSucesso = 10000;

// The date of the last check; nothing when never done or unreadable (logged).
std::optional<QDate> ultimaVerificacao() {
    // An empty value is told apart from an unreadable one before leData runs, so only a present
    // but invalid date is logged.
    const QString texto = leTexto(ChaveConfig::Cfg_SAT_UltVerifLayout, QString()).trimmed();
    if (texto.isEmpty()) return std::nullopt;
    const QDate data = leData(ChaveConfig::Cfg_SAT_UltVerifLayout);
    if (data.isValid()) return data;
    // The store may be missing; the message then carries an empty path.
    const ArquivoIni* ini = arquivoDoArmazem(ArmazemConfig::Config);
    GravaLog(QStringLiteral("Erro ao ler ") + (ini ? ini->caminho() : QString()) +
             QStringLiteral(" - Mensagem de erro: '") + texto +
             QStringLiteral("' não é uma data válida"));
    return std::nullopt;
}

// The version the device answered, or nothing (logged).
std::optional<double> versaoDoSAT(const std::function<RespostaStatusSAT()>& consulta) {
    GravaLog(QStringLiteral("Obtendo versão do layout do SAT..."));
    try {
        const RespostaStatusSAT r = consulta();
        GravaLog(QStringLiteral("Retorno de ConsultarStatusOperacional: ") + r.resposta.trimmed());
        GravaLog(QStringLiteral("Resposta.codigoDeRetorno: ") + QString::number(r.codigoDeRetorno));
        // Any code other than success answers no version, and the caller then leaves the date
        // unrecorded.
        if (r.codigoDeRetorno != kStatusSucesso) return std::nullopt;
        // The decimal point becomes a comma before parsing, so "00.07" is parsed as "00,07".
        const QString texto = r.verLayout.trimmed().replace(QLatin1Char('.'), QLatin1Char(','));
        const std::optional<double> versao = TextoParaFloat(texto);
        if (!versao) GravaLog(QStringLiteral("Retornada versão de layout inválida: ") + texto);
        return versao;
    } catch (const std::exception& e) {
        GravaLog(QStringLiteral("Erro no comando ConsultarStatusOperacional: ") +
                 QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

}  // namespace

bool VerificacaoLayoutDevida() {
    // A version of 0 or below switches the whole check off.
    if (configuracoes().sat.versaoDadosEnt <= 0) return false;
    // An empty optional never equals a date, so a check that was never done, or whose date is
    // unreadable, is due.
    return ultimaVerificacao() != agora().date();
}

void VerificaVersaoLayoutSAT(ConfiguracaoSAT& sat,
                             const std::function<RespostaStatusSAT()>& consultarStatusOperacional) {
    if (!VerificacaoLayoutDevida()) return;
    const std::optional<double> versao = versaoDoSAT(consultarStatusOperacional);
    if (!versao) return;
    // Today is recorded on any readable version, even an unchanged one, so the device is asked at
    // most once a day.
    gravaData(ChaveConfig::Cfg_SAT_UltVerifLayout, agora().date());
    GravaLog(QStringLiteral("Versão de layout retornada: ") + FloatParaTexto(*versao));
    TConfiguracoesSAT& cfg = configuracoes().sat;
    // The versions are compared as doubles within floating rounding, so a value that only differs
    // by rounding is no change.
    if (qFuzzyCompare(*versao, cfg.versaoDadosEnt)) return;
    GravaLog(QStringLiteral("VersaoDadosEnt alterada de %1 para %2, a versão de layout do SAT")
                 .arg(FloatParaTexto(cfg.versaoDadosEnt), FloatParaTexto(*versao)));
    cfg.versaoDadosEnt = *versao;
    gravaReal(ChaveConfig::Cfg_SAT_VersaoDadosEnt, *versao);
    sat.versaoDadosEnt = *versao;
}

}  // namespace emissor
