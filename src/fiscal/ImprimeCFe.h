#pragma once
// The cancellation extract's way out, as the sale's (ImprimeCFe, declared in EmissaoCFe.h):
// the printer of the fiscal interaction, or a PDF in the data root.
#include "fiscal/InteracaoFiscal.h"
#include "frame/Andamento.h"
#include "frame/BancoDados.h"
#include "platform/Resultado.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace emissor {

// Where an extract goes, as `[Extrato] Metodo` says: 0 printed, 1 e-mailed, any other value
// asks the operator. The emission, the reprint and the cancellation share it.
DestinoExtrato DestinoDoExtrato();
// After a cancellation the SAT accepted: printed, e-mailed to the customer of `pedido` or
// skipped, like the sale's extract after an emission.
void OfereceExtratoCancelamento(BancoDados& banco, qint64 pedido, const QByteArray& xmlVenda,
                                const QByteArray& xmlCancelamento, Andamento& andamento);
// The sale's extract PDF written again from its stored CF-e (when the file went missing);
// answers its path.
Resultado<QString> RegeneraExtratoPDF(const QByteArray& xml);
// Prints the cancellation extract (or writes its PDF).
void ImprimeCancelamentoCFe(const QByteArray& xmlVenda, const QByteArray& xmlCancelamento);
// The cancellation CF-e the SAT client saved for the sale `chaveVenda` emitted on `emissao`
// ("Cancelados" of that month's archive folder or of the next one, since a cancellation may
// follow its sale across midnight of the month's last day); empty when there is none.
QByteArray LocalizaCancelamento(const QString& chaveVenda, const QDate& emissao);

}  // namespace emissor
