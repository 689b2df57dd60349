#pragma once
// The XML archive outside the database: one folder per store and month of emission, with the
// cancelled CF-e in "Cancelados", filled from TabCFe by ExportaXML.
#include "fiscal/ControladorInicial.h"
#include "frame/BancoDados.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace emissor {

// <data root>CFe/<CNPJ digits>/<yyyy-MM of the emission>/[Cancelados/]
QString PastaArquivoCFe(const QDateTime& emitido, bool cancelado);

// How a folder is opened in the system's file manager; the GUI installs it. Without one
// (unattended) the folder is only logged.
void defineAbrePasta(std::function<void(const QString& pasta)> abre);

// Writes the missing archive copies of every emitted CF-e ("CFe" + key + ".xml", the trimmed
// stored XML and a line break) and opens this month's folder; answers how many were written.
// progresso receives the texts of status panel 1.
int ExportaXML(BancoDados& banco, const std::function<void(const QString&)>& progresso = {});

// "Arquivos XML" of the main window once the emission is configured: the level rule and the
// option dialog.
void ArquivosXML(BancoDados& banco, const EventosJanelaInicial& eventos);

}  // namespace emissor
