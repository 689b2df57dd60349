/*
 * Builds the demo store's tables from the engine's SQL file, which ComandosEsquema reads from the
 * embedded resource and splits into statements. The other functions all work from that list.
 * TabelasEsquema picks the table names out of the create table statements. CriaEsquema runs every
 * statement inside one Transacao. RemoveEsquema drops the listed tables that exist. Failures are
 * reported as ErroBanco, the error type main catches.
 */
#include "EsquemaLoja.h"

#include <QFile>
#include <QRegularExpression>

// Resources of a static library are only linked in when something refers to them.
static void iniciaRecursoEsquema() { Q_INIT_RESOURCE(esquema); }

namespace emissor::demo {
namespace {

// SqlServer breaks out to the return after the switch, so every path returns a name, even a value
// outside the enum. The name becomes the resource file, as in ":/esquema/sqlserver.sql".
QString nomeMotor(Motor motor) {
    switch (motor) {
        case Motor::Sqlite:
            return QStringLiteral("sqlite");
        case Motor::PostgreSql:
            return QStringLiteral("postgresql");
        case Motor::SqlServer:
            break;
    }
    return QStringLiteral("sqlserver");
}

QString leArquivoEsquema(Motor motor) {
    // Runs before the QFile is opened, so the resource is registered when the path is looked up.
    iniciaRecursoEsquema();
    QFile f(QStringLiteral(":/esquema/%1.sql").arg(nomeMotor(motor)));
    if (!f.open(QIODevice::ReadOnly))
        throw ErroBanco(QStringLiteral("Esquema do banco não encontrado: ") + f.fileName());
    return QString::fromUtf8(f.readAll());
}

// Matches only when the statement starts with "alter table TABLOG add IP", ignoring case. The \b
// keeps a longer column name such as IPX from matching.
bool adicionaIP(const QString& comando) {
    static const QRegularExpression re(QStringLiteral(R"(^alter\s+table\s+TABLOG\s+add\s+IP\b)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(comando).hasMatch();
}

}  // namespace

QStringList ComandosEsquema(Motor motor, bool comColunaIP) {
    // Each statement ends with ';' at the end of a line; see the head of the schema files.
    QStringList comandos;
    QString atual;
    const QStringList linhas = leArquivoEsquema(motor).split(QLatin1Char('\n'));
    // Inner lines keep their text and a '\n', while the closing line is trimmed and loses its ';'.
    // For example, "create table A (" followed by "  x int);" gives "create table A (\n  x int)".
    for (QString linha : linhas) {
        // trimmed() already strips '\r' from the line checked for ';'. The chop is for the raw
        // lines kept inside multi-line statements.
        if (linha.endsWith(QLatin1Char('\r'))) linha.chop(1);
        const QString limpa = linha.trimmed();
        // A line counts as a comment only when it begins with "--". A comment after code on the
        // same line stays in the statement.
        if (limpa.isEmpty() || limpa.startsWith(QLatin1String("--"))) continue;
        if (limpa.endsWith(QLatin1Char(';'))) {
            atual += limpa.left(limpa.size() - 1);
            // The IP filter is tested on the whole assembled statement, not on one line.
            if (comColunaIP || !adicionaIP(atual)) comandos << atual;
            atual.clear();
        } else {
            atual += linha + QLatin1Char('\n');
        }
    }
    // Text after the last ';' is an error rather than being dropped. Its first 60 characters go
    // into the message.
    if (!atual.trimmed().isEmpty())
        throw ErroBanco(QStringLiteral("Esquema do banco sem ';' no fim: ") + atual.left(60));
    return comandos;
}

// Uses the default comColunaIP=true. Statements such as create index do not match and are skipped.
QStringList TabelasEsquema(Motor motor) {
    static const QRegularExpression re(QStringLiteral(R"(^create\s+table\s+(\w+))"),
                                       QRegularExpression::CaseInsensitiveOption);
    QStringList tabelas;
    for (const QString& c : ComandosEsquema(motor)) {
        const auto m = re.match(c);
        if (m.hasMatch()) tabelas << m.captured(1);
    }
    return tabelas;
}

// The statements are read before the transaction starts, so a missing file throws before anything
// runs. A failing statement is rethrown with only its first line. confirma is reached only when
// every statement succeeded.
void CriaEsquema(BancoDados& banco, bool comColunaIP) {
    const QStringList comandos = ComandosEsquema(banco.motor(), comColunaIP);
    Transacao t(banco);
    for (const QString& c : comandos) {
        try {
            banco.executa(c);
        } catch (const ErroBanco& e) {
            throw ErroBanco(QStringLiteral("Erro ao criar o esquema do banco: %1\nSQL: %2")
                                .arg(e.texto(), c.section(QLatin1Char('\n'), 0, 0)));
        }
    }
    t.confirma();
}

// Tables are dropped in file order. The tabelaExiste check lets a database that is empty or only
// partly created be cleared without error.
void RemoveEsquema(BancoDados& banco) {
    Transacao t(banco);
    for (const QString& tabela : TabelasEsquema(banco.motor()))
        if (banco.tabelaExiste(tabela)) banco.executa(QStringLiteral("drop table %1").arg(tabela));
    t.confirma();
}

}  // namespace emissor::demo
