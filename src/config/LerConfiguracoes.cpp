/*
 * Fills the in-memory settings and the time-server entries of the application context from the
 * stored configuration, once per process. LerConfiguracoes checks the execution flag, shows a busy
 * cursor and calls carrega. carrega checks the tax regime first, then runs the section readers in
 * a fixed order: extract, time servers, sale, emitter, then emission with the SAT codes and TEF.
 * Each reader overwrites its struct's fields with what leInteiro, leBooleano and leTexto answer. A
 * failure part way therefore leaves the earlier sections loaded and the later ones at their
 * previous values.
 */
#include "config/LerConfiguracoes.h"

#include "config/AcessoConfiguracoes.h"
#include "config/Configuracoes.h"
#include "config/CursorEspera.h"
#include "frame/BancoDados.h"
#include "frame/ContextoAplicacao.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/TKOVAINI.h"
#include "frame/TabConfig.h"
#include "frame/Utilitarios.h"

#include <QFileInfo>

namespace emissor {
namespace {

using C = ChaveConfig;

// Every field is overwritten from the store, so the struct's initialisers hold only until the
// first load or after reiniciaConfiguracoes.
void leExtrato(TConfiguracoesExtrato& e) {
    e.metodo = leInteiro(C::Pref_Extrato_Metodo);
    e.modeloImpressao = leInteiro(C::Pref_Extrato_ModeloImpressao);
    e.selecionaImpressora = leBooleano(C::Pref_Extrato_SelecionaImpressora);
    e.largura = leInteiro(C::Pref_Extrato_Largura);
    e.margemEsquerda = leInteiro(C::Pref_Extrato_MargemEsquerda);
    e.margemDireita = leInteiro(C::Pref_Extrato_MargemDireita);
    e.topo = leInteiro(C::Pref_Extrato_Topo);
    e.fundo = leInteiro(C::Pref_Extrato_Fundo);
    e.gravarPDF = leBooleano(C::Pref_Extrato_GravarPDF);
}

// The defaults are the clock check's, put in the context at start-up.
void leServidoresHora(AmbienteAplicacao& amb) {
    amb.servidorDH1 = leTexto(C::Cfg_Geral_ServidorDH1, amb.servidorDH1);
    amb.servidorDH2 = leTexto(C::Cfg_Geral_ServidorDH2, amb.servidorDH2);
}

void leVenda(TConfiguracoesVenda& v) {
    v.lancarNoCaixa = leBooleano(C::Pref_Venda_LancarNoCaixa);
    v.cx2 = leTexto(C::Pref_Venda_Cx2);
    v.cx3 = leTexto(C::Pref_Venda_Cx3);
    v.aceitaCheque = leBooleano(C::Pref_Venda_AceitaCheque);
    v.pagamentoMisto = leBooleano(C::Pref_Venda_PagamentoMisto);
    v.somenteCartaoDinheiro = leBooleano(C::Pref_Venda_SomenteCartaoDinheiro);
    v.atribuiVendedor = leBooleano(C::Pref_Venda_AtribuiVendedor);
    v.pedirNumOrca = leBooleano(C::Pref_Venda_PedirNumOrca);
}

void leEmitente(TConfiguracoes& cfg) {
    TEmitente& e = cfg.emitente;
    e.cnpj = leTexto(C::Kova_Geral_Cnpj);
    e.inscEst = leTexto(C::Kova_Geral_InscEst);
    e.razaoSocial = leTexto(C::Kova_Geral_RazaoSocial);
    e.nomeFantasia = leTexto(C::Kova_Geral_NomeFantasia).trimmed();
    e.telefone = leTexto(C::Kova_Geral_Telefone);
    e.logradouro = leTexto(C::Kova_Geral_Logradouro);
    e.numero = leTexto(C::Kova_Geral_Numero);
    e.complemento = leTexto(C::Kova_Geral_Complemento);
    e.bairro = leTexto(C::Kova_Geral_Bairro);
    e.cidade = leTexto(C::Kova_Geral_Cidade);
    e.codCidade = leInteiro(C::Kova_Geral_CodCidade);
    // The postal code is kept as a number, so the leading zero is lost; e.g. "01310-100" becomes
    // 1310100, and cepTexto pads it back.
    e.cep = CEPComoNumero(leTexto(C::Kova_Geral_CEP));
    e.email = leTexto(C::Kova_Geral_Email);
    e.estado = QStringLiteral("SP");
    // The PIS and COFINS CSTs sit at the top level of TConfiguracoes, not in TEmitente, but are
    // read together with the emitter.
    cfg.cstPIS = leTexto(C::Kova_VIzuvu_CSTPIS);
    cfg.cstCOFINS = leTexto(C::Kova_VIzuvu_CSTCOFINS);
}

// Order matters here: the capture point is read first, so an integrator of 0 can be corrected to 1
// before the automation name and version are set for integrator 1.
void leTEF(TConfiguracoesTEF& t) {
    t.pontoCaptura = leTexto(C::Cfg_TEF_PontoCaptura).trimmed();
    t.integrador = leInteiro(C::Cfg_TEF_Integrador);
    // A capture point only makes sense with the card-payment library.
    if (!t.pontoCaptura.isEmpty() && t.integrador == 0) {
        t.integrador = 1;
        // Written back so the correction is also in the store for later runs and other readers.
        gravaInteiro(C::Cfg_TEF_Integrador, 1);
    }
    // For any other integrator, the name and version keep whatever they held before, which is
    // empty by default.
    if (t.integrador == 1) {
        t.nomeAutomacao = QStringLiteral("viz.uvu");
        t.versaoAutomacao = QStringLiteral("1.3");
    }
    t.comprovanteTamFonte = leInteiro(C::Cfg_TEF_ComprovanteTamFonte);
}

// Only the activation code, the signature and the code page of the SAT are read; fabricante, dll
// and versaoDadosEnt are not touched here.
void leEmissaoSATTEF(TConfiguracoes& cfg) {
    cfg.cfop = leTexto(C::Cfg_Emissao_CFOP);
    cfg.pedirCPF = leBooleano(C::Cfg_Emissao_PedirCPF);
    cfg.sat.codAtivacao = leTexto(C::Cfg_SAT_CodAtivacao);
    cfg.sat.codVinc = leTexto(C::Cfg_SAT_CodVinc);
    cfg.sat.pagCod = leInteiro(C::Cfg_SAT_PagCod);
    leTEF(cfg.tef);
}

// The tax-regime check runs against the database before any section; if it throws, no section is
// read at all.
void carrega(AmbienteAplicacao& amb, TConfiguracoes& cfg) {
    VerificaRegimeTributario(banco(), amb.regime);
    leExtrato(cfg.extrato);
    leServidoresHora(amb);
    leVenda(cfg.venda);
    leEmitente(cfg);
    leEmissaoSATTEF(cfg);
}

}  // namespace

// Everything but digits is stripped first; no digits, or a number too large for qint64, gives 0.
// E.g. "12.345-678" becomes "12345678", then 12345678.
qint64 CEPComoNumero(const QString& cep) {
    bool ok = false;
    const qint64 n = SomenteNumeros(cep).toLongLong(&ok);
    return ok ? n : 0;
}

void LerConfiguracoes() {
    // Returns before the cursor and the log line, so repeated calls cost nothing and leave no log
    // entry.
    if (execucao().configuracoesLidas) return;
    // The cursor is restored when this object leaves scope, including after a caught exception.
    CursorEspera cursor;
    GravaLog(QStringLiteral("LerConfiguracoes - Carregando configurações gravadas"));
    try {
        carrega(ambiente(), configuracoes());
    } catch (const std::exception& e) {
        GravaLog(QStringLiteral("Ocorreu um erro na função LerConfiguracoes: ") +
                 QString::fromUtf8(e.what()));
    }
    execucao().configuracoesLidas = true;
}

}  // namespace emissor
