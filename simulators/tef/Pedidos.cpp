// The data requests of each operation, in the order a card terminal asks them, and the checks
// of the values the checkout sends.
#include "Codigos.h"
#include "Transacao.h"

#include <algorithm>
#include <cctype>

namespace tefsim {

namespace {

// Builds a typed request whose answer must be between minimo and maximo characters long; it has no
// options.
Pedido digitado(const char* nome, std::uint16_t id, const char* prompt, std::uint8_t minimo,
                std::uint8_t maximo) {
    return {nome, id, kDigitado, prompt, {}, minimo, maximo};
}

// Builds a menu request; each option is a (shown text, value sent back) pair, and valorAceito
// accepts only one of those values. The length bounds stay 0.
Pedido menu(const char* nome, std::uint16_t id, const char* prompt,
            std::vector<std::pair<std::string, std::string>> opcoes) {
    return {nome, id, kMenu, prompt, std::move(opcoes), 0, 0};
}

// Builds a bare step request with no options and no length bounds. It is used both for PIN-pad
// steps and for the kinds that are only shown.
Pedido passo(const char* nome, std::uint16_t id, std::uint8_t tipo, const char* prompt) {
    return {nome, id, tipo, prompt, {}, 0, 0};
}

// Requests a scenario may add before the card, by name.
std::optional<Pedido> pedidoExtra(const std::string& nome) {
    // A name not matched here gives nullopt, and pedidoDaVenda then skips it without asking
    // anything.
    if (nome == "senhaTecnica")
        return passo("senhaTecnica", info::SENHA_TECNICA, kSenhaTecnica, "SENHA TECNICA:");
    if (nome == "vazio") return passo("vazio", 32602, kValorVazio, "");
    if (nome == "dadoPinpad") return passo("dadoPinpad", 32600, kDadoPinpad, "DIGITE O CPF");
    if (nome == "confirmaPinpad")
        return passo("confirmaPinpad", 32601, kConfirmaPinpad, "CONFIRMA O VALOR?");
    if (nome == "servidor")
        return digitado("servidor", info::DESTTCPIP, "SERVIDOR (HOST:PORTA):", 1, 80);
    if (nome == "produto")
        return menu("produto", info::PRODUCTID,
                    "PRODUTO:", {{"CREDITO A VISTA", "1"}, {"CREDITO PARCELADO", "2"}});
    if (nome == "tipoCartao")
        return menu("tipoCartao", info::CARDTYPE,
                    "TIPO DE CARTAO:", {{"CREDITO", "01"}, {"DEBITO", "02"}});
    if (nome == "financiamento")
        return menu("financiamento", info::FINTYPE, "FINANCIAMENTO:",
                    {{"A VISTA", "01"}, {"PARCELADO PELO ESTABELECIMENTO", "04"}});
    if (nome == "desconhecido") return passo("desconhecido", 32603, 99, "DADO DESCONHECIDO");
    return std::nullopt;
}

// Typed and menu requests are done once their value was sent; the rest once their step ended.
bool falta(const Transacao& t, const Pedido& p) {
    // Steps such as "cartao" or "chip" carry id 0, so they can only be judged by name in feitos;
    // the kinds that send a value are judged by whether that id reached parametros.
    if (p.tipo == kMenu || p.tipo == kDigitado || p.tipo == kSenhaTecnica) return !t.tem(p.id);
    return !t.feito(p.nome);
}

// Hands out the first missing request in list order, so each request is asked only after all the
// earlier ones are answered. When all are answered the result is nullopt.
std::optional<Pedido> primeiroQueFalta(const Transacao& t, std::initializer_list<Pedido> ps) {
    for (const auto& p : ps)
        if (falta(t, p)) return p;
    return std::nullopt;
}

// Order of a sale: the acquirer menu (only when the scenario lists acquirers), then the scenario's
// extras in their listed order, then card, installments, amount, chip and PIN. Nothing more is
// asked until the host approves, and after approval come finish-chip and card removal.
std::optional<Pedido> pedidoDaVenda(const Transacao& t) {
    if (!t.cenario.adquirentes.empty() && !t.tem(info::VIRTMERCH))
        return menu("adquirente", info::VIRTMERCH, "ADQUIRENTE:", t.cenario.adquirentes);
    for (const auto& nome : t.cenario.pedidos)
        if (auto p = pedidoExtra(nome); p && falta(t, *p)) return p;
    if (!t.feito("cartao")) return passo("cartao", 0, kLeCartao, "INSIRA OU PASSE O CARTAO");
    // "04" is the value of the financiamento menu's "PARCELADO PELO ESTABELECIMENTO" option.
    // Choosing it, or a scenario with pedeParcelas, adds the installments request.
    const bool parcelado = t.parametro(info::FINTYPE) == "04" || t.cenario.pedeParcelas;
    if (parcelado && !t.tem(info::INSTALLMENTS))
        return digitado("parcelas", info::INSTALLMENTS, "NUMERO DE PARCELAS:", 1, 2);
    if (!t.tem(info::TOTAMNT)) return digitado("valor", info::TOTAMNT, "VALOR:", 1, 12);
    if (t.cenario.chip && !t.feito("chip")) return passo("chip", 0, kChip, "PROCESSANDO CHIP");
    if (!t.feito("senha")) return passo("senha", 0, kSenha, "DIGITE A SENHA");
    // Before approval this returns nullopt, which hands the turn to the host. A sale the host
    // declines never gets here with aprovada set, so no removal step is asked.
    if (!t.aprovada) return std::nullopt;
    if (t.cenario.chip && !t.feito("fimChip"))
        return passo("fimChip", 0, kFimChip, "FINALIZANDO CHIP");
    if (!t.feito("remocao")) return passo("remocao", 0, kRemoveCartao, "RETIRE O CARTAO");
    return std::nullopt;
}

// The original NSU may arrive under either id; if neither is present, only NSU_ORIGINAL is asked
// for. The date must be exactly 6 characters.
std::optional<Pedido> pedidoDoCancelamento(Contexto& c, const Transacao& t) {
    const bool temNsu = t.tem(info::TRNORIGNSU) || t.tem(info::NSU_ORIGINAL);
    if (!temNsu) return digitado("nsu", info::NSU_ORIGINAL, "NSU DA TRANSACAO ORIGINAL:", 1, 20);
    if (auto p = primeiroQueFalta(
            t, {digitado("data", info::TRNORIGDATE, "DATA DA TRANSACAO (DDMMAA):", 6, 6),
                digitado("valor", info::TRNORIGAMNT, "VALOR DA TRANSACAO ORIGINAL:", 1, 12)}))
        return p;
    // When both ids were sent, TRNORIGNSU wins.
    const std::string nsu =
        t.tem(info::TRNORIGNSU) ? t.parametro(info::TRNORIGNSU) : t.parametro(info::NSU_ORIGINAL);
    // An NSU not found among the stored sales needs an authorization code, unless TRNORIGAUTH or
    // CNCDSPMSG was already sent. Then nothing more is asked and the host decides without any card
    // read.
    if (c.estado.vendas.count(nsu) == 0) {
        if (t.tem(info::TRNORIGAUTH) || t.tem(info::CNCDSPMSG)) return std::nullopt;
        return digitado("autorizacao", info::TRNORIGAUTH, "CODIGO DE AUTORIZACAO:", 1, 12);
    }
    if (!t.feito("cartao")) return passo("cartao", 0, kLeCartao, "INSIRA OU PASSE O CARTAO");
    if (!t.aprovada) return std::nullopt;
    if (!t.feito("remocao")) return passo("remocao", 0, kRemoveCartao, "RETIRE O CARTAO");
    return std::nullopt;
}

// An empty string is rejected.
bool digitos(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char ch) { return std::isdigit(ch) != 0; });
}

