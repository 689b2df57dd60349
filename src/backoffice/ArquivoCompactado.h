#pragma once
// Archives attached to e-mails, written through libarchive: a zip (deflate) or a 7z (LZMA,
// level 5). Each entry's bytes go in exactly as given.
#include "platform/Resultado.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace emissor {

struct EntradaArquivo {
    QString nome;  // the path inside the archive, "/" separated
    QByteArray dados;
    QDateTime modificado;
};

enum class FormatoArquivo { Zip, SeteZip };

// Writes the archive whole; a failed write leaves no file behind.
Resultado<void> GravaArquivoCompactado(const QString& caminho, FormatoArquivo formato,
                                       const QList<EntradaArquivo>& entradas);

}  // namespace emissor
