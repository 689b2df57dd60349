/*
 * Decides whether CF-e emission is configured and fills the SAT client's settings before each
 * operation. SATCompleto checks the SAT settings alone, and CalculaEmissaoConfigurada adds the
 * emitter check. VerificaConfiguracao is the gate run before emitting. ConfiguraACBrSAT fills a
 * ConfiguracaoSAT from configuracoes() and ambiente(), then attaches readers for the activation
 * code and signature. State is shared through configuracoes(), execucao() and ambiente().
 */
#include "fiscal/ConfiguraSAT.h"

#include "config/Configuracoes.h"
#include "fiscal/ArquivoXML.h"
#include "fiscal/InteracaoFiscal.h"
#include "fiscal/LerConfiguracoesSAT.h"
#include "fiscal/ValidaEmitente.h"
#include "fiscal/VerificaRelogio.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/Relogio.h"
#include "frame/Utilitarios.h"
#include "platform/ArquivoIni.h"
#include "platform/Cp1252.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

namespace emissor {
namespace {

// The SEFAZ-SP test kit's values that Kryptus devices expect.
const QString kCNPJSHKryptus = QStringLiteral("16716114000172");
const QString kIMKryptus = QStringLiteral("123123");
constexpr int kFabricanteKryptus = 8;

// cfg_sat_testes.ini of test installations, in the program folder.
void aplicaArquivoTestes(ConfiguracaoSAT& sat) {
    // The path is built by plain concatenation, so pastaPrograma must end with a separator; an
    // empty one skips the file.
    const QString caminho = ambiente().pastaPrograma + QStringLiteral("cfg_sat_testes.ini");
    if (ambiente().pastaPrograma.isEmpty() || !QFileInfo::exists(caminho)) return;
    const ArquivoIni testes(caminho);
    // Once the file exists it overrides both values, even with empty strings when its keys are
    // missing.
    sat.cnpjSoftwareHouse =
        testes.ReadString(QStringLiteral("SAT"), QStringLiteral("CNPJSH"), QString());
    sat.imEmitente = testes.ReadString(QStringLiteral("SAT"), QStringLiteral("IM"), QString());
    // Only for the maker matching kFabricanteKryptus do empty values fall back to the kit
    // constants and indRatISSQN become "N".
    if (sat.fabricante != kFabricanteKryptus) return;
    if (sat.cnpjSoftwareHouse.isEmpty()) sat.cnpjSoftwareHouse = kCNPJSHKryptus;
    if (sat.imEmitente.isEmpty()) sat.imEmitente = kIMKryptus;
    sat.indRatISSQN = QStringLiteral("N");
}

// Steps that may fail; an exception ends the set-up before the secrets are handed over.
void preencheConfiguracao(ConfiguracaoSAT& sat, const QString& pastaFinal) {
    const TConfiguracoes& cfg = configuracoes();
    sat.fabricante = cfg.sat.fabricante;
    sat.convencao = ConvencaoFabricanteSAT(cfg.sat.fabricante);
    sat.arquivoLog = ambiente().pastaDados + QStringLiteral("VIz.uvu/SAT.log");
    sat.biblioteca = cfg.sat.dll;
    sat.numeroCaixa = 1;
    sat.ambiente = AmbienteSAT::Producao;
    sat.cnpjSoftwareHouse = kCNPJSoftwareHouse;
    sat.cnpjEmitente = cfg.emitente.cnpj;
    sat.ieEmitente = cfg.emitente.inscEst;
    // Runs after fabricante and cnpjSoftwareHouse are set: it reads the maker and overwrites that
    // CNPJ.
    aplicaArquivoTestes(sat);
    sat.regime = ambiente().regime;
    sat.paginaCodigo = cfg.sat.pagCod;
    sat.textosUtf8 = true;
    sat.pastaVendas = ambiente().pastaXML;
    sat.salvaVendas = true;
    sat.pastaCancelamentos = pastaFinal + QStringLiteral("Cancelados");
    sat.salvaCancelamentos = true;
    // A failed mkpath throws, and ConfiguraACBrSAT catches it and leaves configurada false.
    if (!QDir().mkpath(sat.pastaCancelamentos))
        throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta %1")
                                     .arg(sat.pastaCancelamentos)
                                     .toStdString());
    // Zero or a negative stored version falls back to 0.07.
    sat.versaoDadosEnt =
        cfg.sat.versaoDadosEnt > 0 ? cfg.sat.versaoDadosEnt : kVersaoDadosEntPadrao;
}

}  // namespace

