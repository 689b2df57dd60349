/*
 * Builds the sale screen's settings from the settings stores, each with its own default, and
 * copies the logged user's sale rights from the session. Both functions return plain values, so
 * the screen keeps a snapshot: later changes to the stores or the session do not reach it until
 * they are read again.
 */
#include "sale/ConfigVenda.h"

#include "config/AcessoConfiguracoes.h"
#include "frame/ContextoAplicacao.h"

namespace emissor {

ConfigVenda LeConfigVenda() {
    using C = ChaveConfig;
    ConfigVenda c;
    c.LeEtiBal = leInteiro(C::Kova_PV_LeEtiBal, 0);
    c.EtiBalTamCod = leInteiro(C::Kova_PV_EtiBalTamCod, 6);
    c.EtiBalDecPeso = leInteiro(C::Kova_PV_EtiBalDecPeso, 2);
    c.ChkQuantidade = leBooleano(C::Kova_PV_ChkQuantidade);
    c.NCEstNeg = leBooleano(C::Kova_PV_NCEstNeg);
    c.PedAutorizaNeg = leBooleano(C::Kova_Estoque_PedAutorizaNeg);
    // Expiry control needs both settings on; either one off turns it off for the sale.
    c.ControleValidade =
        leBooleano(C::Kova_Estoque_UsaValidade) && leBooleano(C::Veldar_VendaBalcao_PedirValidade);
    c.PermitirValorZero = leBooleano(C::Kova_PV_PermitirValorZero);
    c.FocarValorUnitario = leBooleano(C::Veldar_VendaBalcao_FocarValorUnitario);
    // The dialog's own default is 100 where the login's is 0.
    c.PercDescontoLoja = leReal(C::Kova_PV_PercDesconto, 100);
    c.TipoDesconto = leInteiro(C::Veldar_Venda_TipoDesconto, 0);
    c.FonteProdsTamanho = leInteiro(C::Veldar_VendaBalcao_FonteProdsTamanho, 14);
    c.PagamentoMisto = leBooleano(C::Pref_Venda_PagamentoMisto);
    c.SomenteCartaoDinheiro = leBooleano(C::Pref_Venda_SomenteCartaoDinheiro);
    c.AceitaCheque = leBooleano(C::Pref_Venda_AceitaCheque);
    c.NuncaVenderDevedor = leBooleano(C::Kova_PV_NuncaVenderDevedor);
    c.PedirNumOrca = leBooleano(C::Pref_Venda_PedirNumOrca);
    return c;
}

// Aggregate order must follow the struct: nivel, PVAltPreco, PVCancItem, PVCancVenda, DescMax.
DireitosVenda DireitosDoUsuario() {
    const UsuarioLogado& u = sessao().usuario;
    return DireitosVenda{u.nivel, u.PVAltPreco, u.PVCancItem, u.PVCancVenda, u.DescMax};
}

}  // namespace emissor
