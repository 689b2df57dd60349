#pragma once
// The emission gate and the set-up of the SAT client: what decides that the emission is
// configured, and every setting handed to the client before an operation.
#include "fiscal/FabricantesSAT.h"
#include "frame/ContextoAplicacao.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace emissor {

// The software house's CNPJ sent as ide/CNPJ; the AC signature is made over it. This is the
// SEFAZ-SP development kit's until the house's own is registered; cfg_sat_testes.ini
// overrides it.
inline const QString kCNPJSoftwareHouse = QStringLiteral("16716114000172");
// The signature of the SEFAZ-SP SAT test kit, accepted in place of a 344-character one.
inline const QString kSignACTeste = QStringLiteral("SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT");
constexpr qsizetype kTamanhoSignAC = 344;
constexpr double kVersaoDadosEntPadrao = 0.07;

enum class AmbienteSAT { Producao, Homologacao };

// Everything the SAT client is given before an operation. The library is always loaded
// dynamically, by path.
struct ConfiguracaoSAT {
    bool configurada = false;  // ConfiguraACBrSAT finished without error
    int fabricante = 0;
    ConvencaoChamadaSAT convencao = ConvencaoChamadaSAT::Stdcall;
    QString biblioteca;  // full path of the maker's library
    QString arquivoLog;  // <data root>/VIz.uvu/SAT.log
    int numeroCaixa = 1;
    AmbienteSAT ambiente = AmbienteSAT::Producao;
    QString cnpjSoftwareHouse;  // ide/CNPJ
    QString cnpjEmitente;       // emit/CNPJ
    QString ieEmitente;         // emit/IE
    QString imEmitente;         // emit/IM, only from cfg_sat_testes.ini
    QString indRatISSQN;        // empty: the client's own default
    RegimeTributario regime = RegimeTributario::SimplesNacional;  // emit/cRegTrib
    int paginaCodigo = 65001;
    bool textosUtf8 = true;
    QString pastaVendas;
    bool salvaVendas = false;
    QString pastaCancelamentos;
    bool salvaCancelamentos = false;
    double versaoDadosEnt = kVersaoDadosEntPadrao;
    // Asked by the client when it needs them, as Windows-1252 text: the secrets are never
    // copied into this object. Empty when the set-up failed.
    std::function<QByteArray()> codigoDeAtivacao;
    std::function<QByteArray()> signAC;
};

// Exactly 344 characters, or the test kit's signature.
bool SignACValido(const QString& signAC);

// Sets execucao().emissaoConfigurada: an activation code of more than 7 characters, a valid
// signAC, a maker, a library path, and then the emitter data (ValidaEmitente, no messages).
bool CalculaEmissaoConfigurada();

// The final XML folder of this month (<data root>CFe/<CNPJ digits>/<yyyy-MM>/); when the
// emission is configured and it changed, it becomes execucao().pastaXMLFinal, is logged
// and created.
QString PastaXMLFinal();

// The SAT's own settings are complete: an activation code of more than 7 characters, a valid
// signAC, a maker and a library path (the emitter data aside).
bool SATCompleto();

// Sets up a new SAT client's settings; only when the emission is configured. False when not
// configured or on error (shown and logged). A cancellation asks only that the SAT itself is
// configured (exigeEmitente false): the legal 30 minutes must not wait for the emitter data,
// and what is missing is said.
bool ConfiguraACBrSAT(ConfiguracaoSAT& sat, bool exigeEmitente = true);

// The emission gate: checks the clock (VerificaRelogio), loads the settings once, and
// answers whether the operation may go on; an unconfigured emission sends a level-3 user to
// the settings screen and refuses the others.
bool VerificaConfiguracao();

}  // namespace emissor
