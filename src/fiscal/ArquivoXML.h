#pragma once
// The XML archive outside the database: one folder per store and month of emission, with the
// cancelled CF-e in "Cancelados", filled from TabCFe by ExportaXML.
#include "frame/Andamento.h"
#include "frame/BancoDados.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace emissor {

// <data root>CFe/<CNPJ digits>/<yyyy-MM of the emission>/[Cancelados/]
QString PastaArquivoCFe(const QDateTime& emitido, bool cancelado);

// Writes the missing archive copies of every emitted CF-e ("CFe" + key + ".xml", the trimmed
// stored XML and a line break) and opens this month's folder (InteracaoFiscal::abrePasta);
// answers how many were written.
// progresso receives the texts of status panel 1.
int ExportaXML(BancoDados& banco, const std::function<void(const QString&)>& progresso = {});

// "Arquivos XML" of the main window once the emission is configured: the level rule and the
// option dialog.
void ArquivosXML(BancoDados& banco, Andamento& andamento);

}  // namespace emissor
