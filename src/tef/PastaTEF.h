#pragma once
// Where the TEF client keeps its files: an absolute folder under the data root (never the
// current folder), its settings file TEF.ini and the library's path.
#include <QString>

namespace emissor {

// <data root>/TEF/, with the trailing separator.
QString pastaTEFPadrao();

// The library's file name the path rule looks for (the Windows name; a Linux shared library
// given by its own path is used as it is).
inline constexpr const char* kNomePGWebLib = "PGWebLib.dll";

// The path rule: TEF.ini's DLLPayGo, else the environment's PathPGWebLib when it names the
// library file, else the TEF folder's copy; a path that is not a library file is a folder.
// consultouAmbiente: PathPGWebLib was read and not empty (it changes the missing-file hint).
struct CaminhoPGWeb {
    QString caminho;
    bool consultouAmbiente = false;
};
CaminhoPGWeb caminhoPGWebLib(const QString& dllPayGo, const QString& pathPGWebLib,
                             const QString& pastaTEF);

// WebServicePayGo trimmed, or the gateway on the network's port.
QString servidorPayGo(const QString& webServicePayGo);
inline constexpr const char* kServidorPayGoPadrao = "pos.paygoweb.com.br:17500";

}  // namespace emissor
