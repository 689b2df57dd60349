// Test helpers for the payment-library simulator: the library loaded by path as the checkout
// loads it, a private state folder per test, and a cashier that answers data requests the way
// the TEF client does, recording what it was asked and shown.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QLibrary>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "../../simulators/tef/tefsim.h"

namespace tefsimteste {

// These are the return codes the tests compare. conduz keeps looping only on kNada and kMaisDados,
// and passo only on kMensagem; every other value ends the loop as a final answer.
enum : std::int16_t {
    kOk = 0,
    kPendente = -2599,
    kDoHost = -2596,
    kErroPinpad = -2580,
    kInvalido = -2499,
    kNaoInstalado = -2498,
    kMaisDados = -2497,
    kMensagem = -2495,
    kNada = -2493,
    kTempo = -2490,
    kNaoIniciada = -2487,
    kSemObrigatorio = -2483
};
// Operation codes given to PW_iNewTransac.
enum : std::uint8_t { kInstalacao = 1, kReimpressao = 16, kVenda = 33, kCancelamento = 34 };
// Status values given to PW_iConfirmation through Referencias::confirma.
enum : std::uint32_t { kConfirma = 289, kDesfaz = 12849 };

// Each pointer type is taken with decltype from the simulator's own declarations. A changed
// signature in tefsim.h therefore breaks compilation here rather than a call at run time.
struct Funcoes {
    decltype(&PW_iInit) Init = nullptr;
    decltype(&PW_End) End = nullptr;
    decltype(&PW_iNewTransac) NewTransac = nullptr;
    decltype(&PW_iAddParam) AddParam = nullptr;
    decltype(&PW_iExecTransac) ExecTransac = nullptr;
    decltype(&PW_iGetResult) GetResult = nullptr;
    decltype(&PW_iConfirmation) Confirmation = nullptr;
    decltype(&PW_iPPEventLoop) PPEventLoop = nullptr;
    decltype(&PW_iPPAbort) PPAbort = nullptr;
    decltype(&PW_iPPGetCard) PPGetCard = nullptr;
    decltype(&PW_iPPGetPIN) PPGetPIN = nullptr;
    decltype(&PW_iPPGetData) PPGetData = nullptr;
    decltype(&PW_iPPGoOnChip) PPGoOnChip = nullptr;
    decltype(&PW_iPPFinishChip) PPFinishChip = nullptr;
    decltype(&PW_iPPConfirmData) PPConfirmData = nullptr;
    decltype(&PW_iPPRemoveCard) PPRemoveCard = nullptr;
};

// Every name the checkout's binding resolves.
inline const char* const kNomes[] = {"PW_iInit",          "PW_End",
                                     "PW_iNewTransac",    "PW_iExecTransac",
                                     "PW_iGetResult",     "PW_iAddParam",
                                     "PW_iConfirmation",  "PW_iIdleProc",
                                     "PW_iGetOperations", "PW_iPPRemoveCard",
                                     "PW_iPPEventLoop",   "PW_iPPDisplay",
                                     "PW_iPPAbort",       "PW_iPPGetCard",
                                     "PW_iPPGoOnChip",    "PW_iPPGetPIN",
                                     "PW_iPPGetData",     "PW_iPPFinishChip",
                                     "PW_iPPConfirmData", "PW_iPPWaitEvent",
                                     "PW_iPPGenericCMD",  "PW_iTransactionInquiry",
                                     "PW_iPPGetUserData"};

class Biblioteca {
public:
    // TEFSIM_BIBLIOTECA must expand to a string literal path, and the library is opened by that
    // path.
    Biblioteca() : lib_(QStringLiteral(TEFSIM_BIBLIOTECA)) {}
    // Loads and resolves; answers the fault, or an empty text.
    QString carrega() {
        if (!lib_.load()) return lib_.errorString();
        QString faltando;
        // The check covers every name in kNomes, including those with no slot in Funcoes, so a
        // missing export is reported even when no test calls it.
        for (const char* nome : kNomes)
            if (!lib_.resolve(nome)) faltando += QLatin1String(nome) + QLatin1Char(' ');
        // This lambda records nothing. A missing name only leaves its pointer null, and the loop
        // above has already reported it.
        const auto resolve = [&](auto& ponteiro, const char* nome) {
            ponteiro =
                reinterpret_cast<std::remove_reference_t<decltype(ponteiro)>>(lib_.resolve(nome));
        };
        resolve(f.Init, "PW_iInit");
        resolve(f.End, "PW_End");
        resolve(f.NewTransac, "PW_iNewTransac");
        resolve(f.AddParam, "PW_iAddParam");
        resolve(f.ExecTransac, "PW_iExecTransac");
        resolve(f.GetResult, "PW_iGetResult");
        resolve(f.Confirmation, "PW_iConfirmation");
        resolve(f.PPEventLoop, "PW_iPPEventLoop");
        resolve(f.PPAbort, "PW_iPPAbort");
        resolve(f.PPGetCard, "PW_iPPGetCard");
        resolve(f.PPGetPIN, "PW_iPPGetPIN");
        resolve(f.PPGetData, "PW_iPPGetData");
        resolve(f.PPGoOnChip, "PW_iPPGoOnChip");
        resolve(f.PPFinishChip, "PW_iPPFinishChip");
        resolve(f.PPConfirmData, "PW_iPPConfirmData");
        resolve(f.PPRemoveCard, "PW_iPPRemoveCard");
        return faltando.isEmpty() ? QString() : QStringLiteral("funções ausentes: ") + faltando;
    }
    bool descarrega() {
        // The pointers are cleared before unload so no address into an unloaded library is kept.
        f = {};
        return lib_.unload();
    }
    // Looks up any export by name, for names that Funcoes has no slot for.
    QFunctionPointer resolve(const char* nome) { return lib_.resolve(nome); }
    Funcoes f;

private:
    QLibrary lib_;
};

// A fresh state folder, pointed to by TEFSIM_DIR while the object lives.
class Pasta {
public:
    Pasta() {
        qputenv("TEFSIM_DIR", dir_.path().toUtf8());
        // Every test starts with a fixed device clock in TEFSIM_AGORA.
        qputenv("TEFSIM_AGORA", "2024-06-12T15:30:45");
    }
    // Both variables are unset rather than restored, so any value set before the object existed is
    // lost. The folder itself is removed afterwards, when the QTemporaryDir member is destroyed.
    ~Pasta() {
        qunsetenv("TEFSIM_DIR");
        qunsetenv("TEFSIM_AGORA");
    }
    QString caminho(const QString& nome) const { return dir_.filePath(nome); }
    bool escreve(const QString& nome, const QByteArray& conteudo) const {
        QFile arq(caminho(nome));
        return arq.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               arq.write(conteudo) == conteudo.size();
    }
    // An absent or unreadable file answers an empty array, the same as an empty file.
    QByteArray le(const QString& nome) const {
        QFile arq(caminho(nome));
        return arq.open(QIODevice::ReadOnly) ? arq.readAll() : QByteArray();
    }
    bool existe(const QString& nome) const { return QFile::exists(caminho(nome)); }

private:
    QTemporaryDir dir_;
};

// This is the value obrigatorios sends under id 28.
inline constexpr const char* kCnpj = "08723218000186";
// This is the answer to every type-17 request in responde.
inline constexpr const char* kSenhaTecnica = "314159";

// A cashier driving one operation through the raw calls, answering as the TEF client does.
class Caixa {
public:
    explicit Caixa(const Funcoes& f) : f_(f) {}

