/*
 * Test wrapper for the process-wide event log. Each LogTeste owns a temporary folder and installs
 * a RegistroEventos that writes a file inside it. It reads that file back as raw bytes, as
 * Windows-1252 lines, or as messages with the leading timestamp removed.
 */
#include "support/LogTeste.h"

#include "platform/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace emissor::teste {

LogTeste::LogTeste(const QString& versao) { reinicia(versao); }

// The log is uninstalled in the body, and the temporary folder member is removed only after that,
// so no installed log outlives its folder.
LogTeste::~LogTeste() { instalaRegistro(nullptr); }

QString LogTeste::caminho() const { return m_pasta.filePath(QStringLiteral("VIz.uvu/CFe.log")); }

void LogTeste::reinicia(const QString& versao) {
    instalaRegistro(std::make_shared<RegistroEventos>(caminho(), versao));
}

bool LogTeste::preparaArquivo(const QByteArray& bytes) const {
    // The log's subfolder is created first so the file can be opened before the log has ever
    // written.
    QDir().mkpath(QFileInfo(caminho()).path());
    QFile f(caminho());
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray LogTeste::bytes() const {
    QFile f(caminho());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList LogTeste::linhas() const { return separaLinhas(deCp1252(bytes())); }

QStringList LogTeste::mensagens() const {
    // Removes a leading "dd/mm/yyyy - " or "dd/mm/yyyy hh:mm:ss - " prefix. A line without it is
    // kept whole.
    static const QRegularExpression data(
        QStringLiteral(R"(^\d{2}/\d{2}/\d{4}( \d{2}:\d{2}:\d{2})? - )"));
    QStringList saida;
    for (QString linha : linhas()) saida << linha.remove(data);
    return saida;
}

QStringList LogTeste::separaLinhas(const QString& texto) {
    QStringList saida;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        saida << texto.mid(inicio, i - inicio);
        // A CR followed by LF is one break: "a\r\nb" gives "a","b", while "a\r\rb" gives
        // "a","","b".
        if (c == QLatin1Char('\r') && i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('\n'))
            ++i;
        inicio = i + 1;
    }
    // A trailing break adds no empty last line: "a\n" gives just "a".
    if (inicio < texto.size()) saida << texto.mid(inicio);
    return saida;
}

}  // namespace emissor::teste
