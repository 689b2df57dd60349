/*
 * Installs Qt's own qtbase translation for Brazilian Portuguese from Qt's translations folder. A
 * missing file is logged with the folder searched, and the function answers false. Otherwise it
 * answers whether the application accepted the translator.
 */
#include "frame/ui/TraducaoQt.h"

#include "frame/GravaLog.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace emissor {

bool InstalaTraducaoQt(QCoreApplication& aplicacao) {
    // Owned by the application: it must outlive every window.
    auto* tradutor = new QTranslator(&aplicacao);
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The name is built as qtbase, then "_", then the locale's suffix, inside `pasta`.
    if (!tradutor->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                        QStringLiteral("_"), pasta)) {
        GravaLog(QStringLiteral("Tradução dos textos do Qt não encontrada em ") + pasta);
        // Deleted at once on failure; on success the application's ownership keeps the translator
        // alive.
        delete tradutor;
        return false;
    }
    return QCoreApplication::installTranslator(tradutor);
}

}  // namespace emissor
