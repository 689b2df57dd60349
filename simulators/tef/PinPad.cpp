// The PIN-pad steps: each one is started for the request handed in record 0 and then polled
// with PW_iPPEventLoop, which answers its display texts one per poll and 0 when it is done.
// The functions the checkout resolves but never calls answer plainly.
#include "Biblioteca.h"
#include "Codigos.h"
#include "tefsim.h"

using namespace tefsim;

namespace {

using Eventos = std::deque<std::pair<std::int16_t, std::string>>;

// A step with no case here, such as kFimChip, gets an empty list, so its first poll already ends
// it. A timeout scenario makes the PIN step answer the timeout instead of its message.
Eventos eventosDoPasso(const Transacao& t, std::uint8_t tipo) {
    switch (tipo) {
        case kLeCartao:
            return {{kMensagem, "INSIRA OU PASSE O CARTAO"}};
        case kSenha:
            if (t.cenario.resultado == Resultado::TempoEsgotado) return {{kTempoEsgotado, ""}};
            return {{kMensagem, "DIGITE A SENHA"}};
        case kChip:
            return {{kMensagem, "PROCESSANDO..."}};
        case kDadoPinpad:
            return {{kMensagem, "DIGITE O CPF NO PINPAD"}};
        case kConfirmaPinpad:
            return {{kMensagem, "CONFIRME NO PINPAD"}};
        case kRemoveCartao:
            if (t.operacao != kCancelamentoVenda)
                return {{kMensagem, "TRANSACAO AUTORIZADA"}, {kMensagem, "RETIRE O CARTAO"}};
            // A cancellation whose scenario has no receipt skips the "CANCELAMENTO OK" line.
            if (t.cenario.semComprovante) return {{kMensagem, "RETIRE O CARTAO"}};
            return {{kMensagem, "CANCELAMENTO OK"}, {kMensagem, "RETIRE O CARTAO"}};
        default:
            return {};
    }
}

// A step starts only for record 0 and only when the request handed has the same kind; anything
// else is kParametroInvalido. Once the transaction has a final code, that code is answered again.
// A started step replaces any step under way, and it is named after the handed request so that its
// completion marks that request done.
std::int16_t iniciaPasso(std::uint16_t indice, std::uint8_t tipo) {
    return chama(true, [&](Contexto& c, Sessao&) -> std::int16_t {
        Transacao* t = c.transacao;
        if (t == nullptr || !t->entregue || indice != 0 || t->entregue->tipo != tipo)
            return kParametroInvalido;
        if (t->final) return *t->final;
        // The PIN-pad failure scenario fails at the card read: it logs, ends the transaction and
        // never starts the step.
        if (tipo == kLeCartao && t->cenario.resultado == Resultado::ErroPinpad) {
            c.registra("- | " + std::string("PINPAD") + " | - | FALHA DE COMUNICACAO");
            t->termina(kErroPinpad, "FALHA NA COMUNICACAO COM O PINPAD");
            return kErroPinpad;
        }
        t->pinpad = PassoPinpad{t->entregue->nome, eventosDoPasso(*t, tipo)};
        return kOk;
    });
}

}  // namespace

