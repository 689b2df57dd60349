#pragma once
// What the operating system gives the program: folders, one running copy, the account name.
// Windows-only calls stay out of the rules; this is the Linux implementation's interface.
#include <QString>

namespace emissor {

enum class PastaEspecialId { DadosAplicacao, ProgramFiles, ProgramFilesX86 };

// The folder, with the "create" flag passed on; an error raises "Erro ao solicitar a pasta.".
QString PastaEspecial(PastaEspecialId id, bool criar);

// The data root: $VELDAR_DADOS, else the user's data folder + "/VELDAR". No trailing separator.
QString PastaDadosRaiz();

// True when another copy holds the lock of that name (in the data root); the first copy keeps
// its lock for the life of the process.
bool InstanciaEmExecucao(const QString& nome);
// Releases this process's lock (tests).
void LiberaInstancia();

// The account running the program (at most 250 characters; empty when unknown).
QString NomeUsuarioSistema();

}  // namespace emissor
