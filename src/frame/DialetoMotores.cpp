#include "frame/DialetoMotores.h"

#include <QRegularExpression>

namespace emissor {
namespace {

// Accented letters folded to their plain form where the server has no accent-free collation.
const QString kComAcento = QStringLiteral("áàâãäéèêëíìîïóòôõöúùûüçñÁÀÂÃÄÉÈÊËÍÌÎÏÓÒÔÕÖÚÙÛÜÇÑ");
const QString kSemAcento = QStringLiteral("aaaaaeeeeiiiiooooouuuucnAAAAAEEEEIIIIOOOOOUUUUCN");

QString semAcentoPg(const QString& expr) {
    return QStringLiteral("upper(translate(%1, '%2', '%3'))").arg(expr, kComAcento, kSemAcento);
}

// "insert into t(a,b) values(...)" -> the part before and after "values".
QRegularExpressionMatch achaValues(const QString& insert) {
    static const QRegularExpression re(QStringLiteral(R"(\)\s*values\s*\()"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(insert);
}

}  // namespace

// ---- SQL Server ----

QString DialetoSqlServer::insertComIdentidade(const QString& insert) const {
    const auto m = achaValues(insert);
    if (!m.hasMatch()) return insert;
    QString s = insert;
    s.replace(m.capturedStart(), m.capturedLength(),
              QStringLiteral(") OUTPUT INSERTED.Controle AS ControleGerado values("));
    return s;
}
QString DialetoSqlServer::agoraServidor() const { return QStringLiteral("GETDATE()"); }
QString DialetoSqlServer::comparaSemAcento(const QString& c, const QString& p, bool like) const {
    return like ? QStringLiteral("%1 collate LATIN1_GENERAL_CI_AI like %2 escape '\\'").arg(c, p)
                : QStringLiteral("%1 collate LATIN1_GENERAL_CI_AI = %2").arg(c, p);
}
QString DialetoSqlServer::sqlTabelaExiste() const {
    return QStringLiteral(
        "select TABLE_NAME from INFORMATION_SCHEMA.TABLES where TABLE_NAME=:pTabela");
}
QString DialetoSqlServer::sqlColunaExiste() const {
    return QStringLiteral("select 1 as EXISTE where COL_LENGTH(:pTabela, :pColuna) is not null");
}
QString DialetoSqlServer::sqlAdicionaColuna(const QString& t, const QString& c,
                                            const QString& tipo) const {
    return QStringLiteral("alter table %1 add %2 %3").arg(t, c, tipo);
}
QString DialetoSqlServer::sqlEnderecoCliente() const {
    return QStringLiteral(
        "select CONVERT(varchar(45), CONNECTIONPROPERTY('client_net_address')) as IP");
}
QString DialetoSqlServer::somenteDigitos(const QString& c) const {
    return QStringLiteral("(%1 <> '' and %1 not like '%[^0-9]%')").arg(c);
}
QString DialetoSqlServer::sqlTravaTabela(const QString& t) const {
    return QStringLiteral("select count(*) from %1 with (tablockx, holdlock) where 1=0").arg(t);
}
QString DialetoSqlServer::sqlTravaLinhas(const QString& t, const QString& c) const {
    return QStringLiteral(
               "select Controle from %1 with (updlock, rowlock, holdlock) where %2 "
               "order by Controle")
        .arg(t, c);
}

QString DialetoSqlServer::sqlCriaIndice(const QString& nome, const QString& tabela,
                                        const QString& coluna, bool unico,
                                        const QString& filtro) const {
    return QStringLiteral(
               "if not exists (select 1 from sys.indexes where name = '%1') create %2index %1 on "
               "%3 (%4)%5")
        .arg(nome, unico ? QStringLiteral("unique ") : QString(), tabela, coluna,
             filtro.isEmpty() ? QString() : QStringLiteral(" where ") + filtro);
}

QString DialetoSqlServer::paginacao() const {
    return QStringLiteral(" offset :pDeslocamento rows fetch next :pLimite rows only");
}

// ---- PostgreSQL ----

QString DialetoPostgreSql::insertComIdentidade(const QString& insert) const {
    return insert + QStringLiteral(" returning Controle as ControleGerado");
}
QString DialetoPostgreSql::agoraServidor() const { return QStringLiteral("localtimestamp(0)"); }
QString DialetoPostgreSql::comparaSemAcento(const QString& c, const QString& p, bool like) const {
    return QStringLiteral("%1 %2 %3%4")
        .arg(semAcentoPg(c), like ? QStringLiteral("like") : QStringLiteral("="), semAcentoPg(p),
             like ? QStringLiteral(" escape '\\'") : QString());
}
QString DialetoPostgreSql::sqlTabelaExiste() const {
    return QStringLiteral(
        "select table_name from information_schema.tables where lower(table_name)=lower(:pTabela) "
        "and table_schema=current_schema()");
}
QString DialetoPostgreSql::sqlColunaExiste() const {
    return QStringLiteral(
        "select column_name from information_schema.columns where "
        "lower(table_name)=lower(:pTabela) "
        "and lower(column_name)=lower(:pColuna) and table_schema=current_schema()");
}
QString DialetoPostgreSql::sqlAdicionaColuna(const QString& t, const QString& c,
                                             const QString& tipo) const {
    return QStringLiteral("alter table %1 add column %2 %3").arg(t, c, tipo);
}
QString DialetoPostgreSql::sqlEnderecoCliente() const {
    return QStringLiteral("select coalesce(host(inet_client_addr()), '') as IP");
}
QString DialetoPostgreSql::somenteDigitos(const QString& c) const {
    return QStringLiteral("(%1 ~ '^[0-9]+$')").arg(c);
}
QString DialetoPostgreSql::sqlTravaTabela(const QString& t) const {
    return QStringLiteral("lock table %1 in share row exclusive mode").arg(t);
}
QString DialetoPostgreSql::sqlTravaLinhas(const QString& t, const QString& c) const {
    return QStringLiteral("select Controle from %1 where %2 order by Controle for update")
        .arg(t, c);
}
// Converting to the database's own encoding leaves the bytes as stored, also in a SQL_ASCII
// store, where a text select would fail on bytes that are not UTF-8.
QString DialetoPostgreSql::bytesDoTexto(const QString& c) const {
    return QStringLiteral("convert_to(%1, getdatabaseencoding())").arg(c);
}

// The index holds the very expression comparaSemAcento writes, so the planner can use it.
QStringList DialetoPostgreSql::sqlIndicePesquisa(const QString& nome, const QString& tabela,
                                                 const QString& coluna) const {
    return {QStringLiteral("create extension if not exists pg_trgm"),
            QStringLiteral("create index if not exists %1 on %2 using gin (%3 gin_trgm_ops)")
                .arg(nome, tabela, semAcentoPg(coluna))};
}

// ---- SQLite ----

QString DialetoSqlite::insertComIdentidade(const QString& insert) const {
    return insert + QStringLiteral(" returning Controle as ControleGerado");
}
QString DialetoSqlite::agoraServidor() const {
    return QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')");
}
QString DialetoSqlite::comparaSemAcento(const QString& c, const QString& p, bool like) const {
    return QStringLiteral("%1(%2) %3 %1(%4)%5")
        .arg(QLatin1String(kFuncaoSemAcento), c,
             like ? QStringLiteral("like") : QStringLiteral("="), p,
             like ? QStringLiteral(" escape '\\'") : QString());
}
QString DialetoSqlite::sqlTabelaExiste() const {
    return QStringLiteral(
        "select name from sqlite_master where type='table' and lower(name)=lower(:pTabela)");
}
QString DialetoSqlite::sqlColunaExiste() const {
    return QStringLiteral(
        "select name from pragma_table_info(:pTabela) where lower(name)=lower(:pColuna)");
}
QString DialetoSqlite::sqlAdicionaColuna(const QString& t, const QString& c,
                                         const QString& tipo) const {
    return QStringLiteral("alter table %1 add column %2 %3").arg(t, c, tipo);
}
QString DialetoSqlite::sqlEnderecoCliente() const { return QStringLiteral("select '' as IP"); }
QString DialetoSqlite::somenteDigitos(const QString& c) const {
    return QStringLiteral("(%1 <> '' and %1 not glob '*[^0-9]*')").arg(c);
}
QString DialetoSqlite::sqlTravaTabela(const QString&) const {
    return {};  // transactions start with BEGIN IMMEDIATE: writers are already serialised
}
QString DialetoSqlite::sqlTravaLinhas(const QString&, const QString&) const { return {}; }
QString DialetoSqlite::bytesDoTexto(const QString& c) const {
    return QStringLiteral("cast(%1 as blob)").arg(c);
}
QVariant DialetoSqlite::valorDinheiro(Dinheiro d) const { return d.dezMilesimos(); }
Dinheiro DialetoSqlite::leDinheiro(const QVariant& v) const {
    if (v.isNull()) return {};
    bool inteiro = false;
    const qint64 n = v.toLongLong(&inteiro);
    if (inteiro && !v.toString().contains(QLatin1Char('.'))) return Dinheiro::deDezMilesimos(n);
    return Dialeto::leDinheiro(v);
}
QVariant DialetoSqlite::valorDataHora(const QDateTime& dh) const {
    if (!dh.isValid()) return QVariant(QMetaType::fromType<QString>());
    return dh.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace emissor
