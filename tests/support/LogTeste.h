#pragma once
// An event log in a temporary folder, installed as the process-wide log for the life of the
// object, and the means to prepare its file and read it back.
#include "frame/GravaLog.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

namespace emissor::teste {

class LogTeste {
public:
    explicit LogTeste(const QString& versao = QString());
    ~LogTeste();

    bool valido() const { return m_pasta.isValid(); }  // QVERIFY it: no folder, no test
    QString pasta() const { return m_pasta.path(); }
    QString caminho() const;  // <temp>/VIz.uvu/CFe.log

    // A new run of the program: a new log object on the same file (first write again).
    void reinicia(const QString& versao = QString());
    // Writes the file as a previous run would have left it.
    bool preparaArquivo(const QByteArray& bytes) const;

    QByteArray bytes() const;
    QStringList linhas() const;     // split like the log's own reader, decoded from Windows-1252
    QStringList mensagens() const;  // the text after "date time - " (lines without it whole)

    // CR, LF or CRLF end a line; a last line without a break counts.
    static QStringList separaLinhas(const QString& texto);

private:
    QTemporaryDir m_pasta;
};

}  // namespace emissor::teste
