#pragma once
// The e-mail dialogue log (email.log in the data root): one line per event, "date time - text",
// CRLF, Windows-1252 like the event log. Lines are appended, never the whole file rewritten; a
// file past kMaxLinhas is set aside under a dated name, so support keeps its history.
#include <QString>

namespace emissor {

class LogEmail {
public:
    static constexpr qint64 kMaxLinhas = 100000;

    explicit LogEmail(QString caminho);
    // IniciaLOGEmail: the growth rule, then one empty line marking a new dialogue.
    void IniciaLOGEmail();
    // GravaLOGEmail: appends one dated line.
    void GravaLOGEmail(const QString& txt);
    const QString& NomeArquivoLOG() const { return m_caminho; }

private:
    void acrescenta(const QByteArray& bytes);
    QString m_caminho;
};

// The data root's email.log.
QString CaminhoLogEmail();

}  // namespace emissor
