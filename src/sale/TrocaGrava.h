#pragma once
// Recording an exchange with the sale that spends its credit: the goods go back into stock as a
// stock entry of type exchange, and the exchange log (tabtrocas) names the earlier sale.
#include "sale/GravaVenda.h"
#include "sale/Venda.h"

namespace emissor {

// Inside the caller's transaction; throws ErroBanco. Answers the stock entry's Controle.
qint64 GravaTroca(BancoDados& banco, const DadosTroca& troca, int lkUsuario, int lkCliente,
                  const QDateTime& momento);

// What the finalisation adds for a sale spending an exchange credit: the exchange itself and
// its payment row (the exchange method, the credit, no change). Nothing without a credit.
void IncluiTroca(VendaParaGravar& gravar, const Venda& venda, const TFormasRecebimento& formas);

}  // namespace emissor
