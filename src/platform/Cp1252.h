#pragma once
// Windows-1252, the code page of the files shared with the Windows programs.
#include <QByteArray>
#include <QString>

namespace emissor {

QByteArray paraCp1252(const QString& texto);  // characters outside the page become '?'
QString deCp1252(const QByteArray& bytes);

}  // namespace emissor
