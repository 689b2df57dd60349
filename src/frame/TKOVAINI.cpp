/*
 * Reads and writes the store's settings in TABKOVAINI rows of section, ident and value, matched
 * without regard to case. kovaini() returns the instance given to instalaKovaini and throws
 * ErroBanco until one is given. Reads go through le, which uses either a one-time snapshot of the
 * whole table or one query per key, chosen by mLeitura; it shows database errors and answers
 * nullopt. The typed Read methods fall back to the default on empty or unparsable text. Writes
 * update and then insert inside a transaction, and numbers use the comma as decimal separator.
 */
#include "frame/TKOVAINI.h"

#include "frame/Andamento.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"

#include <QSqlQuery>

namespace emissor {
namespace {
// Kept as a raw pointer; nothing here deletes it.
TKOVAINI* g_kovaini = nullptr;
void status(const QString& t) { andamento().statusPassageiro(t); }

// The destructor empties the status text even when the read throws.
struct StatusLeitura {
    StatusLeitura(const QString& s, const QString& i) {
        status(QStringLiteral("Aguarde, lendo configuração - Seção %1 - %2").arg(s, i));
    }
    ~StatusLeitura() { status(QString()); }
};

// The NUL separator keeps ("AB","C") and ("A","BC") apart; upper-casing makes lookups ignore case.
QString chave(const QString& s, const QString& i) { return s.toUpper() + QChar(0) + i.toUpper(); }
}  // namespace

TKOVAINI& kovaini() {
    // Thrown as ErroBanco so callers handle a missing store like any database failure.
    if (!g_kovaini) throw ErroBanco(QStringLiteral("As configurações da loja não foram abertas"));
    return *g_kovaini;
}
void instalaKovaini(TKOVAINI* k) { g_kovaini = k; }

TKOVAINI::TKOVAINI(BancoDados& banco) : m_banco(banco) {}

// Accepts "true" or "false" in any case, or an integer where non-zero is true: "-1" gives true,
// "0" gives false, "sim" gives nullopt.
std::optional<bool> TextoParaBool(const QString& t) {
    const QString v = t.trimmed();
    if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n != 0;
}

std::optional<double> TextoParaFloat(const QString& t) {
    const QString v = t.trimmed();
    // "1,5" gives 1.5, while "1.5" and "1.234,5" are refused.
    if (v.contains(QLatin1Char('.'))) return std::nullopt;  // the regional separator is the comma
    bool ok = false;
    const double d = QString(v).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

QString FloatParaTexto(double v) {
    // Up to 15 significant digits with the point swapped for a comma: 2.5 becomes "2,5", which
    // TextoParaFloat reads back.
    return QString::number(v, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

std::optional<QString> TKOVAINI::le(const QString& Secao, const QString& Ident) {
    StatusLeitura st(Secao, Ident);
    try {
        return mLeitura == TMetodoLeitura::mlTabelaAberta ? leTabelaAberta(Secao, Ident)
                                                          : leConsulta(Secao, Ident);
    } catch (const ErroBanco& e) {
        ExibeErro(QStringLiteral("Erro ao ler a configuração %1/%2 em TABKOVAINI: %3")
                      .arg(Secao, Ident, e.texto()));
        // The error is already shown, so callers just use their default.
        return std::nullopt;
    }
}

std::optional<QString> TKOVAINI::leTabelaAberta(const QString& Secao, const QString& Ident) {
    // Loaded at the first read and kept until Encerrar; WriteString does not touch it.
    if (!m_aberta) {
        QSqlQuery q = m_banco.executa(QStringLiteral("Select Secao, Ident, Valor from TABKOVAINI"));
        m_instantaneo.clear();
        while (q.next()) {
            const QString k = chave(q.value(0).toString(), q.value(1).toString());
            // In this mode a duplicated key keeps its first row silently, unlike leConsulta.
            if (!m_instantaneo.contains(k)) m_instantaneo.insert(k, q.value(2).toString());
        }
        m_aberta = true;
    }
    const auto it = m_instantaneo.constFind(chave(Secao, Ident));
    if (it == m_instantaneo.cend()) return std::nullopt;
    return *it;
}

std::optional<QString> TKOVAINI::leConsulta(const QString& Secao, const QString& Ident) {
    QSqlQuery q = m_banco.executa(
        QStringLiteral("Select Valor from TABKOVAINI where ( Upper( Secao )=:pSecao) and "
                       "( Upper( Ident )=:pIdent )"),
        {{QStringLiteral("pSecao"), Secao.toUpper()}, {QStringLiteral("pIdent"), Ident.toUpper()}});
    if (!q.next()) return std::nullopt;
    const QString valor = q.value(0).toString();
    // A second matching row is an integrity error: the box is shown and the caller gets its
    // default.
    if (q.next()) {
        mostraIntegridade(Secao, Ident);
        return std::nullopt;
    }
    return valor;
}

void TKOVAINI::mostraIntegridade(const QString& Secao, const QString& Ident) {
    ExibeMensagem(QStringLiteral("ERRO de integridade em TABKOVAINI, foram encontrados duas linhas "
                                 "da seção %1 e Ident %2")
                      .arg(Secao, Ident),
                  QStringLiteral("ERRO"));
}

QString TKOVAINI::ReadString(const QString& Secao, const QString& Ident, const QString& padrao) {
    const auto v = le(Secao, Ident);
    // An empty stored value counts as absent: a stored "" with default "abc" gives "abc".
    return v && !v->isEmpty() ? *v : padrao;
}

int TKOVAINI::ReadInteger(const QString& Secao, const QString& Ident, int padrao) {
    bool ok = false;
    // Trimmed before parsing: " 12 " gives 12, while "12,5" fails and gives the default.
    const int n = ReadString(Secao, Ident, QString()).trimmed().toInt(&ok);
    return ok ? n : padrao;
}

double TKOVAINI::ReadFloat(const QString& Secao, const QString& Ident, double padrao) {
    return TextoParaFloat(ReadString(Secao, Ident, QString())).value_or(padrao);
}

bool TKOVAINI::ReadBool(const QString& Secao, const QString& Ident, bool padrao) {
    return TextoParaBool(ReadString(Secao, Ident, QString())).value_or(padrao);
}

bool TKOVAINI::WriteString(const QString& Secao, const QString& Ident, const QString& valor) {
    status(QStringLiteral("Gravando configurações da seção %1 (%2)...").arg(Secao, Ident));
    int alteradas = 0;
    try {
        // Matched without regard to case, as the reads do, so no engine grows a second row.
        Transacao t(m_banco);
        // Empty when the dialect has no lock statement for the table.
        const QString trava = m_banco.dialeto().sqlTravaTabela(QStringLiteral("TABKOVAINI"));
        if (!trava.isEmpty()) m_banco.executa(trava);
        const QVariantMap p{{QStringLiteral("pSecao"), Secao.toUpper()},
                            {QStringLiteral("pIdent"), Ident.toUpper()},
                            {QStringLiteral("pValor"), valor.left(kMaxValor)}};
        QSqlQuery q = m_banco.executa(
            QStringLiteral("update TABKOVAINI set Valor=:pValor where (Upper(Secao)=:pSecao) and "
                           "(Upper(Ident)=:pIdent)"),
            p);
        alteradas = q.numRowsAffected();
        // No row updated means the key is new. The insert keeps the caller's spelling, and later
        // updates still find it by Upper.
        if (alteradas == 0)
            m_banco.executa(QStringLiteral("insert into TABKOVAINI(Secao,Ident,Valor) "
                                           "values(:pSecao,:pIdent,:pValor)"),
                            {{QStringLiteral("pSecao"), Secao},
                             {QStringLiteral("pIdent"), Ident},
                             {QStringLiteral("pValor"), valor.left(kMaxValor)}});
        // Commits only after both statements succeeded.
        t.confirma();
    } catch (const ErroBanco& e) {
        status(QString());
        ExibeErro(QStringLiteral("Erro ao gravar a configuração %1/%2 em TABKOVAINI: %3")
                      .arg(Secao, Ident, e.texto()));
        return false;
    }
    status(QString());
    // More than one row updated means duplicates; they all got the value, and the box follows.
    if (alteradas > 1) mostraIntegridade(Secao, Ident);
    return true;
}

bool TKOVAINI::WriteInteger(const QString& Secao, const QString& Ident, int valor) {
    return WriteString(Secao, Ident, QString::number(valor));
}

bool TKOVAINI::WriteFloat(const QString& Secao, const QString& Ident, double valor) {
    return WriteString(Secao, Ident, FloatParaTexto(valor));
}

bool TKOVAINI::WriteBool(const QString& Secao, const QString& Ident, bool valor) {
    // True is stored as "-1", which TextoParaBool reads back as true.
    return WriteString(Secao, Ident, valor ? QStringLiteral("-1") : QStringLiteral("0"));
}

void TKOVAINI::Apagar(const QString& Secao, const QString& Ident, bool GravarLOG) {
    if (GravarLOG)
        GravaLog(QStringLiteral("Apagando registro em TABKOVAINI, Seção %1, Ident %2")
                     .arg(Secao, Ident));
    try {
        m_banco.executa(QStringLiteral("delete from TABKOVAINI where ( Upper( Secao )=:pSecao) and "
                                       "( Upper( Ident )=:pIdent )"),
                        {{QStringLiteral("pSecao"), Secao.toUpper()},
                         {QStringLiteral("pIdent"), Ident.toUpper()}});
    } catch (const ErroBanco& e) {
        // Errors are shown, not thrown, and the caller gets no result.
        ExibeErro(QStringLiteral("Erro ao apagar a configuração %1/%2 em TABKOVAINI: %3")
                      .arg(Secao, Ident, e.texto()));
    }
}

void TKOVAINI::Encerrar() {
    // The next table-mode read reloads the whole table.
    m_aberta = false;
    m_instantaneo.clear();
}

}  // namespace emissor
