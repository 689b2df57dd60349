#include "platform/ArquivoIni.h"

#include "platform/Cp1252.h"

#include <SimpleIni.h>
#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QtDebug>

namespace emissor {

struct ArquivoIni::Dados {
    CSimpleIniA ini{false, false, false};  // sections and keys ignore case, as on Windows
};

namespace {
std::string cp(const QString& s) { return paraCp1252(s).toStdString(); }

QByteArray leArquivo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void carrega(CSimpleIniA& ini, const QByteArray& dados) {
    ini.Reset();
    ini.LoadData(dados.constData(), static_cast<size_t>(dados.size()));
}

// Writes edit the file line by line, as the Windows calls do: SimpleIni's own Save would
// move blank lines and comments and drop a trailing comment of the other programs' files.
struct Linha {
    QByteArray texto;
    QByteArray fim;  // "\r\n", "\n", or empty on a last line without one
};

QList<Linha> divide(const QByteArray& dados) {
    QList<Linha> linhas;
    qsizetype inicio = 0;
    while (inicio < dados.size()) {
        const qsizetype nl = dados.indexOf('\n', inicio);
        if (nl < 0) {
            linhas.append({dados.mid(inicio), QByteArray()});
            break;
        }
        const qsizetype fimTexto = nl > inicio && dados[nl - 1] == '\r' ? nl - 1 : nl;
        linhas.append(
            {dados.mid(inicio, fimTexto - inicio), dados.mid(fimTexto, nl + 1 - fimTexto)});
        inicio = nl + 1;
    }
    return linhas;
}

QByteArray junta(const QList<Linha>& linhas) {
    QByteArray dados;
    for (const Linha& l : linhas) dados += l.texto + l.fim;
    return dados;
}

// New lines end as the file's lines do; CRLF, what Windows programs write, for a new file.
void insere(QList<Linha>& linhas, qsizetype posicao, const QByteArray& texto) {
    QByteArray fim = QByteArrayLiteral("\r\n");
    for (const Linha& l : linhas)
        if (!l.fim.isEmpty()) {
            fim = l.fim;
            break;
        }
    if (posicao > 0 && linhas[posicao - 1].fim.isEmpty()) linhas[posicao - 1].fim = fim;
    linhas.insert(posicao, {texto, fim});
}

// ASCII-only folding, the same SimpleIni reads with, so a write finds what a read finds.
bool mesmoNome(const QByteArray& a, const QByteArray& b) {
    return a.trimmed().toLower() == b.trimmed().toLower();
}

struct Posicao {
    qsizetype chave = -1;        // the key's line
    qsizetype ultimaLinha = -1;  // the section's last key line, or its header; -1: no section
};

Posicao localiza(const QList<Linha>& linhas, const QByteArray& secao, const QByteArray& chave) {
    Posicao p;
    bool naSecao = false;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QByteArray t = linhas[i].texto.trimmed();
        if (t.startsWith('[')) {
            const qsizetype fecha = t.indexOf(']');
            naSecao = fecha > 0 && mesmoNome(t.mid(1, fecha - 1), secao);
            if (naSecao && p.ultimaLinha < 0) p.ultimaLinha = i;
            continue;
        }
        const qsizetype igual = t.indexOf('=');
        if (!naSecao || t.startsWith(';') || t.startsWith('#') || igual <= 0) continue;
        p.ultimaLinha = i;
        if (mesmoNome(t.left(igual), chave)) {
            p.chave = i;
            break;
        }
    }
    return p;
}

// A name that would read back as something else (a comment, another section, a split key).
bool nomeValido(const QByteArray& nome, char separador) {
    const QByteArray t = nome.trimmed();
    return !t.isEmpty() && !nome.contains('\r') && !nome.contains('\n') && !t.contains(separador) &&
           !t.startsWith(';') && !t.startsWith('#') && !t.startsWith('[');
}
}  // namespace

ArquivoIni::ArquivoIni(QString caminho, bool somenteDono)
    : m_caminho(std::move(caminho)), m_somenteDono(somenteDono), m_d(std::make_unique<Dados>()) {
    recarrega();
}

