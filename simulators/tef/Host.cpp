/*
 * Plays the payment host. avancaHost takes the next step once the checkout has supplied its data
 * and decides installs, reprints, sales, voids and PIX payments. Approvals and refusals draw a
 * number from the state and save it before any result is returned, and approvals also record a
 * pending transaction and the receipts. resolvePendente later confirms or undoes that pending
 * transaction: a confirmed sale becomes a stored sale that a void can name, and a confirmed void
 * marks its sale cancelled. registra logs a line for each outcome.
 */
#include "Host.h"

#include "Arquivos.h"
#include "Codigos.h"
#include "Comprovante.h"

#include <cstdio>

namespace tefsim {

namespace {

// Pads with zeros to the width: zeros(42, 6) gives "000042".
std::string zeros(long long n, int largura) {
    char texto[32];
    std::snprintf(texto, sizeof texto, "%0*lld", largura, n);
    return texto;
}

std::string hoje() { return formataTempo(agora(), "%d%m%y"); }

// Builds the five references from the number n. For n=7 they are "7", "000007" and "000000007",
// and a PIX extref adds "E2E-" and today's date. Merchant and authoriser come from the checkout's
// parameters or the settings, cut to 19 and 21 characters.
Referencias referencias(const Transacao& t, long long n) {
    const std::string merch =
        t.tem(info::VIRTMERCH) ? t.parametro(info::VIRTMERCH) : t.cfg.estabelecimento;
    const std::string autorizador =
        t.tem(info::AUTHSYST) ? t.parametro(info::AUTHSYST) : t.cfg.autorizador;
    const std::string ext =
        t.pix() ? "E2E-" + formataTempo(agora(), "%Y%m%d") + "-" + zeros(n, 9) : zeros(n, 9);
    return {std::to_string(n), zeros(n, 6), ext, merch.substr(0, 19), autorizador.substr(0, 21)};
}

void poeReferencias(Transacao& t, const Referencias& r) {
    t.resultados[info::REQNUM] = r.reqnum;
    t.resultados[info::AUTLOCREF] = r.locref;
    t.resultados[info::AUTEXTREF] = r.extref;
    t.resultados[info::VIRTMERCH] = r.virtmerch;
    t.resultados[info::AUTHSYST] = r.authsyst;
}

std::string valorDe(const Transacao& t) {
    return t.operacao == kCancelamentoVenda ? t.parametro(info::TRNORIGAMNT)
                                            : t.parametro(info::TOTAMNT);
}

// A void names its sale by TRNORIGNSU, or by NSU_ORIGINAL when that is absent. The name must equal
// the extref under which resolvePendente stored the sale.
std::string nsuOriginal(const Transacao& t) {
    return t.tem(info::TRNORIGNSU) ? t.parametro(info::TRNORIGNSU)
                                   : t.parametro(info::NSU_ORIGINAL);
}

std::string nomeCartao(const Transacao& t) {
    if (t.pix()) return "PIX";
    // Card type "02" shows as debit; anything else, including no type, shows as credit.
    return t.cfg.bandeira + (t.parametro(info::CARDTYPE) == "02" ? " DEBITO" : " CREDITO");
}

void poeComprovantes(Contexto& c, Transacao& t, long long n) {
    DadosComprovante d;
    d.titulo = t.operacao == kCancelamentoVenda ? "CANCELAMENTO" : (t.pix() ? "PIX" : "VENDA");
    d.cartao = t.pix() ? std::string() : nomeCartao(t);
    d.valorCentavos = valorDe(t);
    d.parcelas = t.parametro(info::INSTALLMENTS);
    d.nsu = zeros(n, 9);
    // The authorisation code is the last six digits of the number: 1234567 gives "234567".
    d.autorizacao = zeros(n % 1000000, 6);
    d.quando = agora();
    // The receipts are also kept in the state so a later reprint can return them.
    t.resultados[info::RCPTMERCH] = c.estado.comprovanteLoja = comprovante(t.cfg, d, false);
    t.resultados[info::RCPTCHOLDER] = c.estado.comprovanteCliente = comprovante(t.cfg, d, true);
}

// The host approves: the number, the transaction awaiting confirmation and the receipts are
// saved together before the checkout sees any of them.
void aprova(Contexto& c, Transacao& t) {
    // A transaction keeps its number across steps, so only its first decision draws a new one.
    const long long n = t.numero ? t.numero : c.estado.proximoNumero++;
    t.numero = n;
    const Referencias r = referencias(t, n);
    poeReferencias(t, r);
    poeComprovantes(c, t, n);
    c.estado.pendente = Pendente{n, t.operacao, r, valorDe(t), hoje(), nsuOriginal(t)};
    // Saved before any result leaves the call, so the number is never reused and the pending
    // transaction outlives a crash.
    c.gravaEstado();
    t.decidida = t.aprovada = true;
    t.resultados[info::AUTRESPCODE] = "00";
    t.resultados[info::CNFREQ] = "1";
    t.resultados[info::CARDNAMESTD] = nomeCartao(t);
    if (!t.pix()) {
        t.resultados[info::CARDPARCPAN] = t.cfg.cartaoMascarado;
        t.resultados[info::CARDEXPDATE] = t.cfg.validade;
    }
    c.registra(zeros(n, 9) + " | " + nomeOperacao(t.operacao) + " | " + valorDe(t) + " | APROVADA");
}

void recusa(Contexto& c, Transacao& t, const std::string& mensagem) {
    // A refusal also uses up a number and saves it, but it leaves no pending transaction.
    const long long n = t.numero ? t.numero : c.estado.proximoNumero++;
    t.numero = n;
    c.gravaEstado();
    t.decidida = true;
    t.resultados[info::REQNUM] = std::to_string(n);
    t.resultados[info::AUTRESPCODE] = t.cenario.codigoResposta;
    c.registra(zeros(n, 9) + " | " + nomeOperacao(t.operacao) + " | " + valorDe(t) +
               " | RECUSADA: " + mensagem);
    t.termina(kDoHost, mensagem);
}

void decide(Contexto& c, Transacao& t, const std::string& mensagem) {
    if (t.cenario.resultado == Resultado::Recusa)
        recusa(c, t, t.cenario.mensagem);
    else
        aprova(c, t);
    // The approval ends the transaction at once unless requests remain. In that case the
    // t.aprovada branch of avancaHost ends it on a later pass.
    if (t.aprovada && !proximoPedido(c, t)) t.termina(kOk, mensagem);
}

std::int16_t avancaPix(Contexto& c, Transacao& t) {
    // On the first pass a number is drawn and saved, the QR code is published and the countdown
    // starts. kNada is returned so the checkout polls.
    if (t.numero == 0) {
        t.numero = c.estado.proximoNumero++;
        c.gravaEstado();
        t.resultados[info::PIX_QRCODE] = textoQrPix(zeros(t.numero, 25), valorDe(t));
        t.esperasPix = t.cenario.esperasPix >= 0 ? t.cenario.esperasPix : t.cfg.esperasPix;
        c.registra(zeros(t.numero, 9) + " | PIX | " + valorDe(t) + " | QRCODE GERADO");
        return kNada;
    }
    // The decrement comes after the test: with esperasPix=2 the next two calls answer kNada and
    // the third one decides.
    if (t.esperasPix-- > 0) return kNada;
    // Unless the scenario asks for expiry, the payment is approved like a sale and left pending
    // confirmation.
    if (!t.cenario.pixExpira) {
        aprova(c, t);
        t.termina(kOk, "PIX APROVADO");
        return kOk;
    }
    // An expired PIX keeps its number but leaves nothing pending.
    t.decidida = true;
    t.resultados[info::AUTRESPCODE] = "99";
    c.registra(zeros(t.numero, 9) + " | PIX | " + valorDe(t) + " | EXPIRADO");
    t.termina(kTempoEsgotado, "QRCODE EXPIRADO");
    return kTempoEsgotado;
}

// Why the sale named by a void cannot be cancelled, or empty.
std::string conferencia(const Contexto& c, const Transacao& t) {
    // The stored sale's date and amount must equal the void's parameters exactly, compared as
    // strings.
    const auto it = c.estado.vendas.find(nsuOriginal(t));
    if (it == c.estado.vendas.end()) return "TRANSACAO ORIGINAL NAO ENCONTRADA";
    if (it->second.cancelada) return "TRANSACAO JA CANCELADA";
    if (it->second.data != t.parametro(info::TRNORIGDATE) ||
        it->second.valor != t.parametro(info::TRNORIGAMNT))
        return "DADOS DA TRANSACAO ORIGINAL NAO CONFEREM";
    return {};
}

void instala(Contexto& c, Transacao& t) {
    // An installation checks only the password and uses no number.
    if (t.parametro(info::SENHA_TECNICA) != t.cfg.senhaTecnica) {
        t.termina(kDoHost, "SENHA TECNICA INVALIDA");
        return;
    }
    c.estado.instalado = true;
    c.gravaEstado();
    c.registra("- | INSTALACAO | - | PONTO DE CAPTURA INSTALADO");
    t.termina(kOk, "PONTO DE CAPTURA INSTALADO");
}

void reimprime(Contexto& c, Transacao& t) {
    // A reprint returns the receipts of the last approved transaction kept in the state.
    if (c.estado.comprovanteCliente.empty()) {
        t.termina(kDoHost, "NAO HA TRANSACAO PARA REIMPRIMIR");
        return;
    }
    t.resultados[info::RCPTMERCH] = c.estado.comprovanteLoja;
    t.resultados[info::RCPTCHOLDER] = c.estado.comprovanteCliente;
    t.termina(kOk, "REIMPRESSAO");
}

}  // namespace

std::string nomeOperacao(int operacao) {
    switch (operacao) {
        case kInstalacao:
            return "INSTALACAO";
        case kReimpressao:
            return "REIMPRESSAO";
        case kVenda:
            return "VENDA";
        case kCancelamentoVenda:
            return "CANCELAMENTO";
        default:
            return std::to_string(operacao);
    }
}

std::int16_t avancaHost(Contexto& c, Transacao& t) {
    if (t.operacao == kInstalacao) {
        instala(c, t);
    } else if (t.operacao == kReimpressao) {
        reimprime(c, t);
    } else if (t.pix()) {
        return avancaPix(c, t);
    } else if (t.operacao == kCancelamentoVenda && !t.decidida) {
        const std::string motivo = conferencia(c, t);
        if (motivo.empty())
            decide(c, t, "CANCELAMENTO AUTORIZADO");
        else
            t.termina(kDoHost, motivo);
    } else if (!t.decidida) {
        decide(c, t, "TRANSACAO AUTORIZADA");
    } else if (t.aprovada) {
        t.termina(kOk, t.operacao == kVenda ? "TRANSACAO AUTORIZADA" : "CANCELAMENTO AUTORIZADO");
    }
    // kMaisDados means the transaction has not ended, so executa loops to the next request or
    // step.
    return t.final ? *t.final : static_cast<std::int16_t>(kMaisDados);
}

// Creates an approved sale of 1000 cents with a fresh number and saves it as pending, so the
// checkout must resolve it before its own sale goes on.
void fabricaPendente(Contexto& c) {
    const long long n = c.estado.proximoNumero++;
    const std::string ext = zeros(n, 9);
    c.estado.pendente = Pendente{
        n, kVenda, {std::to_string(n), zeros(n, 6), ext, "000000001", "REDE"}, "1000", hoje(), ""};
    c.gravaEstado();
    c.registra(ext + " | VENDA | 1000 | PENDENTE NO HOST");
}

std::int16_t resolvePendente(Contexto& c, std::uint32_t status, const Referencias& ref) {
    auto& p = c.estado.pendente;
    // Rejects an unknown status, the case where nothing is pending, and any difference in reqnum,
    // locref or extref. virtmerch and authsyst are not compared.
    if ((status != kConfirma && status != kDesfaz) || !p || p->ref.reqnum != ref.reqnum ||
        p->ref.locref != ref.locref || p->ref.extref != ref.extref)
        return kParametroInvalido;
    // A confirmed void marks its sale cancelled if the sale is still stored. A confirmed sale is
    // stored under its extref, and an undo stores nothing.
    if (status == kConfirma && p->operacao == kCancelamentoVenda) {
        if (auto v = c.estado.vendas.find(p->nsuOriginal); v != c.estado.vendas.end())
            v->second.cancelada = true;
    } else if (status == kConfirma)
        c.estado.vendas[p->ref.extref] = VendaGuardada{p->numero, p->data, p->valor, false};
    // The line is built before the reset, since p is cleared next.
    const std::string linha = zeros(p->numero, 9) + " | " + nomeOperacao(p->operacao) + " | " +
                              p->valor + (status == kConfirma ? " | CONFIRMADA" : " | DESFEITA");
    p.reset();
    // The settings are reloaded so an edited vendasGuardadas applies at once.
    limitaVendas(c.estado, carregaConfiguracao(c.pasta).vendasGuardadas);
    c.gravaEstado();
    c.registra(linha);
    return kOk;
}

}  // namespace tefsim
