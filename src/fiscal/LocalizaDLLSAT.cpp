/*
 * Settles which SAT library the program loads and copies it into the program folder.
 * DetectaBibliotecaPadraoSAT supplies the defaults for the settings read. LocalizaDLLSAT runs
 * after that read: with a configured path it copies the library and its companion files from the
 * library's folder, and without one it searches by maker. Each copy goes through CopiaArquivoDLL,
 * which does not replace a file already in the program folder. A new path reaches both the
 * in-memory settings and the SAT/DLL key.
 */
#include "fiscal/LocalizaDLLSAT.h"

#include "config/AcessoConfiguracoes.h"
#include "config/Configuracoes.h"
#include "fiscal/FabricantesSAT.h"
#include "frame/ContextoAplicacao.h"
#include "frame/GravaLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

namespace emissor {
namespace {

QString comBarra(const QString& pasta) {
    // An empty folder stays empty rather than becoming "/"; "C:/Arq" becomes "C:/Arq/", and
    // "C:/Arq/" is unchanged.
    return pasta.isEmpty() || pasta.endsWith(QLatin1Char('/')) ? pasta : pasta + QLatin1Char('/');
}

void defineDLL(const QString& caminho) {
    // Memory and file are updated together, so the next load reads the same path.
    configuracoes().sat.dll = caminho;
    gravaTexto(ChaveConfig::Cfg_SAT_DLL, caminho);
}

// Dimep, Sweda and Urano: the libraries the maker's one needs, then the library itself.
void copiaDaPastaDaBiblioteca(TConfiguracoesSAT& sat) {
    const QFileInfo biblioteca(sat.dll);
    const QString pasta = comBarra(biblioteca.path());
    for (const char* nome : {"zlib", "zlib1", "iconv"})
        CopiaArquivoDLL(QString::fromUtf8(nome), pasta);
    // Maker 2 does not take libxml2.
    if (sat.fabricante != 2) CopiaArquivoDLL(QStringLiteral("libxml2"), pasta);
    CopiaArquivoDLL(QStringLiteral("discoverysat.dll"), pasta);
    // The path moves to the program folder's copy only when this call copied the library; if a
    // copy was already there, the path keeps pointing at the original folder.
    if (CopiaArquivoDLL(biblioteca.fileName(), pasta))
        defineDLL(ambiente().pastaPrograma + biblioteca.fileName());
}

// The maker's folder under program files, else under the x86 one; empty when neither holds
// the library.
QString pastaInstalada(const QString& pastaWindows, const QString& bibliotecaWindows) {
    const QString relativa = CaminhoPlataforma(pastaWindows);
    const QString arquivo = NomeBibliotecaPlataforma(bibliotecaWindows);
    for (const QString& raiz : {ambiente().pastaProgramFiles, ambiente().pastaProgramFilesX86}) {
        const QString pasta = comBarra(raiz) + relativa;
        // An empty root is skipped, because comBarra("") + relativa would be a relative path.
        if (!raiz.isEmpty() && QFileInfo::exists(pasta + arquivo)) return pasta;
    }
    return QString();
}

void localizaElgin() {
    const QString pasta = pastaInstalada(kPastaElgin, QStringLiteral("dllsat.dll"));
    // With no folder, or a copy that failed or was skipped because the file already exists, the
    // path stays empty and no companion file is copied.
    if (pasta.isEmpty() || !CopiaArquivoDLL(QStringLiteral("dllsat"), pasta)) return;
    defineDLL(ambiente().pastaPrograma + NomeBibliotecaPlataforma(QStringLiteral("dllsat.dll")));
    for (const char* nome : {"Qt5Core", "Qt5SerialPort", "libgcc_s_dw2-1", "libstdc++-6",
                             "libwinpthread-1", "zlib", "quazip"})
        CopiaArquivoDLL(QString::fromUtf8(nome), pasta);
}

void localizaBematech() {
    const QString pasta = pastaInstalada(kPastaBematech, QStringLiteral("BemaSAT.dll"));
    if (pasta.isEmpty() || !CopiaArquivoDLL(QStringLiteral("BemaSAT"), pasta)) return;
    const QString programa = ambiente().pastaPrograma;
    configuracoes().sat.dll = programa + NomeBibliotecaPlataforma(QStringLiteral("BemaSAT.dll"));
    // Its settings file always replaces an older copy.
    const QString xml = NomeBibliotecaPlataforma(QStringLiteral("BemaSAT.xml"));
    // QFile::copy does not overwrite, hence the remove before the copy.
    QFile::remove(programa + xml);
    QFile::copy(pasta + xml, programa + xml);
    gravaTexto(ChaveConfig::Cfg_SAT_DLL, configuracoes().sat.dll);
}

// The simulator is built beside the program: nothing to copy.
void localizaSimulador() {
    const QString caminho = ambiente().pastaPrograma + kBibliotecaSimulador;
    // If the simulator library is missing, the path stays empty.
    if (QFileInfo::exists(caminho)) defineDLL(caminho);
}

}  // namespace

BibliotecaPadraoSAT DetectaBibliotecaPadraoSAT() {
    const QString x86 = ambiente().pastaProgramFilesX86;
    // With no x86 program-files folder, the result is maker 0 and no path.
    if (x86.isEmpty()) return {};
    // The first pair wins: when both libraries exist, maker 1 is the default.
    for (const auto& [fabricante, relativo] :
         {std::pair{1, kCaminhoDimep}, std::pair{2, kCaminhoSweda}}) {
        const QString caminho = comBarra(x86) + CaminhoPlataforma(relativo);
        if (QFileInfo::exists(caminho)) return {fabricante, caminho};
    }
    return {};
}

bool CopiaArquivoDLL(const QString& nome, const QString& pastaOrigem) {
    const QString arquivo = NomeBibliotecaPlataforma(nome);
    const QString origem = comBarra(pastaOrigem);
    const QString programa = ambiente().pastaPrograma;
    // The destination decides: a copy already there is never replaced.
    if (programa.isEmpty() || !QFileInfo::exists(origem + arquivo) ||
        QFileInfo::exists(programa + arquivo))
        return false;
    GravaLog(QStringLiteral("Copiando arquivo ") + origem + arquivo + QStringLiteral(" para ") +
             programa);
    // A failed copy answers false without a log line.
    if (!QFile::copy(origem + arquivo, programa + arquivo)) return false;
    GravaLog(QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" foi copiado com sucesso."));
    return true;
}

void LocalizaDLLSAT() {
    TConfiguracoesSAT& sat = configuracoes().sat;
    if (!sat.dll.isEmpty()) {
        // A configured path is only copied from, and only for makers 1, 2 and 5; any other maker
        // keeps it untouched.
        if (sat.fabricante == 1 || sat.fabricante == 2 || sat.fabricante == 5)
            copiaDaPastaDaBiblioteca(sat);
        return;
    }
    // Without a path, only makers 6, 7 and the simulator are searched; any other maker stays
    // without a library.
    switch (sat.fabricante) {
        case 6:
            localizaElgin();
            break;
        case 7:
            localizaBematech();
            break;
        case kFabricanteSimulador:
            localizaSimulador();
            break;
        default:
            break;
    }
}

}  // namespace emissor
