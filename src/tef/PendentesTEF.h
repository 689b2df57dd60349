#pragma once
// Approved payments not yet confirmed to the network, kept on disk (TEF folder,
// Pendentes.ini, one section per host reference) from approval until the caller confirms or
// undoes them, so that a stop in between is resolved before the next sale.
#include "tef/OperacaoTEF.h"

#include <QList>

namespace emissor {

void guardaPendente(const QString& pastaTEF, const DadosConfirmacaoTEF& dados);
void removePendente(const QString& pastaTEF, const QByteArray& extRef);
QList<DadosConfirmacaoTEF> listaPendentes(const QString& pastaTEF);

}  // namespace emissor
