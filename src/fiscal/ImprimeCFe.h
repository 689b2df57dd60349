#pragma once
// The cancellation extract's way out, as the sale's (ImprimeCFe, declared in EmissaoCFe.h):
// the printer of the fiscal interaction, or a PDF in the data root.
#include "platform/Resultado.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace emissor {

// After a cancellation the SAT accepted: printed, e-mailed or skipped as `[Extrato] Metodo`
// says (2 asks), like the sale's extract after an emission.
void OfereceExtratoCancelamento(const QByteArray& xmlVenda, const QByteArray& xmlCancelamento);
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
