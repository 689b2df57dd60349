// Payment-library simulator: the entry points a checkout resolves by name, with C linkage.
//
// Every function answers a 16-bit signed code (0 = done). Texts are zero-terminated. Calls run
// one at a time: an in-process mutex plus an exclusive lock file in the state folder.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__GNUC__)
// Keeps the entry points exported even when the library is built with hidden visibility by
// default; other compilers get no attribute.
#define TEFSIM_EXPORTA __attribute__((visibility("default")))
#else
#define TEFSIM_EXPORTA
#endif

// One data request of PW_iExecTransac: 12500 bytes, fixed offsets (checked below).
struct PW_GetData {
    // The fields use no packing: natural alignment alone gives the asserted offsets. For example,
    // bTamanhoMaximo sits at 12011, so ulValorMinimo aligns to 12012.
    std::uint16_t wIdentificador;
    std::uint8_t bTipoDeDado;
    char szPrompt[84];
    std::uint8_t bNumOpcoesMenu;
    // 40 menu entries: each text holds up to 40 characters plus its terminator, and each value up
    // to 255 plus its terminator. 88 + 40 × 41 puts the values at 1728, and 1728 + 40 × 256 puts
    // the mask at 11968.
    char vszTextoMenu[40][41];
    char vszValorMenu[40][256];
    char szMascaraDeCaptura[41];
    std::uint8_t bTiposEntradaPermitidos;
    std::uint8_t bTamanhoMinimo;
    std::uint8_t bTamanhoMaximo;
    std::uint32_t ulValorMinimo;
    std::uint32_t ulValorMaximo;
    std::uint8_t bOcultarDadosDigitados;
    std::uint8_t bValidacaoDado;
    std::uint8_t bAceitaNulo;
    char szValorInicial[41];
    std::uint8_t bTeclasDeAtalho;
    char szMsgValidacao[84];
    char szMsgConfirmacao[84];
    char szMsgDadoMaior[84];
    char szMsgDadoMenor[84];
    std::uint8_t bCapturarDataVencCartao;
    // Explicit padding from 12402 that brings ulTipoEntradaCartao to the 4-byte boundary at 12404.
    std::uint8_t alinhamento1[2];
    std::uint32_t ulTipoEntradaCartao;
    std::uint8_t bItemInicial;
    std::uint8_t bNumeroCapturas;
    char szMsgPrevia[84];
    std::uint8_t bTipoEntradaCodigoBarras;
    std::uint8_t bOmiteMsgAlerta;
    std::uint8_t bIniciaPelaEsquerda;
    std::uint8_t bNotificarCancelamento;
    std::uint8_t bAlinhaPelaDireita;
    // The last byte, at 12499, brings the size to 12500.
    std::uint8_t alinhamento2;
};

// The checkout reads these records by fixed offsets, so any change to a field's size or order must
// fail the build here rather than shift data at run time.
static_assert(sizeof(PW_GetData) == 12500);
static_assert(offsetof(PW_GetData, bTipoDeDado) == 2);
static_assert(offsetof(PW_GetData, szPrompt) == 3);
static_assert(offsetof(PW_GetData, bNumOpcoesMenu) == 87);
static_assert(offsetof(PW_GetData, vszTextoMenu) == 88);
static_assert(offsetof(PW_GetData, vszValorMenu) == 1728);
static_assert(offsetof(PW_GetData, szMascaraDeCaptura) == 11968);
static_assert(offsetof(PW_GetData, bTiposEntradaPermitidos) == 12009);
static_assert(offsetof(PW_GetData, ulValorMinimo) == 12012);
static_assert(offsetof(PW_GetData, ulValorMaximo) == 12016);
static_assert(offsetof(PW_GetData, bOcultarDadosDigitados) == 12020);
static_assert(offsetof(PW_GetData, szValorInicial) == 12023);
static_assert(offsetof(PW_GetData, bTeclasDeAtalho) == 12064);
static_assert(offsetof(PW_GetData, szMsgValidacao) == 12065);
static_assert(offsetof(PW_GetData, szMsgConfirmacao) == 12149);
static_assert(offsetof(PW_GetData, szMsgDadoMaior) == 12233);
static_assert(offsetof(PW_GetData, szMsgDadoMenor) == 12317);
static_assert(offsetof(PW_GetData, bCapturarDataVencCartao) == 12401);
static_assert(offsetof(PW_GetData, ulTipoEntradaCartao) == 12404);
static_assert(offsetof(PW_GetData, bItemInicial) == 12408);
static_assert(offsetof(PW_GetData, bNumeroCapturas) == 12409);
static_assert(offsetof(PW_GetData, szMsgPrevia) == 12410);
static_assert(offsetof(PW_GetData, bTipoEntradaCodigoBarras) == 12494);
static_assert(offsetof(PW_GetData, bAlinhaPelaDireita) == 12498);