extern "C" {

std::int16_t PW_iPPGetCard(std::uint16_t uiIndex) { return iniciaPasso(uiIndex, kLeCartao); }
std::int16_t PW_iPPGetPIN(std::uint16_t uiIndex) { return iniciaPasso(uiIndex, kSenha); }
std::int16_t PW_iPPGetData(std::uint16_t uiIndex) { return iniciaPasso(uiIndex, kDadoPinpad); }
std::int16_t PW_iPPGoOnChip(std::uint16_t uiIndex) { return iniciaPasso(uiIndex, kChip); }
std::int16_t PW_iPPFinishChip(std::uint16_t uiIndex) { return iniciaPasso(uiIndex, kFimChip); }
std::int16_t PW_iPPConfirmData(std::uint16_t uiIndex) {
    return iniciaPasso(uiIndex, kConfirmaPinpad);
}
// Takes no index, so record 0 is assumed.
std::int16_t PW_iPPRemoveCard(void) { return iniciaPasso(0, kRemoveCartao); }

// The display is blanked before anything else, so every answer leaves it empty or holding the
// event's text. For a sale's card removal: poll 1 shows "TRANSACAO AUTORIZADA", poll 2 shows
// "RETIRE O CARTAO", and poll 3 answers kOk and adds "remocao" to feitos.
std::int16_t PW_iPPEventLoop(char* pszDisplay, std::uint32_t ulDisplaySize) {
    return chama(true, [&](Contexto& c, Sessao&) -> std::int16_t {
        if (!copiaTexto("", pszDisplay, ulDisplaySize)) return kParametroInvalido;
        Transacao* t = c.transacao;
        // With no step under way the answer is kNada, not an error.
        if (t == nullptr || !t->pinpad) return kNada;
        auto& eventos = t->pinpad->eventos;
        if (eventos.empty()) {
            t->feitos.insert(t->pinpad->nome);
            t->pinpad.reset();
            return kOk;
        }
        const auto [codigo, texto] = eventos.front();
        eventos.pop_front();
        // A timeout ends the whole transaction, not only the step; the step is dropped without
        // being marked done.
        if (codigo == kTempoEsgotado) {
            t->pinpad.reset();
            c.registra("- | PINPAD | - | TEMPO ESGOTADO");
            t->termina(kTempoEsgotado, "TEMPO ESGOTADO");
            return kTempoEsgotado;
        }
        copiaTexto(texto, pszDisplay, ulDisplaySize);  // a short buffer gets the text cut
        return codigo;
    });
}

std::int16_t PW_iPPAbort(void) {
    return chama(true, [](Contexto& c, Sessao&) -> std::int16_t {
        // The step is dropped without entering feitos, so proximoPedido hands the same request
        // again.
        if (c.transacao) c.transacao->pinpad.reset();
        return kOk;
    });
}

std::int16_t PW_iIdleProc(void) {
    return chama(true, [](Contexto&, Sessao&) -> std::int16_t { return kOk; });
}

// Reports zero operations and never writes to the operations buffer.
std::int16_t PW_iGetOperations(std::uint8_t, void*, std::int16_t* piNumOperations) {
    return chama(true, [&](Contexto&, Sessao&) -> std::int16_t {
        if (piNumOperations == nullptr) return kParametroInvalido;
        *piNumOperations = 0;
        return kOk;
    });
}

std::int16_t PW_iPPDisplay(const char*) {
    return chama(true, [](Contexto&, Sessao&) -> std::int16_t { return kOk; });
}

// There is never an event: 0 is written and kNada answered.
std::int16_t PW_iPPWaitEvent(std::uint32_t* pulEvent) {
    return chama(true, [&](Contexto&, Sessao&) -> std::int16_t {
        if (pulEvent == nullptr) return kParametroInvalido;
        *pulEvent = 0;
        return kNada;
    });
}

// Every generic command is refused.
std::int16_t PW_iPPGenericCMD(std::uint16_t) {
    return chama(true, [](Contexto&, Sessao&) -> std::int16_t { return kParametroInvalido; });
}

// The request is ignored and the answer is an empty text.
std::int16_t PW_iTransactionInquiry(const char*, char* pszXmlResponse,
                                    std::uint32_t ulXmlResponseSize) {
    return chama(true, [&](Contexto&, Sessao&) -> std::int16_t {
        return copiaTexto("", pszXmlResponse, ulXmlResponseSize) ? kOk : kParametroInvalido;
    });
}

// No buffer size is given, so only the terminator is written at the first byte.
std::int16_t PW_iPPGetUserData(std::uint16_t, std::uint8_t, std::uint8_t, std::int16_t,
                               char* pszData) {
    return chama(true, [&](Contexto&, Sessao&) -> std::int16_t {
        if (pszData == nullptr) return kParametroInvalido;
        pszData[0] = '\0';
        return kOk;
    });
}

}  // extern "C"
