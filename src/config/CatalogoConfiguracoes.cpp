/*
 * Holds the settings catalogue as one constexpr table indexed by ChaveConfig, so a key's row is
 * found from its enum value without a search. A compile-time check ties the table to the enum:
 * each row's id must equal its position, with one row per key before Quantidade. definicao gives a
 * key's row, catalogoConfiguracoes exposes the whole table, and procuraConfig goes the other way,
 * from a store, section and key name back to a row. Defaults are kept as text, so one table serves
 * all five types, and the typed readers convert them on use.
 */
#include "config/CatalogoConfiguracoes.h"

#include <array>

namespace emissor {
namespace {

using A = ArmazemConfig;
using T = TipoConfig;
using C = ChaveConfig;
// Passed as a row's last field to mark it secret; rows that omit it take the struct's false. In
// this table it marks Kova_Email_Password, the two SAT codes, Veldar_SQLServer_Password,
// ChaveConexao and TokenLancamento. Rows in the table also follow the default rules of
// DefinicaoConfig: booleans as "1" or "0", Cfg_SAT_VersaoDadosEnt's real as "0,07", and nullptr
// where the reader must supply its own value.
constexpr bool S = true;  // a secret

// Keep the rows in the order of ChaveConfig (checked below).
constexpr DefinicaoConfig kCatalogo[] = {
    {C::Kova_Geral_Cnpj, A::Kovaini, "Geral", "Cnpj", T::Texto, ""},
    {C::Kova_Geral_InscEst, A::Kovaini, "Geral", "InscEst", T::Texto, ""},
    {C::Kova_Geral_RazaoSocial, A::Kovaini, "Geral", "RazaoSocial", T::Texto, ""},
    {C::Kova_Geral_NomeFantasia, A::Kovaini, "Geral", "NomeFantasia", T::Texto, ""},
    {C::Kova_Geral_Telefone, A::Kovaini, "Geral", "Telefone", T::Texto, ""},
    {C::Kova_Geral_Logradouro, A::Kovaini, "Geral", "Logradouro", T::Texto, ""},
    {C::Kova_Geral_Numero, A::Kovaini, "Geral", "Numero", T::Texto, ""},
    {C::Kova_Geral_Complemento, A::Kovaini, "Geral", "Complemento", T::Texto, ""},
    {C::Kova_Geral_Bairro, A::Kovaini, "Geral", "Bairro", T::Texto, ""},
    {C::Kova_Geral_Cidade, A::Kovaini, "Geral", "Cidade", T::Texto, ""},
    {C::Kova_Geral_CodCidade, A::Kovaini, "Geral", "CodCidade", T::Inteiro, "0"},
    {C::Kova_Geral_CEP, A::Kovaini, "Geral", "CEP", T::Texto, ""},
    {C::Kova_Geral_Estado, A::Kovaini, "Geral", "Estado", T::Texto,
     nullptr},  // written, never read
    // The settings screen writes "Email"; readers ask for "EMail": the same row.
    {C::Kova_Geral_Email, A::Kovaini, "Geral", "Email", T::Texto, ""},
    {C::Kova_Geral_AjustaLogo, A::Kovaini, "Geral", "AjustaLogo", T::Booleano, "0"},
    {C::Kova_VIzuvu_CSTPIS, A::Kovaini, "VIz.uvu", "CSTPIS", T::Texto, ""},
    {C::Kova_VIzuvu_CSTCOFINS, A::Kovaini, "VIz.uvu", "CSTCOFINS", T::Texto, ""},
    {C::Kova_Email_SMTPServer, A::Kovaini, "Email", "SMTPServer", T::Texto, ""},
    {C::Kova_Email_Password, A::Kovaini, "Email", "Password", T::Texto, "", S},
    {C::Kova_Email_LoginServer, A::Kovaini, "Email", "LoginServer", T::Texto, ""},
    {C::Kova_Email_PortaSMTP, A::Kovaini, "Email", "PortaSMTP", T::Inteiro, "0"},
    {C::Kova_Email_RequerSSL, A::Kovaini, "Email", "RequerSSL", T::Booleano, "1"},
    {C::Kova_Email_HomeAddr, A::Kovaini, "Email", "HomeAddr", T::Texto, ""},
    {C::Kova_Email_ReplyTo, A::Kovaini, "Email", "ReplyTo", T::Texto, ""},
    {C::Kova_PV_LeEtiBal, A::Kovaini, "PV", "LeEtiBal", T::Inteiro, "0"},
    {C::Kova_PV_EtiBalTamCod, A::Kovaini, "PV", "EtiBalTamCod", T::Inteiro, "6"},
    {C::Kova_PV_EtiBalDecPeso, A::Kovaini, "PV", "EtiBalDecPeso", T::Inteiro, "2"},
    {C::Kova_PV_ChkQuantidade, A::Kovaini, "PV", "ChkQuantidade", T::Booleano, "0"},
    {C::Kova_PV_NCEstNeg, A::Kovaini, "PV", "NCEstNeg", T::Booleano, "0"},
    {C::Kova_PV_SempreImprimirCV, A::Kovaini, "PV", "SempreImprimirCV", T::Booleano, "0"},
    {C::Kova_PV_NuncaVenderDevedor, A::Kovaini, "PV", "NuncaVenderDevedor", T::Booleano, "0"},
    {C::Kova_PV_PermitirValorZero, A::Kovaini, "PV", "PermitirValorZero", T::Booleano, "0"},
    // The login's default; the discount dialog passes 100 as its own.
    {C::Kova_PV_PercDesconto, A::Kovaini, "PV", "PercDesconto", T::Real, "0"},
    {C::Kova_Orcamento_ApPosVenda, A::Kovaini, "Orcamento", "ApPosVenda", T::Booleano, "0"},
    {C::Kova_Estoque_PedAutorizaNeg, A::Kovaini, "Estoque", "PedAutorizaNeg", T::Booleano, "0"},
    {C::Kova_Estoque_UsaValidade, A::Kovaini, "Estoque", "UsaValidade", T::Booleano, "0"},
    {C::Kova_ContasReceber_Prazo, A::Kovaini, "Contas a Receber", "Prazo", T::Inteiro, "0"},
    {C::Kova_ContasReceber_Parcela, A::Kovaini, "Contas a Receber", "Parcela", T::Inteiro, "0"},
    {C::Kova_ContasReceber_QuantMaxParcelas, A::Kovaini, "Contas a Receber", "QuantMaxParcelas",
     T::Inteiro, "0"},
    {C::Kova_ContasReceber_GeraNumDoc, A::Kovaini, "Contas a Receber", "GeraNumDoc", T::Booleano,
     "0"},
    // Kept as text: it is copied as it stands into each new receivable.
    {C::Kova_ContasReceber_Juros, A::Kovaini, "Contas a Receber", "Juros", T::Texto, "0"},
    {C::Kova_ContasReceber_LkBanco, A::Kovaini, "Contas a Receber", "LkBanco", T::Inteiro, "0"},
    {C::Kova_ContasReceber_ATCB, A::Kovaini, "Contas a Receber", "ATCB", T::Booleano, "0"},
    {C::Kova_Comprovante_Copias, A::Kovaini, "Comprovante", "Copias", T::Inteiro, "1"},
    {C::Kova_Comprovante_ImpMemo, A::Kovaini, "Comprovante", "ImpMemo", T::Booleano, "0"},
    {C::Kova_Comprovante_ImpSubTotal, A::Kovaini, "Comprovante", "ImpSubTotal", T::Booleano, "1"},
    {C::Kova_Comprovante_ImpValVend, A::Kovaini, "Comprovante", "ImpValVend", T::Booleano, "0"},
    {C::Kova_Comprovante_VlUnit3casas, A::Kovaini, "Comprovante", "VlUnit3casas", T::Booleano, "0"},
    {C::Kova_Comprovante_ImpUnidade, A::Kovaini, "Comprovante", "ImpUnidade", T::Booleano, "0"},
    {C::Kova_Comprovante_chkImpCod, A::Kovaini, "Comprovante", "chkImpCod", T::Booleano, "1"},
    {C::Kova_Comprovante_ImpMarcador, A::Kovaini, "Comprovante", "ImpMarcador", T::Booleano, "0"},
    {C::Kova_Comprovante_ImpressoraCompacta, A::Kovaini, "Comprovante", "ImpressoraCompacta",
     T::Booleano, "0"},
    {C::Kova_Comprovante_ImpDadosCli, A::Kovaini, "Comprovante", "ImpDadosCli", T::Booleano, "0"},
    {C::Kova_Comprovante_ImpEnd2Linhas, A::Kovaini, "Comprovante", "ImpEnd2Linhas", T::Booleano,
     "0"},
    {C::Kova_Comprovante_ImpFatura, A::Kovaini, "Comprovante", "ImpFatura", T::Booleano, "0"},
    {C::Kova_Comprovante_ImpTxtResp, A::Kovaini, "Comprovante", "ImpTxtResp", T::Booleano, "0"},
    {C::Kova_Comprovante_ImprimeTroco, A::Kovaini, "Comprovante", "ImprimeTroco", T::Booleano, "0"},
    {C::Kova_Comprovante_ImpPagMisto, A::Kovaini, "Comprovante", "ImpPagMisto", T::Booleano, "0"},
    {C::Kova_Comprovante_chkImpLogo, A::Kovaini, "Comprovante", "chkImpLogo", T::Booleano, "0"},
    {C::Kova_Comprovante_ChkCentro, A::Kovaini, "Comprovante", "ChkCentro", T::Booleano, "1"},
    {C::Kova_Comprovante_ChkCentroObs, A::Kovaini, "Comprovante", "ChkCentroObs", T::Booleano, "1"},
    {C::Kova_Comprovante_CabFonte, A::Kovaini, "Comprovante", "CabFonte", T::Texto,
     "Times New Roman"},
    {C::Kova_Comprovante_CabTamFonte, A::Kovaini, "Comprovante", "CabTamFonte", T::Inteiro, "10"},
    {C::Kova_Comprovante_CabBold, A::Kovaini, "Comprovante", "CabBold", T::Booleano, "0"},
    {C::Kova_Comprovante_CabItalico, A::Kovaini, "Comprovante", "CabItalico", T::Booleano, "0"},
    {C::Kova_Comprovante_ObsFonte, A::Kovaini, "Comprovante", "ObsFonte", T::Texto,
     "Times New Roman"},
    {C::Kova_Comprovante_ObsTamFonte, A::Kovaini, "Comprovante", "ObsTamFonte", T::Inteiro, "10"},
    {C::Kova_Comprovante_ObsBold, A::Kovaini, "Comprovante", "ObsBold", T::Booleano, "0"},
    {C::Kova_Comprovante_ObsItalico, A::Kovaini, "Comprovante", "ObsItalico", T::Booleano, "0"},
    {C::Kova_Comprovante_TxtFonte, A::Kovaini, "Comprovante", "TxtFonte", T::Texto,
     "Times New Roman"},
    {C::Kova_Comprovante_TxtTamFonte, A::Kovaini, "Comprovante", "TxtTamFonte", T::Inteiro, "10"},
    {C::Kova_Comprovante_TxtBold, A::Kovaini, "Comprovante", "TxtBold", T::Booleano, "0"},
    {C::Kova_Comprovante_TxtItalico, A::Kovaini, "Comprovante", "TxtItalico", T::Booleano, "0"},
    {C::Kova_Impressao_AjustaLogotipo, A::Kovaini, "Impressao", "AjustaLogotipo", T::Booleano, "1"},
    // TabConfig2 has no sections; the two last rows are only created empty.
    {C::TC2_CFe_CRT, A::TabConfig2, "", "CFe.CRT", T::Texto, ""},
    {C::TC2_CFe_FormaEmissao, A::TabConfig2, "", "CFe.FormaEmissao", T::Texto, ""},
    {C::TC2_CFe_Logotipo, A::TabConfig2, "", "CFe.Logotipo", T::Texto, ""},
    {C::Pref_Extrato_Metodo, A::Preferencias, "Extrato", "Metodo", T::Inteiro, "0"},
    {C::Pref_Extrato_ModeloImpressao, A::Preferencias, "Extrato", "ModeloImpressao", T::Inteiro,
     "0"},
    {C::Pref_Extrato_SelecionaImpressora, A::Preferencias, "Extrato", "SelecionaImpressora",
     T::Booleano, "1"},
    {C::Pref_Extrato_Largura, A::Preferencias, "Extrato", "Largura", T::Inteiro, "260"},
    {C::Pref_Extrato_MargemEsquerda, A::Preferencias, "Extrato", "MargemEsquerda", T::Inteiro, "0"},
    {C::Pref_Extrato_MargemDireita, A::Preferencias, "Extrato", "MargemDireita", T::Inteiro, "0"},
    {C::Pref_Extrato_Topo, A::Preferencias, "Extrato", "Topo", T::Inteiro, "4"},
    {C::Pref_Extrato_Fundo, A::Preferencias, "Extrato", "Fundo", T::Inteiro, "4"},
    // Added: the extract as a PDF in the data root instead of on a printer.
    {C::Pref_Extrato_GravarPDF, A::Preferencias, "Extrato", "GravarPDF", T::Booleano, "0"},
    {C::Pref_Venda_LancarNoCaixa, A::Preferencias, "Venda", "LancarNoCaixa", T::Booleano, "0"},
    {C::Pref_Venda_Cx2, A::Preferencias, "Venda", "Cx2", T::Texto, "0"},
    {C::Pref_Venda_Cx3, A::Preferencias, "Venda", "Cx3", T::Texto, "0"},
    {C::Pref_Venda_AceitaCheque, A::Preferencias, "Venda", "AceitaCheque", T::Booleano, "0"},
    {C::Pref_Venda_PagamentoMisto, A::Preferencias, "Venda", "PagamentoMisto", T::Booleano, "0"},
    {C::Pref_Venda_SomenteCartaoDinheiro, A::Preferencias, "Venda", "SomenteCartaoDinheiro",
     T::Booleano, "0"},
    {C::Pref_Venda_AtribuiVendedor, A::Preferencias, "Venda", "AtribuiVendedor", T::Booleano, "0"},
    {C::Pref_Venda_PedirNumOrca, A::Preferencias, "Venda", "PedirNumOrca", T::Booleano, "0"},
    // The back-office program the sale offers when the store has no active product.
    {C::Pref_Venda_ProgramaRetaguarda, A::Preferencias, "Venda", "ProgramaRetaguarda", T::Texto,
     "c:\\veldar\\kova\\kova.exe"},
    {C::Pref_Login_Usuario, A::Preferencias, "Login", "Usuario", T::Texto, ""},
    {C::Pref_Email_EnviarXML, A::Preferencias, "Email", "EnviarXML", T::Texto, ""},
    // Added on this platform: a CA file trusted besides the system's (a store's own mail
    // server), and the server's certificate check, which only the store may turn off.
    {C::Pref_Email_ArquivoCA, A::Preferencias, "Email", "ArquivoCA", T::Texto, ""},
    {C::Pref_Email_VerificaCertificado, A::Preferencias, "Email", "VerificaCertificado",
     T::Booleano, "1"},
    // The time servers' defaults are the clock check's own.
    {C::Cfg_Geral_ServidorDH1, A::Config, "Geral", "ServidorDH1", T::Texto, nullptr},
    {C::Cfg_Geral_ServidorDH2, A::Config, "Geral", "ServidorDH2", T::Texto, nullptr},
    {C::Cfg_Emissao_CFOP, A::Config, "Emissao", "CFOP", T::Texto, "5.102"},
    {C::Cfg_Emissao_PedirCPF, A::Config, "Emissao", "PedirCPF", T::Booleano, "0"},
    {C::Cfg_SAT_CodAtivacao, A::Config, "SAT", "CodAtivacao", T::Texto, "", S},
    {C::Cfg_SAT_CodVinc, A::Config, "SAT", "CodVinc", T::Texto, "", S},
    // Maker and library: detected from the installed makers' software at load.
    {C::Cfg_SAT_Fabricante, A::Config, "SAT", "Fabricante", T::Inteiro, nullptr},
    {C::Cfg_SAT_DLL, A::Config, "SAT", "DLL", T::Texto, nullptr},
    {C::Cfg_SAT_VersaoDadosEnt, A::Config, "SAT", "VersaoDadosEnt", T::Real, "0,07"},
    {C::Cfg_SAT_UltVerifLayout, A::Config, "SAT", "UltVerifLayout", T::Data, nullptr},
    {C::Cfg_SAT_PagCod, A::Config, "SAT", "PagCod", T::Inteiro, "65001"},
    {C::Cfg_TEF_Integrador, A::Config, "TEF", "Integrador", T::Inteiro, "0"},
    {C::Cfg_TEF_PontoCaptura, A::Config, "TEF", "PontoCaptura", T::Texto, ""},
    {C::Cfg_TEF_ComprovanteTamFonte, A::Config, "TEF", "ComprovanteTamFonte", T::Inteiro, "8"},
    {C::Veldar_SQLServer_Servidor, A::Veldar, "SQL Server", "Servidor", T::Texto, ""},
    {C::Veldar_SQLServer_Banco, A::Veldar, "SQL Server", "Banco", T::Texto, ""},
    {C::Veldar_SQLServer_Login, A::Veldar, "SQL Server", "Login", T::Texto, ""},
    {C::Veldar_SQLServer_Password, A::Veldar, "SQL Server", "Password", T::Texto, "", S},
    {C::Veldar_SQLServer_OSAuthent, A::Veldar, "SQL Server", "OSAuthent", T::Booleano, "0"},
    {C::Veldar_SQLServer_dcc, A::Veldar, "SQL Server", "dcc", T::Booleano, "0"},
    {C::Veldar_SQLServer_VariosBancos, A::Veldar, "SQL Server", "VariosBancos", T::Booleano, "0"},
    {C::Veldar_SQLServer_Nuvem, A::Veldar, "SQL Server", "Nuvem", T::Booleano, "0"},
    // Added on this platform: the engine (empty: SQL Server) and the connection's built-in
    // values, whose defaults live with the connection code.
    {C::Veldar_SQLServer_Motor, A::Veldar, "SQL Server", "Motor", T::Texto, ""},
    {C::Veldar_SQLServer_DriverODBC, A::Veldar, "SQL Server", "DriverODBC", T::Texto, ""},
    {C::Veldar_SQLServer_HostNuvem, A::Veldar, "SQL Server", "HostNuvem", T::Texto, nullptr},
    {C::Veldar_SQLServer_IPNuvem, A::Veldar, "SQL Server", "IPNuvem", T::Texto, nullptr},
    {C::Veldar_Seguranca_ChaveConexao, A::Veldar, "Seguranca", "ChaveConexao", T::Texto, nullptr,
     S},
    {C::Veldar_Seguranca_TokenLancamento, A::Veldar, "Seguranca", "TokenLancamento", T::Texto,
     nullptr, S},
    {C::Veldar_VIzuvu_UltimaVerificacaoTabelas, A::Veldar, "VIz.uvu", "UltimaVerificacaoTabelas",
     T::Data, nullptr},
    {C::Veldar_Comprovante_PedeConfirmacaoEntreVias, A::Veldar, "Comprovante",
     "PedeConfirmacaoEntreVias", T::Booleano, "0"},
    {C::Veldar_Venda_TipoDesconto, A::Veldar, "Venda", "TipoDesconto", T::Inteiro, "0"},
    {C::Veldar_VendaBalcao_FonteProdsTamanho, A::Veldar, "VendaBalcao", "FonteProdsTamanho",
     T::Inteiro, "14"},
    {C::Veldar_VendaBalcao_PedirValidade, A::Veldar, "VendaBalcao", "PedirValidade", T::Booleano,
     "1"},
    {C::Veldar_VendaBalcao_FocarValorUnitario, A::Veldar, "VendaBalcao", "FocarValorUnitario",
     T::Booleano, "0"},
    {C::Veldar_VendaBalcao_ExibeLogotipo, A::Veldar, "VendaBalcao", "ExibeLogotipo", T::Booleano,
     "0"},
    {C::Veldar_Troca_OpcaoPadrao, A::Veldar, "Troca", "OpcaoPadrao", T::Inteiro, "-1"},
    {C::Veldar_PesquisaProduto_TodoCampo, A::Veldar, "PesquisaProduto", "TodoCampo", T::Booleano,
     "1"},
    {C::Veldar_Balanca_Modelo, A::Veldar, "Balanca", "Modelo", T::Inteiro, "0"},
    {C::Veldar_Balanca_SempreAtiva, A::Veldar, "Balanca", "SempreAtiva", T::Booleano, "0"},
    {C::Veldar_Balanca_PortaSerial, A::Veldar, "Balanca", "PortaSerial", T::Texto, "COM1"},
    {C::Veldar_Balanca_Velocidade, A::Veldar, "Balanca", "Velocidade", T::Inteiro, "2400"},
    {C::Veldar_Balanca_SerialStop, A::Veldar, "Balanca", "SerialStop", T::Texto, "1"},
    {C::Veldar_Balanca_DeviceType, A::Veldar, "Balanca", "DeviceType", T::Texto, ""},
    {C::Veldar_Balanca_Timeout, A::Veldar, "Balanca", "Timeout", T::Inteiro, "2000"},
    {C::Veldar_Balanca_GerarLOG, A::Veldar, "Balanca", "GerarLOG", T::Booleano, "0"},
};

// Evaluated at compile time. First, the table's length must equal Quantidade, so a key added to
// the enum without a row, or a row added without a key, fails. Then every row i must carry the key
// whose value is i. For example, Kova_Geral_Cnpj is first in both, so row 0's id casts to 0;
// swapping two rows makes the first mismatched index return false.
constexpr bool emOrdem() {
    // Quantidade counts the real keys because it follows the last one, and enum values start at 0
    // and rise by one.
    if (std::size(kCatalogo) != static_cast<size_t>(ChaveConfig::Quantidade)) return false;
    // The cast gives each key's position because ChaveConfig gives no key an explicit value.
    for (size_t i = 0; i < std::size(kCatalogo); ++i)
        if (static_cast<size_t>(kCatalogo[i].id) != i) return false;
    // Reached only when every position matched.
    return true;
}
// A table out of step with the enum stops the build here instead of handing definicao the wrong
// row at run time. For example, inserting a key after Kova_Geral_Cnpj with no row fails the size
// check. Adding its row at the table's end instead passes the size check but fails at index 1.
static_assert(emOrdem(), "kCatalogo must hold one row per ChaveConfig, in the enum's order");

}  // namespace

// Constant-time lookup: the key's enum value is its row index, which the static_assert guarantees.
// chave must be a real key, since Quantidade has no row.
const DefinicaoConfig& definicao(ChaveConfig chave) {
    return kCatalogo[static_cast<size_t>(chave)];
}

// The span views the static table itself, so it stays valid for the whole run and lists rows in
// enum order; callers can walk every row and read its store, type, default or segredo.
std::span<const DefinicaoConfig> catalogoConfiguracoes() { return kCatalogo; }

// Linear scan for the row named by a store, section and key, comparing names without regard to
// case. It returns the first match in table order, or nullptr when none matches. For example,
// (Veldar, "sql server", "PASSWORD") finds Veldar_SQLServer_Password, and both "Email" and "EMail"
// under Kovaini/"Geral" find Kova_Geral_Email. TabConfig2 rows carry an empty section, so secao
// must be empty to reach them.
const DefinicaoConfig* procuraConfig(ArmazemConfig armazem, const QString& secao,
                                     const QString& chave) {
    // The store must match exactly. Section "Geral" exists in both TABKOVAINI and CFe.Config.ini,
    // and "Email" names a TABKOVAINI section and a CFe.Preferencias.ini section, so only the store
    // tells those rows apart. The catalogue's section and key texts are plain ASCII, so reading
    // them as Latin-1 gives the same characters the caller compares against.
    for (const DefinicaoConfig& d : kCatalogo)
        if (d.armazem == armazem &&
            secao.compare(QLatin1String(d.secao), Qt::CaseInsensitive) == 0 &&
            chave.compare(QLatin1String(d.chave), Qt::CaseInsensitive) == 0)
            return &d;
    // A name from a store that has no row in the catalogue, such as a key written by other
    // software, ends here.
    return nullptr;
}

}  // namespace emissor
