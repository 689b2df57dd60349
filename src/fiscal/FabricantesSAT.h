#pragma once
// The SAT makers the program knows and the names their files take on this platform.
#include <QString>
#include <span>

namespace emissor {

enum class ConvencaoChamadaSAT { Stdcall, Cdecl };

struct FabricanteSAT {
    int numero;
    const char* nome;
    ConvencaoChamadaSAT convencao;
};

// The project's SAT device simulator (libsatsim.so): chosen like any maker, never detected,
// so that a store without a device is never made to issue against a simulator.
constexpr int kFabricanteSimulador = 13;

// Makers 1 to 12 and the simulator, in number order.
std::span<const FabricanteSAT> fabricantesSAT();
// The maker's name; empty for 0 and for an unknown number.
QString NomeFabricanteSAT(int numero);
// cdecl for makers 4, 8, 11 and the simulator; stdcall for the others (on x86-64 Linux both
// are the one platform convention: kept for the SAT client's settings).
ConvencaoChamadaSAT ConvencaoFabricanteSAT(int numero);

// A maker's file name as the Windows install has it and as this platform's install has it.
struct NomeArquivoSAT {
    const char* windows;
    const char* plataforma;
};
std::span<const NomeArquivoSAT> arquivosSAT();

// The platform name of a library named the Windows way, with or without ".dll": the
// table's, or else by the table's rule: ".dll" dropped, "lib" put in front unless the name
// starts with it, ".so" appended, letter case kept (dllsat.dll -> libdllsat.so). A name
// already holding ".so" stays as it is.
QString NomeBibliotecaPlataforma(const QString& nome);
// The rule alone.
QString RegraNomeBiblioteca(const QString& nomeWindows);

// A path relative to a program-files folder, written the Windows way ("Pasta\arquivo.dll"),
// as this platform's install has it: folder names kept (blanks and accents included),
// separators '/', the file through NomeBibliotecaPlataforma.
QString CaminhoPlataforma(const QString& caminhoWindows);

}  // namespace emissor
