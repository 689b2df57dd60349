/*
 * Appends timestamped lines to TEF.log under a mutex. The file's lines are counted lazily, so a
 * file past kMaxLinhas is renamed with a date-and-time stamp and restarted with a three-line
 * banner.
 */
#include "tef/LogTEF.h"

#include "frame/Relogio.h"
#include "platform/Cp1252.h"

#include <QDir>
#include <QFile>

namespace emissor {
namespace {
QString carimbo() { return agora().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); }

bool acrescenta(const QString& caminho, const QStringList& linhas) {
    QFile f(caminho);
    if (!f.open(QIODevice::Append)) return false;
    QByteArray dados;
    // Each line is converted to Windows-1252 and ended with CRLF; the result is true only when
    // every byte was written.
    for (const QString& l : linhas) dados += paraCp1252(l) + "\r\n";
    return f.write(dados) == dados.size();
}
}  // namespace

LogTEF::LogTEF(QString pasta) : m_pasta(std::move(pasta)) {}

// Counts newline bytes in 64 KiB reads; a file that cannot be opened counts as zero lines.
void LogTEF::conta() {
    m_linhas = 0;
    QFile f(caminho());
    if (!f.open(QIODevice::ReadOnly)) return;
    while (!f.atEnd()) m_linhas += f.read(1 << 16).count('\n');
}

// The old lines are kept, renamed; nothing is rewritten.
void LogTEF::reinicia() {
    const QString dataHora = agora().toString(QStringLiteral("ddMMyyyyHHmmss"));
    QFile::rename(caminho(), m_pasta + QStringLiteral("TEF") + dataHora + QStringLiteral(".log"));
    const QString barra(80, QLatin1Char('='));
    acrescenta(
        caminho(),
        {barra, QStringLiteral("   *** LOG REINICIADO EM ") + carimbo() + QStringLiteral(" ***"),
         barra});
    // The three banner lines are the new file's count.
    m_linhas = 3;
}

void LogTEF::GravaLogTEF(const QString& texto, bool separador) {
    QMutexLocker trava(&m_trava);
    QDir().mkpath(m_pasta);
    // m_linhas is -1 until the first write, so the file is read through once per object.
    if (m_linhas < 0) conta();
    // At 100000 counted lines the next write first starts a new file.
    if (m_linhas > kMaxLinhas) reinicia();
    QStringList linhas;
    const QString t = texto.trimmed();
    if (t.isEmpty()) {
        linhas << QString();
    } else {
        if (separador) linhas << QString();
        linhas << carimbo() + QStringLiteral(" - ") + t;
    }
    // The count grows only when the append succeeded; a separator plus text adds two.
    if (acrescenta(caminho(), linhas)) m_linhas += linhas.size();
}

}  // namespace emissor
