#pragma once
// The access log: one TABLOG row per interactive run with the user, the station, the start
// and end and the actions taken. The record lives in sessao().logAcesso, grows in memory
// and is written back by FinalizaLogAcesso.
#include <QString>

namespace emissor {

// Opens the run's TABLOG row with the first action. An empty station means the system
// account's name. Without a TabLOG table the run has no access log and nothing is shown.
// Also routes GravaLog(texto, true) to AdicionaAcaoLog.
void RegistraLogAcesso(const QString& primeiraAcao, const QString& estacao = QString());

// Appends an action ("date time - text"); gravarLog also writes the text to the event log,
// salvar writes the record at once. Opens the record first when the run has none yet.
void AdicionaAcaoLog(const QString& acao, bool gravarLog = false, bool salvar = false);

// Writes Fim and the actions to the open row, when something is unsaved.
void FinalizaLogAcesso();

}  // namespace emissor
