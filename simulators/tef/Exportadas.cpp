// The exported transaction functions: each one is a call running in the library's frame.
#include "Biblioteca.h"
#include "Codigos.h"
#include "Host.h"
#include "tefsim.h"

#include <cstring>

using namespace tefsim;

namespace {

// A null C string becomes empty, so later checks need no null test.
std::string texto(const char* s) { return s ? s : ""; }

bool operacaoConhecida(std::uint8_t op) {
    return op == kInstalacao || op == kReimpressao || op == kVenda || op == kCancelamentoVenda;
}

// Returns the name of the first identity parameter the checkout has not added, in this fixed
// order, or null when all are present.
const char* obrigatorioAusente(const Transacao& t) {
    static const std::pair<std::uint16_t, const char*> obrigatorios[] = {
        {info::AUTNAME, "PWINFO_AUTNAME"},
        {info::AUTVER, "PWINFO_AUTVER"},
        {info::AUTDEV, "PWINFO_AUTDEV"},
        {info::AUTCAP, "PWINFO_AUTCAP"},
        {info::MERCHCNPJCPF, "PWINFO_MERCHCNPJCPF"}};
    for (const auto& [id, nome] : obrigatorios)
        if (!t.tem(id)) return nome;
    return nullptr;
}

void preenche(PW_GetData& r, const Pedido& p) {
    // The record is zeroed first, so unused menu slots and text fields read as empty strings.
    std::memset(&r, 0, sizeof r);
    r.wIdentificador = p.id;
    r.bTipoDeDado = p.tipo;
    copiaTexto(p.prompt, r.szPrompt, sizeof r.szPrompt);
    r.bNumOpcoesMenu = static_cast<std::uint8_t>(p.opcoes.size());
    // At most 40 options are copied into the menu arrays.
    for (std::size_t i = 0; i < p.opcoes.size() && i < 40; ++i) {
        copiaTexto(p.opcoes[i].first, r.vszTextoMenu[i], sizeof r.vszTextoMenu[i]);
        copiaTexto(p.opcoes[i].second, r.vszValorMenu[i], sizeof r.vszValorMenu[i]);
    }
    r.bTamanhoMinimo = p.minimo;
    r.bTamanhoMaximo = p.maximo;
    r.bAceitaNulo = p.tipo == kValorVazio ? 1 : 0;
    r.bNumeroCapturas = 1;
}

// The host already holds an approved transaction that is not this one: it must be resolved
// (PW_iConfirmation with the PNDxxx references) before anything else goes on.
bool pendenteNoHost(Contexto& c, Transacao& t) {
    // A pending transaction blocks only sales and voids; installs and reprints go on.
    if (t.operacao != kVenda && t.operacao != kCancelamentoVenda) return false;
    // A scenario with pendente fabricates a pending transaction at most once per transaction, and
    // only when the state holds none. The flag is set either way, so resolving it does not bring
    // back a new one.
    if (t.cenario.pendente && !t.pendenteFabricado && !c.estado.pendente) fabricaPendente(c);
    t.pendenteFabricado = true;
    // The transaction's own approval also stays pending until it is confirmed; comparing the
    // numbers keeps it from blocking itself.
    return c.estado.pendente && c.estado.pendente->numero != t.numero;
}

// Loops until there is something to answer: a final code, a pending-transaction block, one data
// request, or a host step that does not return kMaisDados. A host step that does return it loops
// back, so the next request or decision is taken within the same call.
std::int16_t executa(Contexto& c, Transacao& t, PW_GetData* registros, std::int16_t* quantos) {
    for (;;) {
        if (t.final) return *t.final;
        if (pendenteNoHost(c, t)) return kPendente;
        // termina sets the final code, so the continue leads to returning that code on the next
        // pass.
        if (const char* falta = obrigatorioAusente(t)) {
            t.termina(kSemObrigatorio, std::string("PARAMETRO OBRIGATORIO AUSENTE: ") + falta);
            continue;
        }
        if (auto p = proximoPedido(c, t)) {
            preenche(registros[0], *p);
            // Nothing comes back for these: handing them over is their whole step.
            if (p->tipo == kValorVazio || p->tipo > kValorVazio) t.feitos.insert(p->nome);
            t.entregue = std::move(p);
            *quantos = 1;
            return kMaisDados;
        }
        if (const std::int16_t r = avancaHost(c, t); r != kMaisDados) return r;
    }
}

// Gives the pending transaction's references for the PND identifiers. Any other identifier, or no
// pending transaction, gives an empty string, and PW_iGetResult then looks in the current
// transaction.
std::string valorPendente(const Contexto& c, std::uint16_t id) {
    if (!c.estado.pendente) return {};
    const Referencias& r = c.estado.pendente->ref;
    switch (id) {
        case info::PNDREQNUM:
            return r.reqnum;
        case info::PNDAUTLOCREF:
            return r.locref;
        case info::PNDAUTEXTREF:
            return r.extref;
        case info::PNDVIRTMERCH:
            return r.virtmerch;
        case info::PNDAUTHSYST:
            return r.authsyst;
        default:
            return {};
    }
}

}  // namespace