// Accepts 1 to 12 digits that are not all zeros: "0150" passes, while "000" and "" fail.
bool valorEmCentavos(const std::string& s) {
    return digitos(s) && s.size() <= 12 && s.find_first_not_of('0') != std::string::npos;
}

// Drops the separators . / - and space, then needs 11 or 14 digits. For example, "123.456.789-09"
// leaves 11 digits and passes.
bool documento(const std::string& s) {
    std::string numeros;
    for (const char ch : s)
        if (ch != '.' && ch != '/' && ch != '-' && ch != ' ') numeros += ch;
    return digitos(numeros) && (numeros.size() == 11 || numeros.size() == 14);
}

}  // namespace

// Installation asks the technical password and then the server. A PIX sale asks nothing, and any
// other operation goes straight to the host.
std::optional<Pedido> proximoPedido(Contexto& c, Transacao& t) {
    switch (t.operacao) {
        case kInstalacao:
            return primeiroQueFalta(
                t, {passo("senhaTecnica", info::SENHA_TECNICA, kSenhaTecnica, "SENHA TECNICA:"),
                    digitado("servidor", info::DESTTCPIP, "SERVIDOR (HOST:PORTA):", 1, 80)});
        case kVenda:
            return t.pix() ? std::nullopt : pedidoDaVenda(t);
        case kCancelamentoVenda:
            return pedidoDoCancelamento(c, t);
        default:
            return std::nullopt;
    }
}

// When the request just handed is for this id, an empty value is refused unless it is a
// kValorVazio request. A value outside a menu's option values is also refused. The per-id format
// checks below apply whether or not a request was handed.
bool valorAceito(const Transacao& t, std::uint16_t id, const std::string& valor) {
    if (t.entregue && t.entregue->id == id && t.entregue->tipo != kValorVazio) {
        if (valor.empty()) return false;
        const auto& ops = t.entregue->opcoes;
        if (!ops.empty() &&
            std::none_of(ops.begin(), ops.end(), [&](const auto& o) { return o.second == valor; }))
            return false;
    }
    switch (id) {
        case info::TOTAMNT:
        case info::TRNORIGAMNT:
            return valorEmCentavos(valor);
        case info::INSTALLMENTS:
            // std::stoi cannot throw here, since the value is at most 2 digits. "00" fails and
            // "01" passes.
            return digitos(valor) && valor.size() <= 2 && std::stoi(valor) >= 1;
        case info::CARDTYPE:
            return valor == "01" || valor == "02";
        case info::MERCHCNPJCPF:
            return documento(valor);
        case info::TRNORIGDATE:
            return digitos(valor) && valor.size() == 6;
        case info::AUTCAP:
            return digitos(valor);
        default:
            return true;
    }
}

void Transacao::termina(std::int16_t codigo, const std::string& mensagem) {
    final = codigo;
    resultados[info::RESULTMSG] = mensagem;
    // try_emplace leaves a CNFREQ already set by the host as it was; only a missing one becomes
    // "0".
    resultados.try_emplace(info::CNFREQ, std::string(1, '0'));
}

}  // namespace tefsim
