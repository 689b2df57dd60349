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

enum class EstadoInstancia { Unica, OutraCopia, SemGravacao };
struct TravaInstancia {
    EstadoInstancia estado = EstadoInstancia::Unica;
    QString motivo;  // SemGravacao: why the data root cannot be written, in Portuguese
};

// Takes the lock of that name in the data root; the first copy keeps it for the life of the
// process. A data root that cannot be written (read-only, full disk) is told apart from a
// second copy.
TravaInstancia TravaInstanciaUnica(const QString& nome);
// True when the lock could not be taken (another copy, or a data root that cannot be written).
bool InstanciaEmExecucao(const QString& nome);
// Releases this process's lock (tests).
void LiberaInstancia();

// The account running the program (at most 250 characters; empty when unknown).
QString NomeUsuarioSistema();

}  // namespace emissor
