#pragma once
// INI files shared with Windows programs: bytes, backslashes, comments and key order kept,
// sections and keys case-insensitive, text in Windows-1252, "key=value" without blanks. Reads
// and writes see the same lines (LinhasIni.h): a section or key given twice counts once, the
// first, as the Windows calls read it.
#include <QDate>
#include <QString>
#include <memory>

namespace emissor {

class ArquivoIni {
public:
    explicit ArquivoIni(QString caminho, bool somenteDono = false);
    ~ArquivoIni();
    ArquivoIni(const ArquivoIni&) = delete;
    ArquivoIni& operator=(const ArquivoIni&) = delete;

    QString caminho() const { return m_caminho; }

    QString ReadString(const QString& secao, const QString& chave, const QString& padrao) const;
    int ReadInteger(const QString& secao, const QString& chave, int padrao) const;
    bool ReadBool(const QString& secao, const QString& chave, bool padrao) const;
    QDate ReadDate(const QString& secao, const QString& chave, const QDate& padrao) const;
    bool ValueExists(const QString& secao, const QString& chave) const;

    // Each write goes to disk at once, as the Windows API does, whole or not at all: false
    // (with the reason logged) leaves the old file as it was.
    bool WriteString(const QString& secao, const QString& chave, const QString& valor);
    bool WriteInteger(const QString& secao, const QString& chave, int valor);
    bool WriteBool(const QString& secao, const QString& chave, bool valor);
    bool WriteDate(const QString& secao, const QString& chave, const QDate& valor);
    bool DeleteKey(const QString& secao, const QString& chave);

    // Re-reads the file (another program may have changed it).
    void recarrega();

private:
    bool salva(const QByteArray& dados);
    const QByteArray* valor(const QString& secao, const QString& chave) const;

    QString m_caminho;
    bool m_somenteDono;
    struct Dados;
    std::unique_ptr<Dados> m_d;
};

}  // namespace emissor
