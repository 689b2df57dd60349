#pragma once
// Where the SAT maker's library is: the default at settings load, the copy of a maker's
// library and its companion files into the program folder, and the simulator.
#include <QString>

namespace emissor {

// Maker folders under a program-files folder, written as the Windows install has them and
// turned into this platform's paths by CaminhoPlataforma. The Dimep folder's leading blank
// is kept as it has always been written: the default looks for exactly that name.
inline const QString kCaminhoDimep = QStringLiteral(" D_SAT-MANAGER\\dllsat.dll");
inline const QString kCaminhoSweda =
    QStringLiteral("Sweda Informática Ltda\\Ativação SAT Sweda\\SATDLL.dll");
inline const QString kPastaElgin = QStringLiteral("ELGIN\\SW Ativação Linker\\");
inline const QString kPastaBematech =
    QStringLiteral("Bematech\\ActivationSoftwarePackage\\ActivationSoftware\\");
inline const QString kBibliotecaSimulador = QStringLiteral("libsatsim.so");

// Not BibliotecaSAT: that is the loaded library of the SAT client (one name, one type).
struct BibliotecaPadraoSAT {
    int fabricante = 0;
    QString caminho;
};

// The defaults of SAT/Fabricante and SAT/DLL: Dimep's library under the x86 program-files
// folder, else Sweda's, else maker 0 and no path.
BibliotecaPadraoSAT DetectaBibliotecaPadraoSAT();

// Copies pastaOrigem + the file into the program folder when the source exists and the
// program folder has no file of that name yet. The name is given the Windows way (".dll"
// optional) and taken through NomeBibliotecaPlataforma. Answers whether it copied.
bool CopiaArquivoDLL(const QString& nome, const QString& pastaOrigem);

// Finds and copies the chosen maker's library (configuracoes().sat); a new path is also
// written to SAT/DLL. Copy failures are silent: the path then stays as it was.
void LocalizaDLLSAT();

}  // namespace emissor
