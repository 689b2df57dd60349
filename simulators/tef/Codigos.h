// The library's numbers: result codes, operations, confirmation statuses, data types and the
// information identifiers the simulator reads or answers.
#pragma once

#include <cstdint>

namespace tefsim {

// These are the values the exported calls return. kOk is the only success. kMaisDados asks the
// checkout to collect data and call again. kNada is returned while a PIX payment waits.
enum Retorno : std::int16_t {
    kOk = 0,
    kPendente = -2599,  // FROMHOSTPENDTRN
    kDoHost = -2596,    // FROMHOST: the host refused
    kErroTlv = -2595,
    kErroPinpad = -2580,
    kParametroInvalido = -2499,
    kNaoInstalado = -2498,
    kMaisDados = -2497,
    kMensagem = -2495,  // DISPLAY
    kNada = -2493,      // NOTHING
    kTempoEsgotado = -2490,
    kNaoInicializada = -2487,
    kSemObrigatorio = -2483,  // NOMANDATORY
};

// PW_iNewTransac accepts only these four operations; any other byte gives kParametroInvalido.
enum Operacao : std::uint8_t {
    kInstalacao = 1,
    kReimpressao = 16,
    kVenda = 33,
    kCancelamentoVenda = 34,
};

// These are the statuses PW_iConfirmation accepts and any other value is rejected. kConfirma
// stores a sale for later voids or marks a voided sale cancelled. kDesfaz only drops the pending
// transaction.
enum Confirmacao : std::uint32_t {
    kConfirma = 289,  // PWCNF_CNF_AUTO
    kDesfaz = 12849,  // PWCNF_REV_MANU_AUT
};

// This is the kind of request placed in PW_GetData.bTipoDeDado. kValorVazio and every higher type
// are marked done as soon as they are handed over. Only kValorVazio sets bAceitaNulo.
enum TipoDado : std::uint8_t {
    kMenu = 1,
    kDigitado = 2,
    kLeCartao = 3,
    kDadoPinpad = 5,
    kSenha = 6,
    kChip = 9,
    kFimChip = 10,
    kConfirmaPinpad = 11,
    kRemoveCartao = 13,
    kSenhaTecnica = 17,
    kValorVazio = 20,
};

namespace info {
// These identifiers are used with PW_iAddParam and PW_iGetResult. The PND identifiers are answered
// from the pending transaction kept in the state.
constexpr std::uint16_t POSID = 17, AUTNAME = 21, AUTVER = 22, AUTDEV = 23, DESTTCPIP = 27,
                        MERCHCNPJCPF = 28, AUTCAP = 36, TOTAMNT = 37, CURRENCY = 38, CURREXP = 39,
                        CARDTYPE = 41, PRODUTO_LISTA = 45, REQNUM = 50, AUTHSYST = 53,
                        VIRTMERCH = 54, FINTYPE = 59, INSTALLMENTS = 60, PRODUCTID = 62,
                        RESULTMSG = 66, CNFREQ = 67, AUTLOCREF = 68, AUTEXTREF = 69,
                        AUTRESPCODE = 71, BOARDINGTAX = 77, TIPAMOUNT = 78, RCPTMERCH = 83,
                        RCPTCHOLDER = 84, TRNORIGDATE = 87, TRNORIGNSU = 88, TRNORIGAMNT = 96,
                        TRNORIGAUTH = 98, TRNORIGREQNUM = 114, CNCDSPMSG = 116, NSU_ORIGINAL = 120,
                        CARDEXPDATE = 194, CARDNAMESTD = 196, CARDPARCPAN = 200,
                        SENHA_TECNICA = 246, PAYMNTTYPE = 7969, PIX_QRCODE = 8055,
                        USINGPINPAD = 32513, PPCOMMPORT = 32514, PNDAUTHSYST = 32517,
                        PNDVIRTMERCH = 32518, PNDREQNUM = 32519, PNDAUTLOCREF = 32520,
                        PNDAUTEXTREF = 32521, PIX_MODO = 32592;
}  // namespace info

}  // namespace tefsim
