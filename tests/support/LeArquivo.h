#pragma once
// A whole file's bytes; empty when it cannot be read.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace emissor::teste {

inline QByteArray leArquivo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace emissor::teste
