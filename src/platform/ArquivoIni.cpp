#include "platform/ArquivoIni.h"

#include "platform/Cp1252.h"
#include "platform/GravacaoInteira.h"
#include "platform/LinhasIni.h"

#include <QFile>
#include <QtDebug>

namespace emissor {

struct ArquivoIni::Dados {
    ValoresIni valores;
};

namespace {
QByteArray leArquivo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes edit the file line by line, as the Windows calls do, so that blank lines, comments
// and the other programs' lines stay where they are.
// New lines end as the file's lines do; CRLF, what Windows programs write, for a new file.
void insere(QList<LinhaIni>& linhas, qsizetype posicao, const QByteArray& texto) {
    QByteArray fim = QByteArrayLiteral("\r\n");
    for (const LinhaIni& l : linhas)
        if (!l.fim.isEmpty()) {
            fim = l.fim;
            break;
        }
    if (posicao > 0 && linhas[posicao - 1].fim.isEmpty()) linhas[posicao - 1].fim = fim;
    linhas.insert(posicao, {texto, fim});
}

// A name that would read back as something else (a comment, another section, a split key).
bool nomeValido(const QByteArray& nome, char separador) {
    const QByteArray t = nome.trimmed();
    return !t.isEmpty() && !nome.contains('\r') && !nome.contains('\n') && !nome.contains('\0') &&
           !t.contains(separador) && !t.startsWith(';') && !t.startsWith('#') && !t.startsWith('[');
}
}  // namespace

ArquivoIni::ArquivoIni(QString caminho, bool somenteDono)
    : m_caminho(std::move(caminho)), m_somenteDono(somenteDono), m_d(std::make_unique<Dados>()) {
    recarrega();
}

ArquivoIni::~ArquivoIni() = default;

void ArquivoIni::recarrega() { m_d->valores = LeValoresIni(DivideLinhasIni(leArquivo(m_caminho))); }

const QByteArray* ArquivoIni::valor(const QString& secao, const QString& chave) const {
    const auto s = m_d->valores.constFind(NomeIni(paraCp1252(secao)));
    if (s == m_d->valores.cend()) return nullptr;
    const auto k = s->constFind(NomeIni(paraCp1252(chave)));
    return k == s->cend() ? nullptr : &*k;
}

QString ArquivoIni::ReadString(const QString& secao, const QString& chave,
                               const QString& padrao) const {
    const QByteArray* v = valor(secao, chave);
    return v ? deCp1252(*v) : padrao;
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
    return valor(secao, chave) != nullptr;
}

// Each write starts from the file as it is now, so another program's change is kept.
bool ArquivoIni::WriteString(const QString& secao, const QString& chave, const QString& valor) {
    const QByteArray s = paraCp1252(secao), k = paraCp1252(chave), v = paraCp1252(valor);
    if (!nomeValido(s, ']') || !nomeValido(k, '=') || v.contains('\r') || v.contains('\n') ||
        v.contains('\0')) {
        qWarning().noquote() << QStringLiteral("%1: seção [%2], chave \"%3\" ou valor inválido")
                                    .arg(m_caminho, secao, chave);
        return false;
    }
    QList<LinhaIni> linhas = DivideLinhasIni(leArquivo(m_caminho));
    const PosicaoIni p = LocalizaChaveIni(linhas, s, k);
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
    return salva(JuntaLinhasIni(linhas));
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
    QList<LinhaIni> linhas = DivideLinhasIni(leArquivo(m_caminho));
    const PosicaoIni p = LocalizaChaveIni(linhas, paraCp1252(secao), paraCp1252(chave));
    if (p.chave < 0) {
        recarrega();
        return true;  // nothing to delete, as Windows answers
    }
    linhas.removeAt(p.chave);
    return salva(JuntaLinhasIni(linhas));
}

// Whole or not at all: on a full disk the old file stays and the write answers false.
bool ArquivoIni::salva(const QByteArray& dados) {
    const Resultado<void> r = GravaArquivoInteiro(
        m_caminho, dados,
        m_somenteDono ? PermissaoArquivo::SomenteDono : PermissaoArquivo::Herdada);
    if (!r) {
        qWarning().noquote() << r.erro();
        return false;
    }
    m_d->valores = LeValoresIni(DivideLinhasIni(dados));
    return true;
}

}  // namespace emissor
