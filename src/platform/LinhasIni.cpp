/*
 * Splits INI bytes into lines that keep their own endings and classifies each line as a section
 * header, a key or other. On that it builds both a value map and the position of a key for
 * editing. LeValoresIni and LocalizaChaveIni share ClassificaLinhaIni and NomeIni, so reading and
 * locating agree on which section and key line count. JuntaLinhasIni rebuilds the exact bytes, so
 * a list written back changes only the lines that were edited.
 */
#include "platform/LinhasIni.h"

namespace emissor {

QList<LinhaIni> DivideLinhasIni(const QByteArray& dados) {
    QList<LinhaIni> linhas;
    qsizetype inicio = 0;
    while (inicio < dados.size()) {
        const qsizetype nl = dados.indexOf('\n', inicio);
        if (nl < 0) {
            linhas.append({dados.mid(inicio), QByteArray()});
            break;
        }
        // The nl > inicio test keeps the '\r' check inside the current line. E.g. "a\r\nb" gives
        // {"a","\r\n"} and {"b",""}, and an empty input gives no lines at all.
        const qsizetype fimTexto = nl > inicio && dados[nl - 1] == '\r' ? nl - 1 : nl;
        linhas.append(
            {dados.mid(inicio, fimTexto - inicio), dados.mid(fimTexto, nl + 1 - fimTexto)});
        inicio = nl + 1;
    }
    return linhas;
}

QByteArray JuntaLinhasIni(const QList<LinhaIni>& linhas) {
    QByteArray dados;
    for (const LinhaIni& l : linhas) dados += l.texto + l.fim;
    return dados;
}

QByteArray NomeIni(const QByteArray& nome) { return nome.trimmed().toLower(); }

// A header is "[name]" up to the line's last ']'; a '[' without one is no header (the Windows
// calls read it as a line of the current section), so it never hides the lines after it.
ClasseLinhaIni ClassificaLinhaIni(QByteArray texto, bool primeira) {
    // Only the first line can carry the mark; the same bytes on a later line stay part of its
    // text.
    if (primeira && texto.startsWith("\xEF\xBB\xBF")) texto.remove(0, 3);  // a UTF-8 mark
    const QByteArray t = texto.trimmed();
    ClasseLinhaIni c;
    // The comment test comes first, so ";[x]" or "#a=b" is never a header or a key.
    if (t.startsWith(';') || t.startsWith('#')) return c;
    const qsizetype fecha = t.lastIndexOf(']');
    if (t.startsWith('[') && fecha > 0) {
        c.tipo = ClasseLinhaIni::Secao;
        c.nome = t.mid(1, fecha - 1).trimmed();
        return c;
    }
    const qsizetype igual = t.indexOf('=');
    // A line with no '=' or with only blanks before it, such as "=x" or "  =x", is no key.
    if (igual <= 0 || t.left(igual).trimmed().isEmpty()) return c;
    c.tipo = ClasseLinhaIni::Chave;
    c.nome = t.left(igual).trimmed();
    const QByteArray valor = t.mid(igual + 1);
    // No inline comment is stripped: "Porta = COM1 ; x" gives the value "COM1 ; x".
    c.valor = valor.left(valor.indexOf('\0') < 0 ? valor.size() : valor.indexOf('\0')).trimmed();
    return c;
}

ValoresIni LeValoresIni(const QList<LinhaIni>& linhas) {
    ValoresIni valores;
    QHash<QByteArray, QByteArray>* atual = nullptr;  // null: before any section, or a repeated one
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const ClasseLinhaIni c = ClassificaLinhaIni(linhas[i].texto, i == 0);
        if (c.tipo == ClasseLinhaIni::Secao) {
            const QByteArray nome = NomeIni(c.nome);
            // A section seen before gets a null pointer, so its keys are skipped, just like keys
            // before any header.
            atual = valores.contains(nome) ? nullptr : &valores[nome];
        } else if (c.tipo == ClasseLinhaIni::Chave && atual) {
            const QByteArray nome = NomeIni(c.nome);
            // The first line of a key wins; later lines of the same folded name are ignored.
            if (!atual->contains(nome)) atual->insert(nome, c.valor);
        }
    }
    return valores;
}

PosicaoIni LocalizaChaveIni(const QList<LinhaIni>& linhas, const QByteArray& secao,
                            const QByteArray& chave) {
    PosicaoIni p;
    const QByteArray s = NomeIni(secao), k = NomeIni(chave);
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const ClasseLinhaIni c = ClassificaLinhaIni(linhas[i].texto, i == 0);
        if (c.tipo == ClasseLinhaIni::Secao) {
            if (p.ultimaLinha >= 0) break;  // the end of the first section of that name
            if (NomeIni(c.nome) == s) p.ultimaLinha = i;
        } else if (c.tipo == ClasseLinhaIni::Chave && p.ultimaLinha >= 0) {
            // Only key lines move ultimaLinha, so blank and comment lines after the last key leave
            // it on that key, or on the header of an empty section.
            p.ultimaLinha = i;
            if (NomeIni(c.nome) == k) {
                p.chave = i;
                break;
            }
        }
    }
    return p;
}

}  // namespace emissor
