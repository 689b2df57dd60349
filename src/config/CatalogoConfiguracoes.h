#pragma once
// The one list of every setting the program reads or writes: store, section, key, type and
// default. Names read Store_Section_Key.
#include <QString>
#include <span>

namespace emissor {

enum class ArmazemConfig {
    Kovaini,       // table TABKOVAINI: the whole store
    TabConfig2,    // table TabConfig2 (Key/Value): the whole store
    Veldar,        // veldar.ini, shared with the back-office software
    Preferencias,  // VIz.uvu/CFe.Preferencias.ini
    Config,        // VIz.uvu/CFe.Config.ini (holds the SAT secrets)
};

enum class TipoConfig { Texto, Inteiro, Booleano, Real, Data };

enum class ChaveConfig {
    // TABKOVAINI, Geral: the emitter
    Kova_Geral_Cnpj,
    Kova_Geral_InscEst,
    Kova_Geral_RazaoSocial,
    Kova_Geral_NomeFantasia,
    Kova_Geral_Telefone,
    Kova_Geral_Logradouro,
    Kova_Geral_Numero,
    Kova_Geral_Complemento,
    Kova_Geral_Bairro,
    Kova_Geral_Cidade,
    Kova_Geral_CodCidade,
    Kova_Geral_CEP,
    Kova_Geral_Estado,
    Kova_Geral_Email,
    Kova_Geral_AjustaLogo,
    // TABKOVAINI, VIz.uvu
    Kova_VIzuvu_CSTPIS,
    Kova_VIzuvu_CSTCOFINS,
    // TABKOVAINI, Email: outgoing mail
    Kova_Email_SMTPServer,
    Kova_Email_Password,
    Kova_Email_LoginServer,
    Kova_Email_PortaSMTP,
    Kova_Email_RequerSSL,
    Kova_Email_HomeAddr,
    Kova_Email_ReplyTo,
    // TABKOVAINI, PV / Orcamento / Estoque: sale rules
    Kova_PV_LeEtiBal,
    Kova_PV_EtiBalTamCod,
    Kova_PV_EtiBalDecPeso,
    Kova_PV_ChkQuantidade,
    Kova_PV_NCEstNeg,
    Kova_PV_SempreImprimirCV,
    Kova_PV_NuncaVenderDevedor,
    Kova_PV_PermitirValorZero,
    Kova_PV_PercDesconto,
    Kova_Orcamento_ApPosVenda,
    Kova_Estoque_PedAutorizaNeg,
    Kova_Estoque_UsaValidade,
    // TABKOVAINI, Contas a Receber
    Kova_ContasReceber_Prazo,
    Kova_ContasReceber_Parcela,
    Kova_ContasReceber_QuantMaxParcelas,
    Kova_ContasReceber_GeraNumDoc,
    Kova_ContasReceber_Juros,
    Kova_ContasReceber_LkBanco,
    Kova_ContasReceber_ATCB,
    // TABKOVAINI, Comprovante / Impressao: the sale receipt
    Kova_Comprovante_Copias,
    Kova_Comprovante_ImpMemo,
    Kova_Comprovante_ImpSubTotal,
    Kova_Comprovante_ImpValVend,
    Kova_Comprovante_VlUnit3casas,
    Kova_Comprovante_ImpUnidade,
    Kova_Comprovante_chkImpCod,
    Kova_Comprovante_ImpMarcador,
    Kova_Comprovante_ImpressoraCompacta,
    Kova_Comprovante_ImpDadosCli,
    Kova_Comprovante_ImpEnd2Linhas,
    Kova_Comprovante_ImpFatura,
    Kova_Comprovante_ImpTxtResp,
    Kova_Comprovante_ImprimeTroco,
    Kova_Comprovante_ImpPagMisto,
    Kova_Comprovante_chkImpLogo,
    Kova_Comprovante_ChkCentro,
    Kova_Comprovante_ChkCentroObs,
    Kova_Comprovante_CabFonte,
    Kova_Comprovante_CabTamFonte,
    Kova_Comprovante_CabBold,
    Kova_Comprovante_CabItalico,
    Kova_Comprovante_ObsFonte,
    Kova_Comprovante_ObsTamFonte,
    Kova_Comprovante_ObsBold,
    Kova_Comprovante_ObsItalico,
    Kova_Comprovante_TxtFonte,
    Kova_Comprovante_TxtTamFonte,
    Kova_Comprovante_TxtBold,
    Kova_Comprovante_TxtItalico,
    Kova_Impressao_AjustaLogotipo,
    // TabConfig2
    TC2_CFe_CRT,
    TC2_CFe_FormaEmissao,
    TC2_CFe_Logotipo,
    // CFe.Preferencias.ini
    Pref_Extrato_Metodo,
    Pref_Extrato_ModeloImpressao,
    Pref_Extrato_SelecionaImpressora,
    Pref_Extrato_Largura,
    Pref_Extrato_MargemEsquerda,
    Pref_Extrato_MargemDireita,
    Pref_Extrato_Topo,
    Pref_Extrato_Fundo,
    Pref_Extrato_GravarPDF,
    Pref_Venda_LancarNoCaixa,
    Pref_Venda_Cx2,
    Pref_Venda_Cx3,
    Pref_Venda_AceitaCheque,
    Pref_Venda_PagamentoMisto,
    Pref_Venda_SomenteCartaoDinheiro,
    Pref_Venda_AtribuiVendedor,
    Pref_Venda_PedirNumOrca,
    Pref_Venda_ProgramaRetaguarda,
    Pref_Login_Usuario,
    Pref_Email_EnviarXML,
    Pref_Email_ArquivoCA,
    Pref_Email_VerificaCertificado,
    // CFe.Config.ini
    Cfg_Geral_ServidorDH1,
    Cfg_Geral_ServidorDH2,
    Cfg_Emissao_CFOP,
    Cfg_Emissao_PedirCPF,
    Cfg_SAT_CodAtivacao,
    Cfg_SAT_CodVinc,
    Cfg_SAT_Fabricante,
    Cfg_SAT_DLL,
    Cfg_SAT_VersaoDadosEnt,
    Cfg_SAT_UltVerifLayout,
    Cfg_SAT_PagCod,
    Cfg_TEF_Integrador,
    Cfg_TEF_PontoCaptura,
    Cfg_TEF_ComprovanteTamFonte,
    // veldar.ini
    Veldar_SQLServer_Servidor,
    Veldar_SQLServer_Banco,
    Veldar_SQLServer_Login,
    Veldar_SQLServer_Password,
    Veldar_SQLServer_OSAuthent,
    Veldar_SQLServer_dcc,
    Veldar_SQLServer_VariosBancos,
    Veldar_SQLServer_Nuvem,
    Veldar_SQLServer_Motor,
    Veldar_SQLServer_DriverODBC,
    Veldar_SQLServer_HostNuvem,
    Veldar_SQLServer_IPNuvem,
    Veldar_Seguranca_ChaveConexao,
    Veldar_Seguranca_TokenLancamento,
    Veldar_VIzuvu_UltimaVerificacaoTabelas,
    Veldar_Comprovante_PedeConfirmacaoEntreVias,
    Veldar_Venda_TipoDesconto,
    Veldar_VendaBalcao_FonteProdsTamanho,
    Veldar_VendaBalcao_PedirValidade,
    Veldar_VendaBalcao_FocarValorUnitario,
    Veldar_VendaBalcao_ExibeLogotipo,
    Veldar_Troca_OpcaoPadrao,
    Veldar_PesquisaProduto_TodoCampo,
    Veldar_Balanca_Modelo,
    Veldar_Balanca_SempreAtiva,
    Veldar_Balanca_PortaSerial,
    Veldar_Balanca_Velocidade,
    Veldar_Balanca_SerialStop,
    Veldar_Balanca_DeviceType,
    Veldar_Balanca_Timeout,
    Veldar_Balanca_GerarLOG,

    Quantidade
};

struct DefinicaoConfig {
    ChaveConfig id;
    ArmazemConfig armazem;
    const char* secao;
    const char* chave;
    TipoConfig tipo;
    // As text in the program's neutral form: booleans "1"/"0", reals with a comma, dates
    // dd/MM/yyyy. nullptr: no fixed default (detected at load, another rule's value, or none);
    // the reader then passes its own.
    const char* padrao;
    // Secrets are never written to the log.
    bool segredo = false;
};

const DefinicaoConfig& definicao(ChaveConfig chave);
std::span<const DefinicaoConfig> catalogoConfiguracoes();

// The row of a store/section/key (sections and keys without regard to case), or nullptr.
const DefinicaoConfig* procuraConfig(ArmazemConfig armazem, const QString& secao,
                                     const QString& chave);

}  // namespace emissor