extern "C" {

std::int16_t PW_iInit(const char* pszWorkingDir) {
    return chama(false, [&](Contexto& c, Sessao& s) -> std::int16_t {
        // The argument is only checked for being non-empty; the state folder comes from c.pasta.
        if (texto(pszWorkingDir).empty()) return kParametroInvalido;
        carregaConfiguracao(c.pasta);  // writes the editable defaults on first use
        s.inicializada = true;
        // Any transaction in progress is dropped when the library is initialised again.
        s.transacao.reset();
        return kOk;
    });
}

std::int16_t PW_End(const char*) {
    // An approved transaction not yet confirmed stays in the state, pending on the host.
    return chama(true, [](Contexto&, Sessao& s) -> std::int16_t {
        s.inicializada = false;
        s.transacao.reset();
        return kOk;
    });
}

std::int16_t PW_iNewTransac(std::uint8_t bOper) {
    return chama(true, [&](Contexto& c, Sessao& s) -> std::int16_t {
        if (!operacaoConhecida(bOper)) return kParametroInvalido;
        Transacao t;
        t.operacao = bOper;
        t.cfg = carregaConfiguracao(c.pasta);
        // An installation runs even on a point that is not installed. Any other operation there is
        // created already ended with kNaoInstalado, so PW_iExecTransac answers that code too.
        const bool instalado = c.estado.instalado || bOper == kInstalacao;
        if (!instalado) t.termina(kNaoInstalado, "PONTO DE CAPTURA NAO INSTALADO");
        // The scenario is read, and one of its runs used up, only for sales and voids.
        if (instalado && (bOper == kVenda || bOper == kCancelamentoVenda))
            t.cenario = proximoCenario(c.pasta);
        s.transacao = std::move(t);
        return instalado ? kOk : kNaoInstalado;
    });
}

std::int16_t PW_iAddParam(std::uint16_t wParam, const char* pszValue) {
    return chama(true, [&](Contexto& c, Sessao&) -> std::int16_t {
        Transacao* t = c.transacao;
        // Requires a transaction begun by PW_iNewTransac.
        if (t == nullptr || pszValue == nullptr) return kParametroInvalido;
        if (!valorAceito(*t, wParam, pszValue)) return kParametroInvalido;
        // What the host already decided on does not change (the checkout resends the amount
        // after every exchange).
        if (!t->final && !t->decidida) t->parametros[wParam] = pszValue;
        return kOk;
    });
}

std::int16_t PW_iExecTransac(PW_GetData vstParam[], std::int16_t* piNumParam) {
    return chama(true, [&](Contexto& c, Sessao&) -> std::int16_t {
        // At least one record slot is required, since executa may write registros[0].
        if (c.transacao == nullptr || vstParam == nullptr || piNumParam == nullptr ||
            *piNumParam < 1)
            return kParametroInvalido;
        *piNumParam = 0;
        return executa(c, *c.transacao, vstParam, piNumParam);
    });
}

std::int16_t PW_iGetResult(std::uint16_t iInfo, char* pszData, std::uint32_t ulDataSize) {
    return chama(true, [&](Contexto& c, Sessao&) -> std::int16_t {
        // A pending transaction's references come first. When there are none, the current
        // transaction's results are used, and an unknown identifier gives an empty string.
        std::string valor = valorPendente(c, iInfo);
        if (valor.empty() && c.transacao) {
            const auto it = c.transacao->resultados.find(iInfo);
            if (it != c.transacao->resultados.end()) valor = it->second;
        }
        // Fails with kParametroInvalido when the value and its terminator do not fit in
        // ulDataSize.
        return copiaTexto(valor, pszData, ulDataSize) ? kOk : kParametroInvalido;
    });
}

std::int16_t PW_iConfirmation(std::uint32_t ulStatus, const char* pszReqNum, const char* pszLocRef,
                              const char* pszExtRef, const char* pszVirtMerch,
                              const char* pszAuthSyst) {
    return chama(true, [&](Contexto& c, Sessao&) -> std::int16_t {
        return resolvePendente(c, ulStatus,
                               {texto(pszReqNum), texto(pszLocRef), texto(pszExtRef),
                                texto(pszVirtMerch), texto(pszAuthSyst)});
    });
}

}  // extern "C"
