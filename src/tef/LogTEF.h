#pragma once
// TEF.log: one line per step of a TEF operation, "dd/MM/yyyy HH:mm:ss - text", written from the
// GUI and the worker threads. Lines are appended; past 99999 lines the file is set aside under
// a dated name and a new one starts.
#include <QMutex>
#include <QString>

namespace emissor {

class LogTEF {
public:
    static constexpr qint64 kMaxLinhas = 99999;
    explicit LogTEF(QString pasta);
    // GravaLogTEF: separador writes an empty line first; an empty text is an empty line.
    void GravaLogTEF(const QString& texto, bool separador = false);
    QString caminho() const { return m_pasta + QStringLiteral("TEF.log"); }

private:
    void reinicia();
    void conta();

    QMutex m_trava;
    QString m_pasta;
    qint64 m_linhas = -1;  // lines in the file; -1 until counted
};

}  // namespace emissor
