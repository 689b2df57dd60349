#pragma once
// The item-side writes of a sale's recording (tabest3b, tabest1, tabest2b) and its card rows
// (TabCar1). Inside the recording's transaction; they throw ErroBanco.
#include "sale/GravaVenda.h"

namespace emissor {

// A quantity as the engine's column takes it (SQLite REAL, the servers an exact decimal).
QVariant valorQuantidade(const Dialeto& d, const DecimalExato& q);

void GravaCartoes(BancoDados& banco, const VendaParaGravar& v, qint64 controle,
                  const QDateTime& momento);
// Answers the sum of the recorded lines' totals.
Dinheiro GravaItens(BancoDados& banco, const VendaParaGravar& v, qint64 controle,
                    const QDateTime& momento);
// Stock moves on the server (quantidade - :q), products locked in id order so that two
// checkouts selling the same goods never deadlock; a product that is gone fails the sale.
void BaixaEstoque(BancoDados& banco, const VendaParaGravar& v);
// Takes each line's quantity out of its expiry lots, oldest row first.
void BaixaLotes(BancoDados& banco, const VendaParaGravar& v);

}  // namespace emissor
