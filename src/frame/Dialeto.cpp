/*
 * Provides the default SQL and value conversions shared by the engine dialects, with cria choosing
 * the dialect object from the configured Motor. The base builds "if not exists" indexes, uses
 * limit/offset paging, selects a column's bytes as the plain column and returns nothing for
 * trigram search. It also converts money and dates between the driver's QVariant values and the
 * application's types.
 */
#include "frame/Dialeto.h"

#include "frame/DialetoMotores.h"
#include "platform/Cp1252.h"

#include <QStringDecoder>

#include <QRegularExpression>

namespace emissor {

bool identificadorValido(const QString& nome) {
    // A letter or underscore must come first, followed by up to 63 letters, digits or underscores,
    // for at most 64 characters in all.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    return re.match(nome).hasMatch();
}

// PostgreSQL and SQLite both know "if not exists".
QString Dialeto::sqlCriaIndice(const QString& nome, const QString& tabela, const QString& coluna,
                               bool unico, const QString& filtro) const {
    return QStringLiteral("create %1index if not exists %2 on %3 (%4)%5")
        .arg(unico ? QStringLiteral("unique ") : QString(), nome, tabela, coluna,
             filtro.isEmpty() ? QString() : QStringLiteral(" where ") + filtro);
}

QString Dialeto::bytesDoTexto(const QString& coluna) const { return coluna; }

QString Dialeto::tipoColunaBusca(const QString&) const { return QStringLiteral("varchar(60)"); }

// Controle last in the order of every page: the index ends with it too.
QStringList Dialeto::sqlIndicesBusca(const QString& tabela, const QString& coluna,
                                     const QString& cobertas) const {
    // The index name is "ix_<tabela>_<coluna>" in lower case.
    return {sqlCriaIndice(QStringLiteral("ix_%1_%2").arg(tabela, coluna).toLower(), tabela,
                          coluna + QStringLiteral(", Controle") +
                              (cobertas.isEmpty() ? QString() : QStringLiteral(", ") + cobertas))};
}

QString Dialeto::tabelaTrigramas(const QString&) const { return {}; }
QStringList Dialeto::sqlTrigramas(const QString&, const QString&, bool) const { return {}; }
QString Dialeto::condicaoTrigramas(const QString&, const QString&) const { return {}; }
// With no trigram tables, the phrase is only the text passed through dobraTexto.
QString Dialeto::fraseTrigramas(const QString& texto) const { return dobraTexto(texto); }

QString Dialeto::paginacao() const {
    return QStringLiteral(" limit :pLimite offset :pDeslocamento");
}

QString Dialeto::escapaLike(const QString& texto) {
    QString s;
    s.reserve(texto.size() + 4);
    for (QChar c : texto) {
        // A backslash goes before the backslash itself and before %, _ and [, for a LIKE that
        // takes backslash as its escape: "10%_a" becomes "10\%\_a".
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_') ||
            c == QLatin1Char('['))
            s.append(QLatin1Char('\\'));
        s.append(c);
    }
    return s;
}

QString TextoGravado(const QVariant& valor) {
    if (valor.isNull()) return {};
    // Non-binary values reach the caller through QVariant's own text conversion.
    if (valor.typeId() != QMetaType::QByteArray) return valor.toString();
    const QByteArray bytes = valor.toByteArray();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8(bytes);
    // Bytes that are not valid UTF-8 are decoded with deCp1252 instead.
    return utf8.hasError() ? deCp1252(bytes) : texto;
}

// Money is written as the text from Dinheiro::paraTexto, so no floating-point value is involved.
QVariant Dialeto::valorDinheiro(Dinheiro d) const { return d.paraTexto(); }

Dinheiro Dialeto::leDinheiro(const QVariant& v) const {
    if (v.isNull()) return {};
    // The servers answer decimals as text ("12.3400"); never go through a double.
    return Dinheiro::deTexto(v.toString()).value_or(Dinheiro{});
}

QVariant Dialeto::valorDataHora(const QDateTime& dh) const { return dh; }

QVariant Dialeto::valorData(const QDate& d) const {
    // A date is stored as a date-time at midnight.
    return valorDataHora(QDateTime(d, QTime(0, 0)));
}

QDateTime Dialeto::leDataHora(const QVariant& v) const {
    if (v.isNull()) return {};
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    const QString t = v.toString();
    // The formats are tried in order: the first 19 characters as "yyyy-MM-dd HH:mm:ss", then ISO
    // with milliseconds, then the first 10 characters as an ISO date at midnight. If all three
    // fail, the result is invalid.
    QDateTime dh = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dh.isValid()) dh = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dh.isValid()) dh = QDateTime(QDate::fromString(t.left(10), Qt::ISODate), QTime(0, 0));
    return dh;
}

std::unique_ptr<Dialeto> Dialeto::cria(Motor motor) {
    switch (motor) {
        case Motor::Sqlite:
            return std::make_unique<DialetoSqlite>();
        case Motor::PostgreSql:
            return std::make_unique<DialetoPostgreSql>();
        case Motor::SqlServer:
            break;
    }
    // SQL Server is also the fallback for any value the switch does not name.
    return std::make_unique<DialetoSqlServer>();
}

}  // namespace emissor
