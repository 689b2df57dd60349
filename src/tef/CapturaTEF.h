#pragma once
// The TEF operations a caller uses. A card or PIX payment is approved here and confirmed to
// the network only by ConfirmaTransacaoTEF, which the caller calls once the sale is recorded
// (DesfazTransacaoTEF when recording failed). Each card line of a sale runs its own capture.
#include "frame/Dinheiro.h"
#include "platform/Resultado.h"
#include "tef/OperacaoTEF.h"

#include <QDate>
#include <functional>

namespace emissor {

RetornoTEF CapturaCartao(int16_t NumParcelas, bool Debito, const QString& CNPJ, Dinheiro Valor,
                         bool SemSeparador, const ConfigTEF& config = configTEFPadrao());
RetornoTEF CapturaPIX(const QString& CNPJ, Dinheiro Valor,
                      const ConfigTEF& config = configTEFPadrao());
// entry 1 holds the cancellation receipt; the cancellation is confirmed inside.
RetornoTEF CancelamentoTEF(const QString& NSU, const QString& CNPJ, const QDate& Data,
                           Dinheiro Valor, const ConfigTEF& config = configTEFPadrao());
// The last transaction's cardholder receipt, or empty.
QString ReimpressaoTEF(const QString& CNPJ, const ConfigTEF& config = configTEFPadrao());

// After the sale was recorded / when it could not be. Both leave nothing pending on success.
// The network keeps one transaction awaiting confirmation: with two card lines in a sale the
// caller confirms the first before capturing the second; undoing a confirmed payment is then
// a void (the customer's card is read again).
Resultado<void> ConfirmaTransacaoTEF(RetornoTEF& retorno,
                                     const ConfigTEF& config = configTEFPadrao());
Resultado<void> DesfazTransacaoTEF(RetornoTEF& retorno,
                                   const ConfigTEF& config = configTEFPadrao());
// The acquirer the capture point does not serve is forgotten (asked again at the next sale);
// the library's path, the server and the PIX acquirer stay.
void EsqueceAdquirenteTEF(const ConfigTEF& config = configTEFPadrao());

// Before the next sale: each transaction left pending by a stop is confirmed when the store
// recorded its sale (registrada answers for its host reference), undone otherwise. Answers
// how many remain pending (the library could not be reached).
int ResolvePendentesTEF(const std::function<bool(const QString&)>& registrada,
                        const ConfigTEF& config = configTEFPadrao());

}  // namespace emissor
