#pragma once
// The cash book and the receivables of a sale being recorded: run inside the recording's
// transaction, they throw ErroBanco so that any failure undoes the whole sale.
#include "sale/GravaVenda.h"

namespace emissor {

// The cash the store kept (received less change) into tabcx1, and the cash box's balance.
void LancaCaixaVenda(BancoDados& banco, const VendaParaGravar& venda, qint64 controle,
                     const QDateTime& momento);

// One tabcr1 row per instalment of each on-account or bank-billing line.
void LancaContasReceber(BancoDados& banco, const VendaParaGravar& venda, qint64 controle,
                        const QDateTime& momento, const TFormasRecebimento& formas);

// `valor` in n parts of whole cents, the remainder on the last.
QList<Dinheiro> DivideParcelas(Dinheiro valor, int n);

// Due dates: the first `prazo` days after `hoje`, then every `intervalo` days.
QList<QDate> VencimentosParcelas(const QDate& hoje, int n, int prazo, int intervalo);

}  // namespace emissor
