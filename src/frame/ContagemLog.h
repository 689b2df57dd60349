#pragma once
// The line count of the event log, kept beside it (CFe.log.linhas) so that a run's first write
// need not read the whole file: only what was appended since the count was saved is read.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace emissor {

// Line breaks counted the way the list of lines splits a text: CR, LF or CRLF each end a line,
// and a last line without a break still counts.
class ContagemLog {
public:
    // Feeds the next bytes of the file.
    void soma(const QByteArray& bloco);
    // Reads the file from where this count stopped to its end; false on a read error.
    bool somaArquivo(QFile& arquivo);

    qint64 linhas() const { return m_quebras + (terminaEmLinha() ? 0 : 1); }
    bool terminaEmLinha() const { return m_ultimo == '\r' || m_ultimo == '\n'; }
    bool soCrLf() const { return m_soCrLf && !m_crPendente; }
    qint64 tamanho() const { return m_tamanho; }

    // The count of the file saved by `salva`, when it still describes the start of that file
    // (the bytes before the saved end are unchanged); otherwise a count from nothing.
    static ContagemLog deArquivo(const QString& log);
    // Best effort: a count that cannot be saved only makes the next start read the file.
    void salva(const QString& log) const;
    static QString caminhoContagem(const QString& log);

private:
    qint64 m_tamanho = 0;
    qint64 m_quebras = 0;
    bool m_soCrLf = true;
    bool m_crPendente = false;
    char m_ultimo = '\n';
    QByteArray m_cauda;  // the last bytes counted, to recognise the same file later
};

// Counts the whole log, using the saved count for the part it still describes.
bool ContaLinhasLog(const QString& log, ContagemLog& contagem, QString& erro);

}  // namespace emissor