bool SignACValido(const QString& signAC) {
    // Only the length of a non-test signature is checked, not its content.
    return signAC.size() == kTamanhoSignAC || signAC == kSignACTeste;
}

bool SATCompleto() {
    const TConfiguracoesSAT& sat = configuracoes().sat;
    // The activation code needs at least 8 characters.
    return sat.codAtivacao.size() > 7 && SignACValido(sat.codVinc) && sat.fabricante > 0 &&
           !sat.dll.isEmpty();
}

bool CalculaEmissaoConfigurada() {
    if (!SATCompleto()) {
        execucao().emissaoConfigurada = false;
        return false;
    }
    // When the SAT settings are complete, the emitter validation alone decides the result.
    return ValidaEmitente(false);
}

QString PastaXMLFinal() {
    // Recomputed from agora() on every call, so a new month gives a new folder; it is logged and
    // created only when emission is configured.
    const QString pasta = PastaArquivoCFe(agora(), false);  // this month's archive folder
    if (execucao().emissaoConfigurada && pasta != execucao().pastaXMLFinal) {
        execucao().pastaXMLFinal = pasta;
        GravaLog(QStringLiteral("PastaXMLFinal: ") + pasta);
        QDir().mkpath(pasta);
    }
    return pasta;
}

bool ConfiguraACBrSAT(ConfiguracaoSAT& sat, bool exigeEmitente) {
    // Reset first so that every early return reports an unconfigured client.
    sat.configurada = false;
    // The emission path returns false without a message.
    if (exigeEmitente && !execucao().emissaoConfigurada) return false;
    if (!exigeEmitente && !SATCompleto()) {
        const QString t = QStringLiteral(
            "O SAT não está configurado (código de ativação, assinatura do AC, "
            "fabricante ou biblioteca); a operação não pode ser feita.");
        GravaLog(t);
        ExibeMensagem(t, QStringLiteral("ERRO"));
        return false;
    }
    const QString pastaFinal = PastaXMLFinal();
    GravaLog(QStringLiteral("Configurando objeto TACBrSAT"));
    try {
        preencheConfiguracao(sat, pastaFinal);
        // Read when asked, so the secrets live only in the settings.
        sat.codigoDeAtivacao = [] { return paraCp1252(configuracoes().sat.codAtivacao); };
        sat.signAC = [] { return paraCp1252(configuracoes().sat.codVinc); };
        // Set last inside the try, so any exception leaves it false.
        sat.configurada = true;
    } catch (const std::exception& e) {
        const QString erro = QString::fromUtf8(e.what());
        ExibeMensagem(QStringLiteral("Ocorreu o seguinte erro no sistema: ") + erro,
                      QStringLiteral("ERRO"));
        GravaLog(QStringLiteral("Erro na procedure ConfiguraACBrSAT: ") + erro);
    }
    GravaLog(QStringLiteral("Finalizou configuração do objeto TACBrSAT"));
    return sat.configurada;
}

bool VerificaConfiguracao() {
    VerificaRelogio();
    LerConfiguracoesEmissao();
    // Configured emission passes; if the settings could not be read, false comes back without a
    // further message.
    if (execucao().emissaoConfigurada || !execucao().configuracoesLidas)
        return execucao().configuracoesLidas;
    if (sessao().usuario.nivel < 3) {
        ExibeMensagem(
            QStringLiteral("Para emitir CF-e, é necessário fazer algumas configurações, porém "
                           "seu nível de acesso ao software não permite fazer isto."),
            QStringLiteral("Acesso negado"));
        return false;
    }
    ExibeMensagem(
        QStringLiteral("Para emitir CF-e, será necessário configurar corretamente os dados "
                       "da empresa emitente e do SAT.\r\rA seguir será exibida a tela para "
                       "fazer estas configurações."));
    // The operation is refused this time even though the settings screen opens; the caller must
    // try again afterwards.
    interacaoFiscal().abreTelaConfiguracoes();
    return false;
}

}  // namespace emissor
