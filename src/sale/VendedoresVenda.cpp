/*
 * Works out the sale screen's salesperson combo. VendedoresDaTela reads the setting and the logged
 * user, asks ConsultaVendedores whether the list is read at all, and MontaTelaVendedores turns the
 * result into what is shown, preselected and how wide the total is. VendedorDaVenda decides whose
 * the recorded sale is.
 */
#include "sale/VendedoresVenda.h"

#include "config/AcessoConfiguracoes.h"
#include "frame/ContextoAplicacao.h"

#include <QSqlQuery>

namespace emissor {
namespace {
constexpr int kTotalSemUmCombo = 452;
constexpr int kTotalSemCombos = 640;
}  // namespace

QList<VendedorVenda> VendedoresVenda(BancoDados& banco) {
    // A null tipo counts as active, which the <> test alone would drop; inactive is matched in any
    // case.
    QSqlQuery q = banco.executa(
        QStringLiteral("select controle, nome, comissao from tabvend where (tipo is null) or "
                       "(lower(tipo)<>:pInativo) order by nome"),
        {{QStringLiteral("pInativo"), QStringLiteral("inativo")}});
    QList<VendedorVenda> lista;
    while (q.next())
        lista.append({q.value(0).toInt(), q.value(1).toString().trimmed(),
                      q.value(2).isNull() ? 0 : q.value(2).toDouble()});
    return lista;
}

bool ConsultaVendedores(bool atribuiVendedor, int lkVendUsuario) {
    return !(atribuiVendedor && lkVendUsuario != 0);
}

int LarguraTotal(bool comboPagamento, bool comboVendedor) {
    // Neither combo gives kTotalSemCombos, exactly one gives kTotalSemUmCombo, and both give 0,
    // which keeps the laid-out width.
    if (!comboPagamento && !comboVendedor) return kTotalSemCombos;
    return comboPagamento && comboVendedor ? 0 : kTotalSemUmCombo;
}

TelaVendedores MontaTelaVendedores(const QList<VendedorVenda>& vendedores, bool consultou,
                                   int lkVendUsuario, bool comboPagamento) {
    TelaVendedores t;
    t.mostraCombo = consultou && !vendedores.isEmpty();
    if (t.mostraCombo) {
        t.vendedores = vendedores;
        // The combo can only show one of its own: an inactive salesperson is not chosen.
        for (const VendedorVenda& v : vendedores)
            if (lkVendUsuario > 0 && v.controle == lkVendUsuario) t.preselecionado = v.controle;
    }
    t.larguraTotal = LarguraTotal(comboPagamento, t.mostraCombo);
    return t;
}

TelaVendedores VendedoresDaTela(BancoDados& banco, bool comboPagamento) {
    const int lkVend = sessao().usuario.LkVend;
    const bool consulta =
        ConsultaVendedores(leBooleano(ChaveConfig::Pref_Venda_AtribuiVendedor), lkVend);
    return MontaTelaVendedores(consulta ? VendedoresVenda(banco) : QList<VendedorVenda>{}, consulta,
                               lkVend, comboPagamento);
}

int VendedorDaVenda(int escolhidoNoCombo, int vendedorOrcamento, bool atribuiVendedor,
                    int lkVendUsuario) {
    // E.g. no combo choice and a quote from salesperson 7 gives 7, even when the user has a
    // salesperson of their own.
    if (escolhidoNoCombo > 0) return escolhidoNoCombo;
    if (vendedorOrcamento > 0) return vendedorOrcamento;
    return atribuiVendedor && lkVendUsuario > 0 ? lkVendUsuario : 0;
}

}  // namespace emissor
