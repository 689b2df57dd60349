#pragma once
// The SQL constructs that differ between SQL Server, PostgreSQL and SQLite. Statements keep
// their text elsewhere; only these pieces change with the engine.
#include "frame/Dinheiro.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace emissor {

enum class Motor { SqlServer, PostgreSql, Sqlite };

class Dialeto {
public:
    virtual ~Dialeto() = default;
    virtual Motor motor() const = 0;

    // "insert into t(...) values(...)" made to answer the new row's Controle as ControleGerado.
    virtual QString insertComIdentidade(const QString& insert) const = 0;
    // The server's clock as an expression (local time).
    virtual QString agoraServidor() const = 0;
    // col compared with a bound value ignoring case and accents ("=" or "like").
    virtual QString comparaSemAcento(const QString& coluna, const QString& parametro,
                                     bool like = false) const = 0;
    // Statements that probe the catalogue; bind :pTabela (and :pColuna). Answer a row when found.
    virtual QString sqlTabelaExiste() const = 0;
    virtual QString sqlColunaExiste() const = 0;
    virtual QString sqlAdicionaColuna(const QString& tabela, const QString& coluna,
                                      const QString& tipo) const = 0;
    // The type of a date-time column added to an older store (TabCFe.Cancelado has it): what
    // valorDataHora writes and leDataHora reads.
    virtual QString tipoDataHora() const = 0;
    // Answers the client's network address as one text column (may be empty or null).
    virtual QString sqlEnderecoCliente() const = 0;
    // A condition true when the text column holds only the digits 0-9 (and is not empty).
    virtual QString somenteDigitos(const QString& coluna) const = 0;
    // Locks a table for the rest of the transaction against concurrent writers ("" when the
    // engine serialises writers by itself).
    virtual QString sqlTravaTabela(const QString& tabela) const = 0;
    // Locks the rows of `tabela` that `condicao` (the program's own text with bound values)
    // selects, in Controle order, for the rest of the transaction: writers that take the same
    // rows in one order never deadlock ("" when the engine serialises writers by itself).
    virtual QString sqlTravaLinhas(const QString& tabela, const QString& condicao) const = 0;
    // Creates the index when the store lacks it (the upgrade of stores made by older versions).
    // Names and columns must pass identificadorValido; `filtro` (a fixed condition of the
    // program's, never outside text) limits the rows a unique index covers.
    virtual QString sqlCriaIndice(const QString& nome, const QString& tabela, const QString& coluna,
                                  bool unico = false, const QString& filtro = {}) const;
    // The bytes a text column holds, as an expression to select (read them with TextoGravado):
    // the Windows programs may have written them in their code page, which the driver would
    // turn into replacement characters or refuse. SQL Server's driver converts by itself: the
    // column as it is.
    virtual QString bytesDoTexto(const QString& coluna) const;
    // Outside text as the search column holds its description: capitals without accents
    // (the letters of Portuguese and the like); bind it against that column.
    virtual QString dobraTexto(const QString& texto) const;
    // Statements (run in order, each harmless when already done) that keep
    // `destino` = dobraTexto(`origem`) on every insert and every change of `origem` in `tabela`,
    // whoever writes: triggers written with the engine's own functions only, so a writer other
    // than this program (the back-office) needs nothing of ours (SQL Server: none, the column
    // is computed). `tabela` must have a Controle key; names must pass identificadorValido.
    virtual QStringList sqlGatilhosBusca(const QString& tabela, const QString& origem,
                                         const QString& destino) const = 0;
    // The type of the search column when it is added to an older store.
    virtual QString tipoColunaBusca(const QString& origem) const;
    // Statements that index the search column: in its order, so a first page stops early, with
    // `cobertas` (the other columns the search's condition reads) so a scan for a rare word
    // reads only the index, and where the engine has one, by trigrams, so a rare "%word%" is
    // found without a scan.
    virtual QStringList sqlIndicesBusca(const QString& tabela, const QString& coluna,
                                        const QString& cobertas = {}) const;
    // Where the engine keeps the trigrams of the search column in a table of their own
    // (SQLite's FTS5), that table's name for `tabela`; "" where there is none (PostgreSQL
    // indexes them in sqlIndicesBusca).
    virtual QString tabelaTrigramas(const QString& tabela) const;
    // Statements, run together in one transaction, that make that table for `coluna` of
    // `tabela` and the triggers that keep it whoever writes; `preenche` adds the rows already
    // there (the table is new). Names must pass identificadorValido.
    virtual QStringList sqlTrigramas(const QString& tabela, const QString& coluna,
                                     bool preenche) const;
    // A condition true for the rows of `tabela` whose search column holds the text bound to
    // `parametro` as fraseTrigramas gives it.
    virtual QString condicaoTrigramas(const QString& tabela, const QString& parametro) const;
    virtual QString fraseTrigramas(const QString& texto) const;
    // Appended after "order by ...": one page of rows (bound as :pLimite and :pDeslocamento).
    virtual QString paginacao() const;
    // Outside text made literal inside a LIKE pattern with "escape '\\'": the backslash, % and
    // _ (and SQL Server's [) lose their meaning.
    static QString escapaLike(const QString& texto);

    // Values in and out: money and date/time in the one canonical form of the engine.
    virtual QVariant valorDinheiro(Dinheiro d) const;
    virtual Dinheiro leDinheiro(const QVariant& v) const;
    virtual QVariant valorDataHora(const QDateTime& dh) const;
    virtual QVariant valorData(const QDate& d) const;
    virtual QDateTime leDataHora(const QVariant& v) const;

    static std::unique_ptr<Dialeto> cria(Motor motor);
};

// A text selected through bytesDoTexto: UTF-8 when its bytes are valid UTF-8, Windows-1252
// otherwise; a text the driver already decoded comes back as it is.
QString TextoGravado(const QVariant& valor);

// A table or column name that is safe to put into a statement.
bool identificadorValido(const QString& nome);

}  // namespace emissor