    // These are the options the cashier picks. menu() answers ids 41 and 59 with cartao and
    // financiamento, and a type-3 request sends cartao, financiamento and valor before the card
    // read unless emCancelamento is set.
    QByteArray cartao = "01";  // CARDTYPE
    QByteArray financiamento = "01";
    QByteArray parcelas = "3";
    QByteArray valor = "1234";
    bool emCancelamento = false;
    // An id with no entry is answered with an empty array.
    QMap<std::uint16_t, QByteArray> digitados;  // typed answers by id
    QByteArray adquirente;                      // menu 54; empty: first option

    // responde fills this for every request, including those it leaves unanswered.
    QList<int> tipos;       // data types asked, in order
    QStringList mensagens;  // PIN-pad display texts
    // The last code passo got from PPEventLoop, kept so a test can inspect it after conduz
    // returns.
    std::int16_t ultimoPasso = kOk;

    // Sends the parameters every operation needs; `pix` changes only the value of id 36. OR-ing
    // the codes gives kOk only when every call answered kOk. Since the codes are negative, a
    // non-zero result says only that some call failed, not which one.
    std::int16_t obrigatorios(bool pix = false) {
        std::int16_t r = kOk;
        r |= f_.AddParam(21, "viz.uvu");
        r |= f_.AddParam(22, "1.3");
        r |= f_.AddParam(23, "VELDAR RIVUDORERU DE SOLUCOES LTDA");
        r |= f_.AddParam(36, pix ? "260" : "4");
        r |= f_.AddParam(28, kCnpj);
        return r;
    }