ArquivoIni::~ArquivoIni() = default;

void ArquivoIni::recarrega() { carrega(m_d->ini, leArquivo(m_caminho)); }

QString ArquivoIni::ReadString(const QString& secao, const QString& chave,
                               const QString& padrao) const {
    const char* v = m_d->ini.GetValue(cp(secao).c_str(), cp(chave).c_str(), nullptr);
    if (!v) return padrao;
    return deCp1252(QByteArray(v));
}

int ArquivoIni::ReadInteger(const QString& secao, const QString& chave, int padrao) const {
    const QString t = ReadString(secao, chave, QString()).trimmed();
    bool ok = false;
    int n = t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? t.mid(2).toInt(&ok, 16)
                                                                   : t.toInt(&ok);
    return ok ? n : padrao;
}

bool ArquivoIni::ReadBool(const QString& secao, const QString& chave, bool padrao) const {
    // Windows programs read a boolean as a whole number: 0 false, anything else true.
    const QString t = ReadString(secao, chave, QString()).trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? n != 0 : padrao;
}

QDate ArquivoIni::ReadDate(const QString& secao, const QString& chave, const QDate& padrao) const {
    const QDate d = QDate::fromString(ReadString(secao, chave, QString()).trimmed(),
                                      QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? d : padrao;
}

bool ArquivoIni::ValueExists(const QString& secao, const QString& chave) const {
    return m_d->ini.GetValue(cp(secao).c_str(), cp(chave).c_str(), nullptr) != nullptr;
}

// Each write starts from the file as it is now, so another program's change is kept.
bool ArquivoIni::WriteString(const QString& secao, const QString& chave, const QString& valor) {
    const QByteArray s = paraCp1252(secao), k = paraCp1252(chave), v = paraCp1252(valor);
    if (!nomeValido(s, ']') || !nomeValido(k, '=') || v.contains('\r') || v.contains('\n')) {
        qWarning().noquote() << QStringLiteral("%1: seção [%2], chave \"%3\" ou valor inválido")
                                    .arg(m_caminho, secao, chave);
        return false;
    }
    QList<Linha> linhas = divide(leArquivo(m_caminho));
    const Posicao p = localiza(linhas, s, k);
    if (p.chave >= 0) {
        QByteArray& texto = linhas[p.chave].texto;
        texto = texto.left(texto.indexOf('=')).trimmed() + '=' + v;
    } else if (p.ultimaLinha >= 0) {
        insere(linhas, p.ultimaLinha + 1, k.trimmed() + '=' + v);
    } else {
        if (!linhas.isEmpty() && !linhas.last().texto.trimmed().isEmpty())
            insere(linhas, linhas.size(), QByteArray());
        insere(linhas, linhas.size(), '[' + s.trimmed() + ']');
        insere(linhas, linhas.size(), k.trimmed() + '=' + v);
    }
    return salva(junta(linhas));
}

bool ArquivoIni::WriteInteger(const QString& secao, const QString& chave, int valor) {
    return WriteString(secao, chave, QString::number(valor));
}

bool ArquivoIni::WriteBool(const QString& secao, const QString& chave, bool valor) {
    return WriteString(secao, chave, valor ? QStringLiteral("1") : QStringLiteral("0"));
}

bool ArquivoIni::WriteDate(const QString& secao, const QString& chave, const QDate& valor) {
    return WriteString(secao, chave, valor.toString(QStringLiteral("dd/MM/yyyy")));
}

bool ArquivoIni::DeleteKey(const QString& secao, const QString& chave) {
    QList<Linha> linhas = divide(leArquivo(m_caminho));
    const Posicao p = localiza(linhas, paraCp1252(secao), paraCp1252(chave));
    if (p.chave < 0) {
        recarrega();
        return true;  // nothing to delete, as Windows answers
    }
    linhas.removeAt(p.chave);
    return salva(junta(linhas));
}

bool ArquivoIni::salva(const QByteArray& dados) {
    QSaveFile f(m_caminho);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (m_somenteDono) f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (f.write(dados) != dados.size() || !f.commit()) return false;
    carrega(m_d->ini, dados);
    return true;
}

}  // namespace emissor
