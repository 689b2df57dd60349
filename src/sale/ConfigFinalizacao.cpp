/*
 * Gathers the settings that finishing a sale needs into one ConfigFinalizacao value, read from the
 * settings stores with their defaults. The expiry control and the card-and-cash-only flag are
 * taken from the sale screen's ConfigVenda rather than read again. When other payment kinds are
 * allowed, the receivables part also queries tabbanco for the bank account's name and fee. The
 * cash-book account and cash ids pass through IdCaixa and are kept only as a pair.
 */
#include "sale/ConfigFinalizacao.h"

#include "config/AcessoConfiguracoes.h"
#include "frame/Dialeto.h"

#include <QSqlQuery>

namespace emissor {
namespace {

// Fills the bank part of the receivables rules. With no account id above 0 it returns before
// reading the fee flag or querying. When tabbanco has no row for the id, the flag is set but the
// name and fee keep their defaults.
void leBancoReceber(BancoDados& banco, RegrasReceber& r) {
    using C = ChaveConfig;
    r.lkBanco = leInteiro(C::Kova_ContasReceber_LkBanco, 0);
    if (r.lkBanco <= 0) return;
    r.cobrarTaxaBanco = leBooleano(C::Kova_ContasReceber_ATCB);
    QSqlQuery q =
        banco.executa(QStringLiteral("select banco, taxa from tabbanco where controle=:pBanco"),
                      {{QStringLiteral("pBanco"), r.lkBanco}});
    if (!q.next()) return;
    r.nomeBanco = q.value(0).toString().trimmed();
    // The fee is read through the connection's dialect as a money value, not by a plain variant
    // conversion.
    r.taxaBanco = banco.dialeto().leDinheiro(q.value(1));
}

}  // namespace

// Example: " 12 " gives 12; "0", "-3", "abc" and empty text all give 0, either because toInt fails
// or because the id is below 1.
int IdCaixa(const QString& texto) {
    bool ok = false;
    const int id = texto.trimmed().toInt(&ok);
    return ok && id >= 1 ? id : 0;
}

ConfigFinalizacao LeConfigFinalizacao(BancoDados& banco, const ConfigVenda& venda) {
    using C = ChaveConfig;
    ConfigFinalizacao c;
    c.integrador = leInteiro(C::Cfg_TEF_Integrador, 0);
    c.comprovanteTamFonte = leInteiro(C::Cfg_TEF_ComprovanteTamFonte, 8);
    c.apagaOrcamento = leBooleano(C::Kova_Orcamento_ApPosVenda);
    c.sempreImprimirCV = leBooleano(C::Kova_PV_SempreImprimirCV);
    c.atribuiVendedor = leBooleano(C::Pref_Venda_AtribuiVendedor);
    c.controleValidade = venda.ControleValidade;
    c.cnpj = leTexto(C::Kova_Geral_Cnpj);
    c.razaoSocial = leTexto(C::Kova_Geral_RazaoSocial);
    c.nomeFantasia = leTexto(C::Kova_Geral_NomeFantasia).trimmed();
    c.lancarNoCaixa = leBooleano(C::Pref_Venda_LancarNoCaixa);
    // Both ids or none: an unusable one leaves the cash book alone for the whole run.
    c.lkConta = IdCaixa(leTexto(C::Pref_Venda_Cx2));
    c.lkCaixa = IdCaixa(leTexto(C::Pref_Venda_Cx3));
    // Example: Cx2 "5" with Cx3 empty leaves both ids at 0, so no cash-book entry is made.
    if (c.lkConta == 0 || c.lkCaixa == 0) c.lkConta = c.lkCaixa = 0;
    c.receber.geraNumDoc = leBooleano(C::Kova_ContasReceber_GeraNumDoc);
    c.receber.juros = leTexto(C::Kova_ContasReceber_Juros).trimmed().toDouble();
    c.receber.nomeFantasia = c.nomeFantasia;
    // The bank account is looked up only when the sale may take payments other than card and cash.
    if (!venda.SomenteCartaoDinheiro) leBancoReceber(banco, c.receber);
    c.parcelamento.prazo = leInteiro(C::Kova_ContasReceber_Prazo, 0);
    c.parcelamento.intervalo = leInteiro(C::Kova_ContasReceber_Parcela, 0);
    c.parcelamento.maximo = leInteiro(C::Kova_ContasReceber_QuantMaxParcelas, 0);
    c.tef = configTEFPadrao();
    return c;
}

}  // namespace emissor
