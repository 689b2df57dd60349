#pragma once
// A whole file's bytes, read or written; reading gives nothing when the file cannot be read.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace emissor::teste {

inline QByteArray leArquivo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool gravaArquivo(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dados) == dados.size();
}

}  // namespace emissor::teste
