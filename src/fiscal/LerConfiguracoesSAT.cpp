/*
 * Loads the SAT settings on top of the general ones, at most once per process, since
 * execucao().configuracoesLidas cuts any later call short. The order is required: the layout
 * version first, then the maker and its library path, then LocalizaDLLSAT, which branches on
 * exactly those two fields, then CalculaEmissaoConfigurada.
 */
#include "fiscal/LerConfiguracoesSAT.h"

#include "config/AcessoConfiguracoes.h"
#include "config/Configuracoes.h"
#include "config/LerConfiguracoes.h"
#include "fiscal/ConfiguraSAT.h"
#include "fiscal/FabricantesSAT.h"
#include "fiscal/LocalizaDLLSAT.h"
#include "frame/ContextoAplicacao.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/TKOVAINI.h"

#include <QFileInfo>

namespace emissor {
namespace {

using C = ChaveConfig;

// Only this value is reported when it does not convert, and then repaired in the file.
void leVersaoDadosEnt(TConfiguracoesSAT& sat) {
    const QString texto = leTexto(C::Cfg_SAT_VersaoDadosEnt, QString());
    // The default goes in first, so an empty or unreadable value leaves it in place.
    sat.versaoDadosEnt = kVersaoDadosEntPadrao;
    // An empty value keeps the default without a message and without rewriting the key.
    if (texto.isEmpty()) return;
    if (const auto v = TextoParaFloat(texto)) {
        sat.versaoDadosEnt = *v;
        return;
    }
    ExibeMensagem(QStringLiteral("Erro na leitura da configuração de versão do layout, será "
                                 "considerado o valor padrão (") +
                      FloatParaTexto(kVersaoDadosEntPadrao) + QStringLiteral(")."),
                  QStringLiteral("ERRO"), 0, true);
    // The key is rewritten with the default, so the message is not repeated on every load.
    gravaReal(C::Cfg_SAT_VersaoDadosEnt, kVersaoDadosEntPadrao);
}

void leFabricanteSAT(TConfiguracoesSAT& sat) {
    const BibliotecaPadraoSAT padrao = DetectaBibliotecaPadraoSAT();
    // The detected maker and path are the fallbacks these reads use.
    sat.fabricante = leInteiro(C::Cfg_SAT_Fabricante, padrao.fabricante);
    sat.dll = leTexto(C::Cfg_SAT_DLL, padrao.caminho).trimmed();
    GravaLog(QStringLiteral("SAT: ") + NomeFabricanteSAT(sat.fabricante));
    // A path with no file name, such as "C:/SAT/", is cleared, which sends LocalizaDLLSAT to
    // search for the library.
    if (QFileInfo(sat.dll).fileName().isEmpty()) sat.dll.clear();
}

}  // namespace

void LerConfiguracoesEmissao() {
    if (execucao().configuracoesLidas) return;
    LerConfiguracoes();
    TConfiguracoesSAT& sat = configuracoes().sat;
    try {
        leVersaoDadosEnt(sat);
        leFabricanteSAT(sat);
        LocalizaDLLSAT();
        CalculaEmissaoConfigurada();
    } catch (const std::exception& e) {
        GravaLog(QStringLiteral("Ocorreu um erro na função LerConfiguracoes: ") +
                 QString::fromUtf8(e.what()));
    }
}

}  // namespace emissor
