#include "fiscal/FontesExtrato.h"

#include "frame/GravaLog.h"

#include <QFontDatabase>
#include <QResource>

#include <fontconfig/fontconfig.h>

// Outside the namespace: the resource's initialiser is a global function.
static void registraRecursoFontes() { Q_INIT_RESOURCE(fontes); }

namespace emissor {
namespace {

bool registra() {
    registraRecursoFontes();
    bool todas = true;
    for (const char* nome : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        // Read in place: the resource is stored uncompressed, so no copy is made for Qt.
        const QResource r(QStringLiteral(":/fontes/") + QLatin1String(nome));
        const bool ok =
            r.isValid() && r.compressionAlgorithm() == QResource::NoCompression &&
            QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                reinterpret_cast<const char*>(r.data()), static_cast<qsizetype>(r.size()))) >= 0;
        if (!ok)
            GravaLog(QStringLiteral("Fonte do extrato não registrada: ") + QLatin1String(nome));
        todas = todas && ok;
    }
    return todas;
}

}  // namespace

bool RegistraFontesExtrato() {
    static const bool registradas = registra();
    return registradas;
}

void UsaSoFontesProprias() {
    // An empty configuration made current before Qt asks for one: Qt's font database then
    // lists no system font and adds the bundled ones to it.
    FcConfig* vazia = FcConfigCreate();
    if (!vazia) return;
    // On failure the system's configuration is read as before: nothing to report (this runs
    // before the log exists).
    FcConfigSetCurrent(vazia);
    FcConfigDestroy(vazia);  // the current configuration keeps its own reference
}

}  // namespace emissor
