#pragma once
// The lines of an INI file as both its reader and its writer see them, so that the two always
// agree with each other and with the Windows calls: only the first section of a name counts,
// and in it only the first line of a key.
#include <QByteArray>
#include <QHash>
#include <QList>

namespace emissor {

struct LinhaIni {
    QByteArray texto;
    QByteArray fim;  // "\r\n", "\n", or empty on a last line without one
};

// Every byte is kept, a NUL included: a line ends only at '\n'.
QList<LinhaIni> DivideLinhasIni(const QByteArray& dados);
QByteArray JuntaLinhasIni(const QList<LinhaIni>& linhas);

struct ClasseLinhaIni {
    enum Tipo { Outra, Secao, Chave } tipo = Outra;  // Outra: blank, comment, or no '='
    QByteArray nome;                                 // trimmed, as written
    QByteArray valor;                                // of a key: trimmed, up to a NUL
};
ClasseLinhaIni ClassificaLinhaIni(QByteArray texto, bool primeira);

// ASCII-only folding, as the files' other programs compare names.
QByteArray NomeIni(const QByteArray& nome);

// Section -> key -> value, names folded by NomeIni.
using ValoresIni = QHash<QByteArray, QHash<QByteArray, QByteArray>>;
ValoresIni LeValoresIni(const QList<LinhaIni>& linhas);

struct PosicaoIni {
    qsizetype chave = -1;        // the key's line
    qsizetype ultimaLinha = -1;  // the section's last key line, or its header; -1: no section
};
PosicaoIni LocalizaChaveIni(const QList<LinhaIni>& linhas, const QByteArray& secao,
                            const QByteArray& chave);

}  // namespace emissor
