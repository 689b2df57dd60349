/*
 * Builds the engine-specific SQL text for SQL Server, PostgreSQL and SQLite by overriding
 * Dialeto's members, and supplies the base dobraTexto. Every accent fold reads the same two
 * parallel letter lists: through translate() on PostgreSQL, through a chain of nested replace()
 * calls for SQL Server's computed search column and SQLite's triggers, and through a character
 * loop for text folded in the program before it is bound. The search column is kept by a computed
 * column on SQL Server and by triggers on the other two engines. On SQLite a second set of
 * triggers also keeps an FTS5 trigram table, which condicaoTrigramas and fraseTrigramas then
 * query.
 */
#include "frame/DialetoMotores.h"

#include <QRegularExpression>

namespace emissor {
namespace {

// Accented letters folded to their plain form where the server has no accent-free collation.
const QString kComAcento = QStringLiteral("áàâãäéèêëíìîïóòôõöúùûüçñÁÀÂÃÄÉÈÊËÍÌÎÏÓÒÔÕÖÚÙÛÜÇÑ");
// Pairs with kComAcento position by position, so both lists must keep the same length and order:
// translate() and every index lookup below read them in step (the index of 'ã' gives 'a', that of
// 'Ã' gives 'A').
const QString kSemAcento = QStringLiteral("aaaaaeeeeiiiiooooouuuucnAAAAAEEEEIIIIOOOOOUUUUCN");

// translate() swaps each listed letter for its partner and upper() then capitalises, so 'São' and
// 'sao' both become 'SAO'; comparaSemAcento applies it to both sides.
QString semAcentoPg(const QString& expr) {
    return QStringLiteral("upper(translate(%1, '%2', '%3'))").arg(expr, kComAcento, kSemAcento);
}

// The accented letters [de, ate) replaced by their plain capitals, then upper(): SQLite's
// upper() and a binary collation's fold only the letters without accents.
QString trocaAcentos(QString expr, qsizetype de = 0, qsizetype ate = kComAcento.size()) {
    // Each letter wraps the expression built so far in one more replace(), one nesting level per
    // letter; with a range of the single letter 'á' the result is upper(replace(x, 'á', 'A')).
    for (qsizetype i = de; i < ate; ++i)
        expr = QStringLiteral("replace(%1, '%2', '%3')")
                   .arg(expr, QString(kComAcento[i]), QString(kSemAcento[i].toUpper()));
    // The replacements are already capitals; upper() then capitalises the plain letters that were
    // there from the start.
    return QStringLiteral("upper(%1)").arg(expr);
}

QString trocaAcentosTexto(const QString& texto) {
    QString r = texto;
    for (QChar& c : r) {
        // Characters outside the list come back unchanged, and a listed letter keeps its case
        // (lower to lower), so callers capitalise afterwards.
        const qsizetype i = kComAcento.indexOf(c);
        if (i >= 0) c = kSemAcento[i];
    }
    return r;
}

// "insert into t(a,b) values(...)" -> the part before and after "values".
QRegularExpressionMatch achaValues(const QString& insert) {
    // Matches the column list's closing parenthesis, the word values and its opening parenthesis,
    // with any spacing or case; the pattern is compiled once and only the first match is used.
    static const QRegularExpression re(QStringLiteral(R"(\)\s*values\s*\()"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(insert);
}

}  // namespace

QString Dialeto::dobraTexto(const QString& texto) const {
    // "Pão de Açúcar" becomes "Pao de Acucar" and then "PAO DE ACUCAR"; QString::toUpper
    // capitalises every letter, unlike SQLite's upper().
    return trocaAcentosTexto(texto).toUpper();
}

// ---- SQL Server ----

QString DialetoSqlServer::insertComIdentidade(const QString& insert) const {
    const auto m = achaValues(insert);
    // Without a recognisable ") values (" the statement is returned untouched and yields no
    // ControleGerado column.
    if (!m.hasMatch()) return insert;
    QString s = insert;
    // "insert into T(a) values(:a)" becomes "insert into T(a) OUTPUT INSERTED.Controle AS
    // ControleGerado values(:a)".
    s.replace(m.capturedStart(), m.capturedLength(),
              QStringLiteral(") OUTPUT INSERTED.Controle AS ControleGerado values("));
    return s;
}
QString DialetoSqlServer::agoraServidor() const { return QStringLiteral("GETDATE()"); }
QString DialetoSqlServer::comparaSemAcento(const QString& c, const QString& p, bool like) const {
    // Only the column carries the collation; an explicit collation decides the comparison for both
    // operands.
    return like ? QStringLiteral("%1 collate LATIN1_GENERAL_CI_AI like %2 escape '\\'").arg(c, p)
                : QStringLiteral("%1 collate LATIN1_GENERAL_CI_AI = %2").arg(c, p);
}
QString DialetoSqlServer::sqlTabelaExiste() const {
    return QStringLiteral(
        "select TABLE_NAME from INFORMATION_SCHEMA.TABLES where TABLE_NAME=:pTabela");
}
QString DialetoSqlServer::sqlColunaExiste() const {
    // COL_LENGTH is null when the table or the column is absent, so the where clause then leaves
    // no row.
    return QStringLiteral("select 1 as EXISTE where COL_LENGTH(:pTabela, :pColuna) is not null");
}
QString DialetoSqlServer::sqlAdicionaColuna(const QString& t, const QString& c,
                                            const QString& tipo) const {
    return QStringLiteral("alter table %1 add %2 %3").arg(t, c, tipo);
}

QString DialetoSqlServer::tipoDataHora() const { return QStringLiteral("datetime"); }
QString DialetoSqlServer::sqlEnderecoCliente() const {
    return QStringLiteral(
        "select CONVERT(varchar(45), CONNECTIONPROPERTY('client_net_address')) as IP");
}
QString DialetoSqlServer::somenteDigitos(const QString& c) const {
    // '123' is true; '12a' and '' are false; a null column never makes the condition true.
    return QStringLiteral("(%1 <> '' and %1 not like '%[^0-9]%')").arg(c);
}
QString DialetoSqlServer::sqlTravaTabela(const QString& t) const {
    // where 1=0 reads no row, but the hints still take an exclusive table lock, and holdlock keeps
    // it until the transaction ends.
    return QStringLiteral("select count(*) from %1 with (tablockx, holdlock) where 1=0").arg(t);
}
QString DialetoSqlServer::sqlTravaLinhas(const QString& t, const QString& c) const {
    // Each selected row gets an update lock held to the end of the transaction, taken in ascending
    // Controle order.
    return QStringLiteral(
               "select Controle from %1 with (updlock, rowlock, holdlock) where %2 "
               "order by Controle")
        .arg(t, c);
}

QString DialetoSqlServer::sqlCriaIndice(const QString& nome, const QString& tabela,
                                        const QString& coluna, bool unico,
                                        const QString& filtro) const {
    // The check looks at the index name alone; nome "ix", unico and filtro "C is not null" give
    // "... create unique index ix on T (C) where C is not null".
    return QStringLiteral(
               "if not exists (select 1 from sys.indexes where name = '%1') create %2index %1 on "
               "%3 (%4)%5")
        .arg(nome, unico ? QStringLiteral("unique ") : QString(), tabela, coluna,
             filtro.isEmpty() ? QString() : QStringLiteral(" where ") + filtro);
}

QString DialetoSqlServer::paginacao() const {
    // Starts with a space so it can be appended straight after the order by list; the caller binds
    // both parameters.
    return QStringLiteral(" offset :pDeslocamento rows fetch next :pLimite rows only");
}

// Computed from the description: the back-office's writes keep it without a trigger.
QStringList DialetoSqlServer::sqlGatilhosBusca(const QString&, const QString&,
                                               const QString&) const {
    // The computed column from tipoColunaBusca keeps the search text, so no statement is needed.
    return {};
}
QString DialetoSqlServer::tipoColunaBusca(const QString& origem) const {
    // The binary collation makes each replace() match only its exact letter; the folded text is
    // cut to varchar(60) and persisted stores it in the row.
    return QStringLiteral("as cast(%1 as varchar(60)) persisted")
        .arg(trocaAcentos(origem + QStringLiteral(" collate Latin1_General_BIN")));
}

// ---- PostgreSQL ----

QString DialetoPostgreSql::insertComIdentidade(const QString& insert) const {
    return insert + QStringLiteral(" returning Controle as ControleGerado");
}
// Local time without zone, to the second, the same precision as the timestamp(0) columns
// tipoDataHora adds.
QString DialetoPostgreSql::agoraServidor() const { return QStringLiteral("localtimestamp(0)"); }
QString DialetoPostgreSql::comparaSemAcento(const QString& c, const QString& p, bool like) const {
    return QStringLiteral("%1 %2 %3%4")
        .arg(semAcentoPg(c), like ? QStringLiteral("like") : QStringLiteral("="), semAcentoPg(p),
             like ? QStringLiteral(" escape '\\'") : QString());
}
QString DialetoPostgreSql::sqlTabelaExiste() const {
    // lower() on both sides makes the name lookup case-free; current_schema() keeps same-named
    // tables of other schemas out.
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

QString DialetoPostgreSql::tipoDataHora() const { return QStringLiteral("timestamp(0)"); }
QString DialetoPostgreSql::sqlEnderecoCliente() const {
    // inet_client_addr() is null on a Unix-socket connection; coalesce turns that into ''.
    return QStringLiteral("select coalesce(host(inet_client_addr()), '') as IP");
}
QString DialetoPostgreSql::somenteDigitos(const QString& c) const {
    // The pattern needs at least one digit, so '' and null are never true.
    return QStringLiteral("(%1 ~ '^[0-9]+$')").arg(c);
}
QString DialetoPostgreSql::sqlTravaTabela(const QString& t) const {
    // This mode conflicts with itself and with the lock every insert, update and delete takes,
    // while plain selects go on.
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

// A function and a trigger before the row is stored; dropped and made again, so an older
// definition is replaced (create or replace trigger needs PostgreSQL 14).
QStringList DialetoPostgreSql::sqlGatilhosBusca(const QString& tabela, const QString& origem,
                                                const QString& destino) const {
    // Names are lowered as PostgreSQL lowers unquoted identifiers: tabela "TabProduto" gives
    // veldar_busca_tabproduto and tg_tabproduto_busca.
    const QString funcao = QStringLiteral("veldar_busca_%1").arg(tabela).toLower();
    const QString gatilho = QStringLiteral("tg_%1_busca").arg(tabela).toLower();
    // The function comes first because the created trigger names it.
    return {QStringLiteral("create or replace function %1() returns trigger language plpgsql as "
                           "$$ begin new.%2 = %3; return new; end $$")
                .arg(funcao, destino, semAcentoPg(QStringLiteral("new.") + origem)),
            QStringLiteral("drop trigger if exists %1 on %2").arg(gatilho, tabela),
            QStringLiteral("create trigger %1 before insert or update of %2 on %3 for each row "
                           "execute procedure %4()")
                .arg(gatilho, origem, tabela, funcao)};
}

// The btree gives the order; the trigrams find a rare "%word%" without reading every row.
QStringList DialetoPostgreSql::sqlIndicesBusca(const QString& tabela, const QString& coluna,
                                               const QString& cobertas) const {
    // The base statements (the ordered index) come first; the extension must exist before
    // gin_trgm_ops can be named.
    QStringList r = Dialeto::sqlIndicesBusca(tabela, coluna, cobertas);
    r << QStringLiteral("create extension if not exists pg_trgm")
      << QStringLiteral("create index if not exists %1 on %2 using gin (%3 gin_trgm_ops)")
             .arg(QStringLiteral("ix_%1_%2_trgm").arg(tabela, coluna).toLower(), tabela, coluna);
    return r;
}

// ---- SQLite ----

QString DialetoSqlite::insertComIdentidade(const QString& insert) const {
    return insert + QStringLiteral(" returning Controle as ControleGerado");
}
QString DialetoSqlite::agoraServidor() const {
    // Text in the same form valorDataHora writes, so comparing the two as text orders them in
    // time.
    return QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')");
}
QString DialetoSqlite::comparaSemAcento(const QString& c, const QString& p, bool like) const {
    // Both sides pass through the connection's registered function: "veldar_sem_acento(Nome) like
    // veldar_sem_acento(:p) escape '\'".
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

QString DialetoSqlite::tipoDataHora() const { return QStringLiteral("text"); }
// SQLite has no network client, so the address is always empty.
QString DialetoSqlite::sqlEnderecoCliente() const { return QStringLiteral("select '' as IP"); }
QString DialetoSqlite::somenteDigitos(const QString& c) const {
    // glob is case-sensitive and '*[^0-9]*' matches any non-digit, so '007' is true and '' and
    // '7a' are false.
    return QStringLiteral("(%1 <> '' and %1 not glob '*[^0-9]*')").arg(c);
}
QString DialetoSqlite::sqlTravaTabela(const QString&) const {
    return {};  // transactions start with BEGIN IMMEDIATE: writers are already serialised
}
// Empty for the same reason as sqlTravaTabela: writers are already serialised.
QString DialetoSqlite::sqlTravaLinhas(const QString&, const QString&) const { return {}; }
QString DialetoSqlite::bytesDoTexto(const QString& c) const {
    // The cast yields the stored bytes without decoding them as UTF-8.
    return QStringLiteral("cast(%1 as blob)").arg(c);
}
QString DialetoSqlite::dobraTexto(const QString& texto) const {
    // Only a-z is capitalised, as SQLite's upper() does in the triggers, so typed text folds
    // exactly like the stored search column.
    QString r = trocaAcentosTexto(texto);
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = c.toUpper();
    return r;
}

// After the row is written (SQLite has no "before" assignment), in two steps: the parser of
// SQLite overflows on all the accented letters in one nested expression.
QStringList DialetoSqlite::sqlGatilhosBusca(const QString& tabela, const QString& origem,
                                            const QString& destino) const {
    // The split falls between the lower-case half of the list and the capitals.
    const qsizetype meio = kComAcento.size() / 2;
    // The first update folds new.origem over the first half; the second reads the destino just
    // written and folds the rest, so together they give the full fold. The update trigger watches
    // only origem, so these writes of destino do not set it off again.
    const QString atualiza =
        QStringLiteral(
            "begin update %1 set %2 = %3 where Controle = new.Controle; update %1 set %2 "
            "= %4 where Controle = new.Controle; end")
            .arg(tabela, destino, trocaAcentos(QStringLiteral("new.") + origem, 0, meio),
                 trocaAcentos(destino, meio));
    return {QStringLiteral("create trigger if not exists %1 after insert on %2 %3")
                .arg(QStringLiteral("tg_%1_busca_inc").arg(tabela).toLower(), tabela, atualiza),
            QStringLiteral("create trigger if not exists %1 after update of %2 on %3 %4")
                .arg(QStringLiteral("tg_%1_busca_alt").arg(tabela).toLower(), origem, tabela,
                     atualiza)};
}

// An FTS5 table with the trigram tokenizer, keyed by Controle and holding its own copy of the
// folded text, so a row is dropped by its key alone. Each trigger writes what the row holds
// once it ran, whatever order the triggers of one event run in (the folded column is itself
// written by a trigger). Case stays as folded: the letters that "like" compares without case
// are capitals on both sides.
QString DialetoSqlite::tabelaTrigramas(const QString& tabela) const {
    return (tabela + QStringLiteral("_busca")).toLower();
}
QStringList DialetoSqlite::sqlTrigramas(const QString& tabela, const QString& coluna,
                                        bool preenche) const {
    const QString busca = tabelaTrigramas(tabela);
    // Left open after "where": regrava completes it for the one changed row, and preenche
    // completes it for every row; a null column gets no entry.
    const QString copia =
        QStringLiteral("insert into %1(rowid, %2) select Controle, %2 from %3 where ")
            .arg(busca, coluna, tabela);
    const QString regrava = QStringLiteral(
                                "delete from %1 where rowid = new.Controle; %2"
                                "Controle = new.Controle and %3 is not null;")
                                .arg(busca, copia, coluna);
    QStringList r{
        QStringLiteral("create virtual table if not exists %1 using fts5(%2, tokenize = "
                       "'trigram case_sensitive 1')")
            .arg(busca, coluna),
        QStringLiteral("create trigger if not exists tg_%1_trg_inc after insert on %2 begin %3 "
                       "end")
            .arg(busca, tabela, regrava),
        QStringLiteral("create trigger if not exists tg_%1_trg_alt after update of %2, Controle "
                       "on %3 begin delete from %1 where rowid = old.Controle; %4 end")
            .arg(busca, coluna, tabela, regrava),
        QStringLiteral("create trigger if not exists tg_%1_trg_exc after delete on %2 begin "
                       "delete from %1 where rowid = old.Controle; end")
            .arg(busca, tabela)};
    // "insert into tabproduto_busca(rowid, Busca) select Controle, Busca from TabProduto where
    // Busca is not null" for tabela TabProduto and coluna Busca.
    if (preenche) r << copia + coluna + QStringLiteral(" is not null");
    return r;
}
QString DialetoSqlite::condicaoTrigramas(const QString& tabela, const QString& parametro) const {
    // Matching against the table's own name searches every column of the FTS table; a row is kept
    // when its Controle is one of the matched rowids.
    return QStringLiteral("Controle in (select rowid from %1 where %1 match %2)")
        .arg(tabelaTrigramas(tabela), parametro);
}
// The typed text as one quoted phrase: inside it only the quote means something (doubled).
QString DialetoSqlite::fraseTrigramas(const QString& texto) const {
    // 'pão "x"' folds to 'PAO "X"', the quotes are doubled, and the result is "PAO ""X""" wrapped
    // in quotes.
    QString t = dobraTexto(texto);
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// 12,34 is stored as the integer 123400.
QVariant DialetoSqlite::valorDinheiro(Dinheiro d) const { return d.dezMilesimos(); }
Dinheiro DialetoSqlite::leDinheiro(const QVariant& v) const {
    // A null reads as the zero value.
    if (v.isNull()) return {};
    bool inteiro = false;
    const qint64 n = v.toLongLong(&inteiro);
    // 123400 reads back as 12,34; a text such as "12.34" fails toLongLong and falls to the base
    // reading.
    if (inteiro && !v.toString().contains(QLatin1Char('.'))) return Dinheiro::deDezMilesimos(n);
    return Dialeto::leDinheiro(v);
}
QVariant DialetoSqlite::valorDataHora(const QDateTime& dh) const {
    // An invalid date-time is bound as a typed null, so the column gets NULL.
    if (!dh.isValid()) return QVariant(QMetaType::fromType<QString>());
    return dh.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace emissor
