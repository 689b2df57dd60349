#pragma once
// The rules of the settings screen: the values it shows, the checks of "Salvar" and
// SalvarConfiguracoes. The window (fiscal/ui/TfrmConfiguracoes) only copies values to and from
// its controls. Here in the fiscal area because the screen needs the SAT makers, the emitter
// check and the library's set-up, which config cannot see.
#include "fiscal/ValoresConfiguracoes.h"
#include "frame/BancoDados.h"

#include <QStringList>
#include <optional>

namespace emissor {

// Where a refusal sends the operator: the tab and the control's object name.
struct CampoConfiguracoes {
    AbaConfiguracoes aba;
    QString controle;
};

// How "Salvar" ended.
struct DesfechoSalvar {
    bool gravado = false;
    bool fechar = false;
    std::optional<CampoConfiguracoes> foco;  // a refusal: the control to focus
    bool escolherDLL = false;                // the library is missing: open the file chooser
};

// The software house's CNPJs, which no store may use as emitter.
QStringList CNPJsSoftwareHouse();
// The software house's portal, where the AC signature is obtained.
QString PortalSoftwareHouse();
// "Código de vinculação ... no site <portal>".
QString TextoLabelCodVinc();
// The layout versions offered.
QStringList VersoesLeiaute();
// The default CFOPs offered.
QStringList CFOPsPadrao();
// The CST codes the CF-e takes for PIS and COFINS, two digits each.
QStringList CSTsPISCOFINS();
// The two-digit form of a CST of that table ("1" -> "01"); empty when it is not one.
QString CSTCanonico(const QString& cst);
// The activation code as it may be shown: one '*' per character.
QString MascaraCodigoAtivacao(const QString& codigo);
// The file chosen for the SAT library, or the refusal shown for a library of another kind.
bool ArquivoDLLAceito(const QString& caminho);

class EdicaoConfiguracoes {
public:
    explicit EdicaoConfiguracoes(BancoDados& banco);

    // The in-memory settings, the closing message and the CST -> CFOP table; logs
    // "frmConfiguracoes: Carregando configurações na tela".
    ValoresConfiguracoes carrega();
    // The change flag starts set while the emission is not configured, so that "Salvar"
    // saves even untouched values.
    static bool alteradoAoAbrir();

    // "Salvar": trims, checks the CNPJ, the SAT's maker, library, signature and activation
    // code, then SalvarConfiguracoes when something changed.
    DesfechoSalvar salvar(ValoresConfiguracoes& v, bool alterado);
    // Checks the CSTs and the emitter, then writes every setting; answers the outcome (the
    // boxes are shown here).
    DesfechoSalvar SalvarConfiguracoes(ValoresConfiguracoes& v);

    QList<ItemContaCaixa> contas();
    QList<ItemContaCaixa> caixas();

private:
    std::optional<CampoConfiguracoes> recusaSAT(const ValoresConfiguracoes& v, bool& escolherDLL);
    std::optional<CampoConfiguracoes> recusaCST(ValoresConfiguracoes& v);
    void grava(const ValoresConfiguracoes& v);
    bool gravaBanco(const ValoresConfiguracoes& v);

    BancoDados& m_banco;
};

}  // namespace emissor
