#pragma once
// What the CF-e-SAT sale layout limits, checked before sending: a SAT answers a breach only with
// "1999 Erro não identificado", which tells the cashier nothing.
#include <QString>

namespace emissor {

constexpr int kMaxItensCFe = 500;          // det
constexpr int kMaxPagamentosCFe = 10;      // pgto/MP
constexpr int kTamanhoCodigoProduto = 60;  // cProd
constexpr int kTamanhoDescricao = 120;     // xProd
constexpr int kTamanhoUnidade = 6;         // uCom
constexpr int kTamanhoNomeCliente = 60;    // dest/xNome (at least 2)
constexpr int kTamanhoEntrega = 60;        // the texts of entrega
constexpr int kTamanhoInfCpl = 5000;       // infAdic/infCpl
constexpr int kDigitosCEST = 7;
constexpr int kInteirosQuantidade = 11;  // qCom: up to 11 integer digits

// A text as the layout's C fields take it: characters XML 1.0 cannot carry become blanks, no
// blank at either end, and at most maximo characters (counted as the SAT counts them, by code
// point).
QString TextoParaCFe(const QString& texto, int maximo);

// Characters of the text as the SAT counts them (a pair of surrogates is one).
int CaracteresCFe(const QString& texto);

}  // namespace emissor