#ifdef __cplusplus
extern "C" {
#endif

TEFSIM_EXPORTA std::int16_t PW_iInit(const char* pszWorkingDir);
TEFSIM_EXPORTA std::int16_t PW_End(const char* pszWorkingDir);
TEFSIM_EXPORTA std::int16_t PW_iNewTransac(std::uint8_t bOper);
TEFSIM_EXPORTA std::int16_t PW_iAddParam(std::uint16_t wParam, const char* pszValue);
// The number of request records is passed back through piNumParam.
TEFSIM_EXPORTA std::int16_t PW_iExecTransac(PW_GetData vstParam[], std::int16_t* piNumParam);
TEFSIM_EXPORTA std::int16_t PW_iGetResult(std::uint16_t iInfo, char* pszData,
                                          std::uint32_t ulDataSize);
TEFSIM_EXPORTA std::int16_t PW_iConfirmation(std::uint32_t ulStatus, const char* pszReqNum,
                                             const char* pszLocRef, const char* pszExtRef,
                                             const char* pszVirtMerch, const char* pszAuthSyst);
TEFSIM_EXPORTA std::int16_t PW_iIdleProc(void);
TEFSIM_EXPORTA std::int16_t PW_iGetOperations(std::uint8_t bOperType, void* vstOperations,
                                              std::int16_t* piNumOperations);
// Polled after a PW_iPP* step starts. Each call answers one display text, and the call that
// answers 0 has completed the step.
TEFSIM_EXPORTA std::int16_t PW_iPPEventLoop(char* pszDisplay, std::uint32_t ulDisplaySize);
TEFSIM_EXPORTA std::int16_t PW_iPPAbort(void);
// The index names the request record handed by PW_iExecTransac; only 0 is accepted.
TEFSIM_EXPORTA std::int16_t PW_iPPGetCard(std::uint16_t uiIndex);
TEFSIM_EXPORTA std::int16_t PW_iPPGetPIN(std::uint16_t uiIndex);
TEFSIM_EXPORTA std::int16_t PW_iPPGetData(std::uint16_t uiIndex);
TEFSIM_EXPORTA std::int16_t PW_iPPGoOnChip(std::uint16_t uiIndex);
TEFSIM_EXPORTA std::int16_t PW_iPPFinishChip(std::uint16_t uiIndex);
TEFSIM_EXPORTA std::int16_t PW_iPPConfirmData(std::uint16_t uiIndex);
TEFSIM_EXPORTA std::int16_t PW_iPPRemoveCard(void);
TEFSIM_EXPORTA std::int16_t PW_iPPDisplay(const char* pszMsg);
TEFSIM_EXPORTA std::int16_t PW_iPPWaitEvent(std::uint32_t* pulEvent);
TEFSIM_EXPORTA std::int16_t PW_iPPGenericCMD(std::uint16_t uiIndex);
TEFSIM_EXPORTA std::int16_t PW_iTransactionInquiry(const char* pszXmlRequest, char* pszXmlResponse,
                                                   std::uint32_t ulXmlResponseSize);
TEFSIM_EXPORTA std::int16_t PW_iPPGetUserData(std::uint16_t uiMessageId, std::uint8_t bMinLen,
                                              std::uint8_t bMaxLen, std::int16_t iToutSec,
                                              char* pszData);

#ifdef __cplusplus
}
#endif
