/*
 * Keeps two constant tables: the SAT makers, each with its number and calling convention, and the
 * maker library files, each with its Windows name and platform name. Lookups walk these arrays in
 * order and return the first match. Names in Windows form, with or without ".dll" or inside a
 * backslash path, are mapped to platform names. A table entry is checked first. Otherwise a name
 * already containing ".so" is kept, and any other name gets a "lib" prefix and a ".so" suffix.
 */
#include "fiscal/FabricantesSAT.h"

#include <QStringList>

namespace emissor {
namespace {

using enum ConvencaoChamadaSAT;

// Numbers 1 to 12 plus the simulator. The lookups below stop at the first entry with a given
// number.
constexpr FabricanteSAT kFabricantes[] = {
    {1, "Dimep", Stdcall},
    {2, "Sweda", Stdcall},
    {3, "Tanca", Stdcall},
    {4, "Gertec/Epson", Cdecl},
    {5, "Urano", Stdcall},
    {6, "Elgin", Stdcall},
    {7, "Bematech", Stdcall},
    {8, "Kryptus", Cdecl},
    {9, "Nitere", Stdcall},
    {10, "Daruma", Stdcall},
    {11, "Control iD", Cdecl},
    {12, "Jetway", Stdcall},
    {kFabricanteSimulador, "Simulador", Cdecl},
};

// Every maker file the program looks for or copies.
constexpr NomeArquivoSAT kArquivos[] = {
    {"dllsat.dll", "libdllsat.so"},    // Dimep, Elgin
    {"SATDLL.dll", "libSATDLL.so"},    // Sweda
    {"BemaSAT.dll", "libBemaSAT.so"},  // Bematech
    {"BemaSAT.xml", "BemaSAT.xml"},    // Bematech's settings: not a library
    {"discoverysat.dll", "libdiscoverysat.so"},
    {"zlib", "libzlib.so"},
    {"zlib1", "libzlib1.so"},
    {"iconv", "libiconv.so"},
    {"libxml2", "libxml2.so"},
    {"Qt5Core", "libQt5Core.so"},
    {"Qt5SerialPort", "libQt5SerialPort.so"},
    {"libgcc_s_dw2-1", "libgcc_s_dw2-1.so"},
    {"libstdc++-6", "libstdc++-6.so"},
    {"libwinpthread-1", "libwinpthread-1.so"},
    {"quazip", "libquazip.so"},
};

// Constant-initialised, so the mapping also works for other files' static constants.
constexpr QLatin1String kExtensaoWindows(".dll");

// The match is case-insensitive: "SATDLL.DLL" becomes "SATDLL". Other names pass through
// unchanged.
QString semExtensaoWindows(const QString& nome) {
    return nome.endsWith(kExtensaoWindows, Qt::CaseInsensitive)
               ? nome.chopped(kExtensaoWindows.size())
               : nome;
}

}  // namespace

std::span<const FabricanteSAT> fabricantesSAT() { return kFabricantes; }

QString NomeFabricanteSAT(int numero) {
    for (const FabricanteSAT& f : kFabricantes)
        if (f.numero == numero) return QString::fromUtf8(f.nome);
    // An unknown number gives an empty name. ConvencaoFabricanteSAT below falls back to Stdcall
    // instead.
    return QString();
}

ConvencaoChamadaSAT ConvencaoFabricanteSAT(int numero) {
    for (const FabricanteSAT& f : kFabricantes)
        if (f.numero == numero) return f.convencao;
    return Stdcall;
}

std::span<const NomeArquivoSAT> arquivosSAT() { return kArquivos; }

// "SATDLL.dll" becomes "libSATDLL.so", and "libfoo.dll" becomes "libfoo.so" without a second
// prefix.
QString RegraNomeBiblioteca(const QString& nomeWindows) {
    const QString base = semExtensaoWindows(nomeWindows);
    const QString prefixo =
        base.startsWith(QLatin1String("lib")) ? QString() : QStringLiteral("lib");
    return prefixo + base + QStringLiteral(".so");
}

QString NomeBibliotecaPlataforma(const QString& nome) {
    const QString base = semExtensaoWindows(nome);
    // A name matches by its full form or by its base, so both "zlib1" and "zlib1.DLL" give
    // "libzlib1.so". "BemaSAT.xml" matches its own entry and keeps its name.
    for (const NomeArquivoSAT& a : kArquivos) {
        const QString windows = QString::fromUtf8(a.windows);
        if (nome.compare(windows, Qt::CaseInsensitive) == 0 ||
            base.compare(semExtensaoWindows(windows), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(a.plataforma);
    }
    // A name containing ".so" anywhere, such as "libfoo.so.1", is returned unchanged.
    if (nome.contains(QLatin1String(".so"))) return nome;
    return RegraNomeBiblioteca(nome);
}

QString CaminhoPlataforma(const QString& caminhoWindows) {
    // Only the last part is renamed. "C:\SAT\dllsat.dll" becomes "C:/SAT/libdllsat.so". A trailing
    // backslash leaves an empty last part untouched, and a path with no backslash is mapped as a
    // bare name.
    QStringList partes = caminhoWindows.split(QLatin1Char('\\'));
    if (!partes.last().isEmpty()) partes.last() = NomeBibliotecaPlataforma(partes.last());
    return partes.join(QLatin1Char('/'));
}

}  // namespace emissor
