#pragma once
// The sale XML of a CF-e (the form the SAT's EnviarDadosVenda takes: only the tags the
// checkout fills) built from the prepared items, the recipient and the order's payments.
#include "fiscal/DadosCFe.h"

#include <QByteArray>

namespace emissor {

// What the SAT set-up supplies for ide and emit, and the layout to write.
struct DadosIdentificacaoCFe {
    QString cnpjSoftwareHouse;  // ide/CNPJ
    QString signAC;
    int numeroCaixa = 1;
    QString emitCNPJ;
    QString emitIE;
    QString emitIM;         // empty: not written
    QString cRegTribISSQN;  // empty: not written
    QString indRatISSQN = QStringLiteral("N");
    RegimeTributario regime = RegimeTributario::SimplesNacional;
    QString versaoDadosEnt = QStringLiteral("0.07");  // "0.07", "0.08" or "0.09"
};

struct CSTsPISCOFINS {
    QString pis;
    QString cofins;
};

// Settings CSTPIS and CSTCOFINS (section VIz.uvu of TABKOVAINI); an empty one is "49" under
// Simples Nacional and "01" under the normal regime. The store's settings are not changed.
CSTsPISCOFINS CSTPadraoPISCOFINS(RegimeTributario regime);

struct PagamentoCFe {
    QString cMP;
    DecimalExato vMP;
};

// Everything the sale XML holds.
struct DocumentoVendaCFe {
    DadosIdentificacaoCFe identificacao;
    TDadosDestinatario destinatario;
    QList<TDadosProduto> itens;  // with the values PreencheProdutos works out
    CSTsPISCOFINS cst;
    DecimalExato vCFeLei12741;
    QList<PagamentoCFe> pagamentos;
    QString infCpl;
};

// The sale XML (UTF-8, no indentation) of the document.
QByteArray EscreveVendaCFe(const DocumentoVendaCFe& documento);

// vCFeLei12741: the federal, state and municipal approximate taxes, each rounded once (ABNT) to
// the cent, added up.
DecimalExato TributosAproximadosCFe(const TotaisProdutos& totais);

// "Valor aprox. tributos: Federal R$ 1,23 (4,50%), Estadual ... . Fonte: IBPT": the amounts
// rounded as in vCFeLei12741; each percent is the exact amount over the total (0 for a zero
// total).
QString TextoTributosAproximados(const TotaisProdutos& totais, const DecimalExato& totalCFe);

// The checks of the prepared order that need no SAT: a total of 0.00 is refused, and so is a
// shortfall of more than one cent of two or more payment rows against the total (payment rows
// of 0.00 do not count), and payments that would need more MP lines than the layout's 10. A
// refusal names the amounts, is logged and shown: false.
bool ConfereTotalEPagamentos(BancoDados& banco, const EstadoEmissao& estado);

// Builds the sale XML of the prepared order (PreencheProdutos first) and keeps it as the
// pending XML of the state; the checks of ConfereTotalEPagamentos are made again, and so are
// the item count, the items' ICMS groups and the recipient's CPF/CNPJ. Each item with an IBPT
// rate carries its share of vCFeLei12741 (vItem12741). The SAT must already be initialised by
// the caller. Any error or refusal is logged and shown, and answers false.
bool ConstroiCFe(BancoDados& banco, EstadoEmissao& estado, const TDadosDestinatario& destinatario,
                 const DadosIdentificacaoCFe& identificacao);

}  // namespace emissor