    // PW_iExecTransac until a final code (or -2599); -1 when it never ends.
    std::int16_t conduz(int passes = 60) {
        // Each pass is one PW_iExecTransac call. `passes` bounds the loop, so a transaction that
        // keeps answering kNada or asking for data ends with -1 instead of hanging.
        for (int i = 0; i < passes; ++i) {
            // n goes in as the capacity, 10, and is read back as the number of records filled.
            PW_GetData registros[11]{};
            std::int16_t n = 10;
            const std::int16_t r = f_.ExecTransac(registros, &n);
            // kNada means nothing is asked yet, so the loop calls again without answering.
            if (r == kNada) continue;
            // Any code other than kMaisDados ends the drive, kOk included, and the caller judges
            // it.
            if (r != kMaisDados) return r;
            // Records are answered in order, each with its index, which the PIN-pad calls receive.
            // The first answer that is not kOk ends conduz with that code.
            for (int k = 0; k < n; ++k)
                if (const std::int16_t e = responde(registros[k], k); e != kOk) return e;
        }
        return -1;
    }

    QByteArray resultado(std::uint16_t id) const {
        char buffer[10001];
        // Any failure becomes the text "<erro>", so comparisons fail visibly instead of reading an
        // unset buffer. The copy stops at the first NUL.
        return f_.GetResult(id, buffer, sizeof buffer) == kOk ? QByteArray(buffer) : "<erro>";
    }

private:
    std::int16_t responde(const PW_GetData& r, int indice) {
        // The type is recorded before the switch, so tipos also holds the types the cashier leaves
        // unanswered.
        tipos << r.bTipoDeDado;
        const auto u = static_cast<std::uint16_t>(indice);
        switch (r.bTipoDeDado) {
            case 1:
                // A menu is answered with the option text chosen by menu(), not with an index.
                return f_.AddParam(r.wIdentificador, menu(r).constData());
            case 2:
                if (r.wIdentificador == 98) {  // the original's authorisation: the client gives up
                    f_.PPAbort();
                    // The abort's own code is ignored; conduz sees only this AddParam answer.
                    return f_.AddParam(116, "DOC nao localizado");
                }
                return f_.AddParam(r.wIdentificador, digitados.value(r.wIdentificador));
            case 3:
                // During a cancellation nothing is added before the card read. The codes of these
                // three AddParam calls are ignored.
                if (!emCancelamento) {
                    f_.AddParam(41, cartao);
                    f_.AddParam(59, financiamento);
                    f_.AddParam(37, valor);
                }
                return passo(f_.PPGetCard(u));
            case 5:
                return passo(f_.PPGetData(u));
            case 6:
                return passo(f_.PPGetPIN(u));
            case 9:
                return passo(f_.PPGoOnChip(u));
            case 10:
                return passo(f_.PPFinishChip(u));
            case 11:
                return passo(f_.PPConfirmData(u));
            case 13:
                return passo(f_.PPRemoveCard());
            case 17:
                return f_.AddParam(r.wIdentificador, kSenhaTecnica);
            default:
                return kOk;  // 20 and the unknown: nothing to send
        }
    }
    QByteArray menu(const PW_GetData& r) const {
        // Id 54 takes adquirente only when it is set. Other menus fall back to their first option,
        // and a menu without options gets an empty answer.
        if (r.wIdentificador == 54 && !adquirente.isEmpty()) return adquirente;
        if (r.wIdentificador == 41) return cartao;
        if (r.wIdentificador == 59) return financiamento;
        return r.bNumOpcoesMenu > 0 ? QByteArray(r.vszValorMenu[0]) : QByteArray();
    }
    // A failed start call is answered at once. Otherwise the event loop runs up to 20 times,
    // collecting each kMensagem display text and returning the first other code, or -1 after 20
    // messages.
    std::int16_t passo(std::int16_t inicio) {
        if (inicio != kOk) return inicio;
        for (int i = 0; i < 20; ++i) {
            char tela[119786];
            ultimoPasso = f_.PPEventLoop(tela, sizeof tela);
            if (ultimoPasso == kMensagem) {
                mensagens << QString::fromLatin1(tela);
                continue;
            }
            return ultimoPasso;
        }
        return -1;
    }
    // This is a reference, so the Funcoes given to the constructor must outlive the Caixa, and
    // descarrega on it nulls what the cashier calls.
    const Funcoes& f_;
};

// Starts the library and installs the capture point; answers the fault, or an empty text.
inline QString iniciaEInstala(const Funcoes& f) {
    // Each step stops at the first call that does not answer kOk and names that call.
    if (f.Init("/tmp/TEF") != kOk) return QStringLiteral("PW_iInit");
    if (f.NewTransac(kInstalacao) != kOk) return QStringLiteral("PW_iNewTransac");
    Caixa caixa(f);
    caixa.obrigatorios();
    // This is the answer to the type-2 request with id 27. The .invalid domain is reserved and
    // never resolves.
    caixa.digitados[27] = "gateway.invalid:17500";
    const std::int16_t r = caixa.conduz();
    // Any final code other than kOk, or -1 when conduz ran out of passes, is reported with its
    // number.
    return r == kOk ? QString() : QStringLiteral("instalação: %1").arg(r);
}

// A card sale started as the client starts it; answers the code of the last call.
inline std::int16_t iniciaVendaCartao(const Funcoes& f, Caixa& caixa) {
    // Each call stops at the first code that is not kOk and answers it; driving the sale is left
    // to conduz.
    if (const std::int16_t r = f.NewTransac(kVenda); r != kOk) return r;
    if (const std::int16_t r = caixa.obrigatorios(); r != kOk) return r;
    return f.AddParam(7969, "1");
}

// The five references PW_iConfirmation takes, read from the results (or the pending ones).
struct Referencias {
    QByteArray reqnum, locref, extref, virtmerch, authsyst;
    // `pendente` reads the same five references from other result ids. Both orders match the
    // arguments of confirma: reqnum, locref, extref, virtmerch, authsyst.
    static Referencias le(const Caixa& c, bool pendente = false) {
        return pendente ? Referencias{c.resultado(32519), c.resultado(32520), c.resultado(32521),
                                      c.resultado(32518), c.resultado(32517)}
                        : Referencias{c.resultado(50), c.resultado(68), c.resultado(69),
                                      c.resultado(54), c.resultado(53)};
    }
    std::int16_t confirma(const Funcoes& f, std::uint32_t status) const {
        // Each reference reaches the call through QByteArray's implicit conversion to its
        // character data.
        return f.Confirmation(status, reqnum, locref, extref, virtmerch, authsyst);
    }
};

}  // namespace tefsimteste
