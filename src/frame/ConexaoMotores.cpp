#include "frame/ConexaoMotores.h"

#include "frame/DialetoMotores.h"

#include <sqlite3.h>
#include <QSqlDriver>
#include <QSqlQuery>

namespace emissor {
namespace {

QString chaves(const QString& v) {
    QString s = v;
    s.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + s + QLatin1Char('}');
}

// "host,port" as the settings write it.
std::pair<QString, int> hostPorta(const QString& servidor, int portaPadrao) {
    const int virgula = servidor.lastIndexOf(QLatin1Char(','));
    if (virgula < 0) return {servidor.trimmed(), portaPadrao};
    bool ok = false;
    const int porta = servidor.mid(virgula + 1).trimmed().toInt(&ok);
    return {servidor.left(virgula).trimmed(), ok ? porta : portaPadrao};
}

// The plain capital of a Latin-1 letter (U+00C0..U+00FF, the byte after 0xC3 in UTF-8) whose
// decomposition is a base letter and a mark; 0 for the others.
char baseLatin1(unsigned char segundo) {
    static const char* const kBases = "AAAAAA\0CEEEEIIII\0NOOOOO\0\0UUUUY\0\0";
    const int i = segundo - 0x80;
    if (i < 0 || i >= 0x40) return 0;
    return kBases[i % 0x20];
}

// Searches fold every row: plain ASCII and accented Latin-1 letters are folded byte by byte
// (fast); anything else takes the Unicode path, which gives the same answer for those.
bool dobraRapido(const unsigned char* txt, int n, QByteArray& saida) {
    saida.resize(n);
    int j = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned char c = txt[i];
        if (c < 0x80) {
            saida[j++] = (c >= 'a' && c <= 'z') ? char(c - 32) : char(c);
        } else if (c == 0xC3 && i + 1 < n && baseLatin1(txt[i + 1]) && txt[i + 1] != 0xBF) {
            saida[j++] = baseLatin1(txt[++i]);
        } else {
            return false;
        }
    }
    saida.resize(j);
    return true;
}

void semAcentoSqlite(sqlite3_context* ctx, int, sqlite3_value** args) {
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* txt = sqlite3_value_text(args[0]);
    const int n = sqlite3_value_bytes(args[0]);
    QByteArray utf8;
    if (!dobraRapido(txt, n, utf8)) {
        const QString decomposto = QString::fromUtf8(reinterpret_cast<const char*>(txt), n)
                                       .normalized(QString::NormalizationForm_D);
        QString saida;
        saida.reserve(decomposto.size());
        for (QChar c : decomposto)
            if (c.category() != QChar::Mark_NonSpacing) saida.append(c.toUpper());
        utf8 = saida.toUtf8();
    }
    sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void registraFuncoesSqlite(QSqlDatabase& d) {
    const QVariant h = d.driver()->handle();
    if (qstrcmp(h.typeName(), "sqlite3*") != 0) return;
    auto* s = *static_cast<sqlite3* const*>(h.data());
    if (!s) return;
    sqlite3_create_function_v2(s, kFuncaoSemAcento, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               semAcentoSqlite, nullptr, nullptr, nullptr);
}

// A write-ahead log: a commit syncs the log once, where a rollback journal syncs four times.
// synchronous=FULL syncs it at every commit, so a committed sale survives a power cut (NORMAL
// would keep the file sound but could lose the last commits). A store that cannot switch (read
// only, say) keeps its journal.
void configuraDiarioSqlite(QSqlDatabase& d) {
    QSqlQuery q(d);
    q.exec(QStringLiteral("pragma journal_mode=WAL"));
    q.exec(QStringLiteral("pragma synchronous=FULL"));
}

}  // namespace

QString TextoConexaoOdbc(const ParametrosBanco& p) {
    const QString driver = p.driverOdbc.isEmpty() ? QStringLiteral("FreeTDS") : p.driverOdbc;
    QStringList partes;
    partes << QStringLiteral("DRIVER=") + chaves(driver);
    if (driver.contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive)) {
        const auto [host, porta] = hostPorta(p.servidor, 1433);
        partes << QStringLiteral("SERVER=") + chaves(host) << QStringLiteral("Port=%1").arg(porta)
               << QStringLiteral("ClientCharset=UTF-8");
    } else {
        partes << QStringLiteral("SERVER=") + chaves(p.servidor)
               << QStringLiteral("MARS_Connection=Yes");
    }
    if (!p.banco.isEmpty()) partes << QStringLiteral("DATABASE=") + chaves(p.banco);
    if (!p.login.isEmpty()) partes << QStringLiteral("UID=") + chaves(p.login);
    if (!p.senha.isEmpty()) partes << QStringLiteral("PWD=") + chaves(p.senha);
    if (p.autenticacaoSO) partes << QStringLiteral("Trusted_Connection=Yes");
    return partes.join(QLatin1Char(';'));
}

QSqlDatabase abreConexao(const ParametrosBanco& p, const QString& nome) {
    QSqlDatabase d;
    switch (p.motor) {
        case Motor::Sqlite:
            d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
            d.setDatabaseName(p.banco);
            d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
            break;
        case Motor::PostgreSql: {
            d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
            const auto [host, porta] = hostPorta(p.servidor, 5432);
            d.setHostName(host);
            d.setPort(porta);
            d.setDatabaseName(p.banco);
            d.setUserName(p.login);
            d.setPassword(p.senha);
            break;
        }
        case Motor::SqlServer:
            d = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), nome);
            d.setDatabaseName(TextoConexaoOdbc(p));
            break;
    }
    if (!d.open()) return d;
    if (p.motor == Motor::Sqlite) {
        registraFuncoesSqlite(d);
        configuraDiarioSqlite(d);
    }
    return d;
}

}  // namespace emissor
