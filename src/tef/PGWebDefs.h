/*
 * Declares the payment library's numbers for operations, confirmation statuses, result codes,
 * information identifiers and data types, plus the packed record through which the library hands
 * back data requests. The enumerations have fixed widths so they pass to its C functions as they
 * stand. The static_asserts pin the record's size and field offsets, so a change to its layout
 * fails to compile. kRegistrosGetData is how many request records TPGTEF offers per ExecTransac
 * call.
 */
#pragma once
// The payment library's identifiers, codes and data-request record, as its C interface
// defines them (the numbers are the library's; the names are the ones it documents).
#include <cstddef>
#include <cstdint>

namespace emissor::pgweb {

// PW_iNewTransac operations.
enum Operacao : uint8_t {
    PWOPER_INSTALL = 1,
    PWOPER_REPRINT = 16,
    PWOPER_SALE = 33,
    PWOPER_SALEVOID = 34,
};

// PW_iConfirmation statuses.
enum StatusConfirmacao : uint32_t {
    // PWCNF_CNF_AUTO confirms and PWCNF_REV_MANU_AUT undoes; ConfirmaTransacao and
    // CancelaTransacao pass them respectively.
    PWCNF_CNF_AUTO = 289,
    PWCNF_REV_MANU_AUT = 12849,
};

// Result codes answered by every function.
enum Retorno : int16_t {
    // PWRET_OK is the only success code here; every other code listed is negative.
    PWRET_OK = 0,
    PWRET_FROMHOSTPENDTRN = -2599,
    PWRET_FROMHOST = -2596,
    PWRET_TLVERR = -2595,
    PWRET_PINPADERR = -2580,
    PWRET_INVPARAM = -2499,
    PWRET_NOTINST = -2498,
    PWRET_MOREDATA = -2497,
    PWRET_DISPLAY = -2495,
    PWRET_NOTHING = -2493,
    PWRET_TIMEOUT = -2490,
    PWRET_DLLNOTINIT = -2487,
    PWRET_NOMANDATORY = -2483,
};

// Information identifiers (PW_iAddParam, PW_iGetResult, data requests).
enum Info : uint16_t {
    PWINFO_POSID = 17,
    PWINFO_AUTNAME = 21,
    PWINFO_AUTVER = 22,
    PWINFO_AUTDEV = 23,
    PWINFO_DESTTCPIP = 27,
    PWINFO_MERCHCNPJCPF = 28,
    PWINFO_AUTCAP = 36,
    PWINFO_TOTAMNT = 37,
    PWINFO_CURRENCY = 38,
    PWINFO_CURREXP = 39,
    PWINFO_CARDTYPE = 41,
    PWINFO_PRODUTO_45 = 45,
    PWINFO_REQNUM = 50,
    PWINFO_AUTHSYST = 53,
    PWINFO_VIRTMERCH = 54,
    PWINFO_FINTYPE = 59,
    PWINFO_INSTALLMENTS = 60,
    PWINFO_PRODUCTID = 62,
    PWINFO_RESULTMSG = 66,
    PWINFO_CNFREQ = 67,
    PWINFO_AUTLOCREF = 68,
    PWINFO_AUTEXTREF = 69,
    PWINFO_AUTRESPCODE = 71,
    PWINFO_BOARDINGTAX = 77,
    PWINFO_TIPAMOUNT = 78,
    PWINFO_RCPTMERCH = 83,
    PWINFO_RCPTCHOLDER = 84,
    PWINFO_TRNORIGDATE = 87,
    PWINFO_TRNORIGNSU = 88,
    PWINFO_TRNORIGAMNT = 96,
    PWINFO_TRNORIGAUTH = 98,
    PWINFO_TRNORIGREQNUM = 114,
    PWINFO_CNCDSPMSG = 116,
    PWINFO_NSU_120 = 120,
    PWINFO_CARDEXPDATE = 194,
    PWINFO_CARDNAMESTD = 196,
    PWINFO_CARDPARCPAN = 200,
    PWINFO_SENHATECNICA_246 = 246,
    PWINFO_PAYMNTTYPE = 7969,
    PWINFO_QRCODEPIX_8055 = 8055,
    PWINFO_USINGPINPAD = 32513,
    PWINFO_PPCOMMPORT = 32514,
    // The PND identifiers read the references of a transaction left pending, as
    // GetParamPendenteConfirma does.
    PWINFO_PNDAUTHSYST = 32517,
    PWINFO_PNDVIRTMERCH = 32518,
    PWINFO_PNDREQNUM = 32519,
    PWINFO_PNDAUTLOCREF = 32520,
    PWINFO_PNDAUTEXTREF = 32521,
    PWINFO_PIX_32592 = 32592,
};

// Data types of a request (bTipoDeDado).
enum TipoDado : uint8_t {
    PWDAT_MENU = 1,
    PWDAT_TYPED = 2,
    PWDAT_CARDINF = 3,
    PWDAT_PPENTRY = 5,
    PWDAT_PPENCPIN = 6,
    PWDAT_CARDOFF = 9,
    PWDAT_CARDONL = 10,
    PWDAT_PPCONF = 11,
    PWDAT_PPREMCRD = 13,
    PWDAT_TECHPASS = 17,
    PWDAT_VAZIO_20 = 20,
};

// One data request, byte for byte as the library fills it.
#pragma pack(push, 1)
struct TPW_GetData {
    // wIdentificador is the information the request asks for, and bTipoDeDado its data type.
    uint16_t wIdentificador;
    uint8_t bTipoDeDado;
    char szPrompt[84];
    uint8_t bNumOpcoesMenu;
    // Up to 40 menu entries of 40 characters plus terminator, at offset 88; their values take 256
    // bytes each, ending at 11968.
    char vszTextoMenu[40][41];
    char vszValorMenu[40][256];
    char szMascaraDeCaptura[41];
    uint8_t bTiposEntradaPermitidos;
    uint8_t bTamanhoMinimo;
    uint8_t bTamanhoMaximo;
    uint32_t ulValorMinimo;
    uint32_t ulValorMaximo;
    uint8_t bOcultarDadosDigitados;
    uint8_t bValidacaoDado;
    uint8_t bAceitaNulo;
    char szValorInicial[41];
    uint8_t bTeclasDeAtalho;
    char szMsgValidacao[84];
    char szMsgConfirmacao[84];
    char szMsgDadoMaior[84];
    char szMsgDadoMenor[84];
    uint8_t bCapturarDataVencCartao;
    // Two explicit padding bytes after bCapturarDataVencCartao at 12401 put ulTipoEntradaCartao at
    // 12404, as the assert requires.
    uint8_t alinhamento1[2];
    uint32_t ulTipoEntradaCartao;
    uint8_t bItemInicial;
    uint8_t bNumeroCapturas;
    char szMsgPrevia[84];
    uint8_t bTipoEntradaCodigoBarras;
    uint8_t bOmiteMsgAlerta;
    uint8_t bIniciaPelaEsquerda;
    uint8_t bNotificarCancelamento;
    uint8_t bAlinhaPelaDireita;
    uint8_t alinhamento2;
};
#pragma pack(pop)

// With pack(1) there is no compiler padding, so adding, removing or resizing a field moves these
// offsets and stops the build.
static_assert(sizeof(TPW_GetData) == 12500);
static_assert(offsetof(TPW_GetData, bNumOpcoesMenu) == 87);
static_assert(offsetof(TPW_GetData, vszValorMenu) == 1728);
static_assert(offsetof(TPW_GetData, szMascaraDeCaptura) == 11968);
static_assert(offsetof(TPW_GetData, ulValorMinimo) == 12012);
static_assert(offsetof(TPW_GetData, szValorInicial) == 12023);
static_assert(offsetof(TPW_GetData, ulTipoEntradaCartao) == 12404);
static_assert(offsetof(TPW_GetData, szMsgPrevia) == 12410);
static_assert(offsetof(TPW_GetData, bAlinhaPelaDireita) == 12498);

// TPGTEF allocates this many records and clears all of them before each ExecTransac.
constexpr int kRegistrosGetData = 11;
constexpr int kTamanhoResultado = 10001;
constexpr int kTamanhoDisplay = 119786;

}  // namespace emissor::pgweb
