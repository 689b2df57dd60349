/*
 * Wraps one named Qt SQL connection. conecta opens it through abreConexao and picks the engine's
 * Dialeto, which supplies the engine-specific SQL for identity inserts, catalogue checks and
 * server time. executa runs every statement and turns driver errors into ErroBanco. Transactions
 * nest by a depth counter: only the outermost iniciaTransacao begins and only the matching
 * confirma commits, while desfaz rolls back from any depth; Transacao ties this to a scope.
 * banco() answers the instance given to instalaBanco and throws while there is none.
 */
#include "frame/BancoDados.h"

#include "frame/ConexaoMotores.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

namespace emissor {
namespace {
BancoDados* g_banco = nullptr;

// Prefers the server's own message and falls back to Qt's combined text when the driver gave none.
QString textoErro(const QSqlError& e) {
    const QString t = e.databaseText().trimmed();
    return t.isEmpty() ? e.text().trimmed() : t;
}
}  // namespace

BancoDados& banco() {
    if (!g_banco) throw ErroBanco(QStringLiteral("Não há conexão com o banco de dados"));
    return *g_banco;
}
void instalaBanco(BancoDados* b) { g_banco = b; }

BancoDados::BancoDados(QString nomeConexao)
    : m_nome(std::move(nomeConexao)), m_dialeto(Dialeto::cria(Motor::SqlServer)) {}

BancoDados::~BancoDados() {
    desconecta();
    if (g_banco == this) g_banco = nullptr;
}

QSqlDatabase BancoDados::db() const { return QSqlDatabase::database(m_nome, false); }

bool BancoDados::conectado() const { return db().isOpen(); }

Resultado<void> BancoDados::conecta(const ParametrosBanco& p) {
    // Drops any earlier connection of this name first, so the name can be added again and the
    // depth counter restarts.
    desconecta();
    m_dialeto = Dialeto::cria(p.motor);
    if (p.motor == Motor::Sqlite && !p.criarArquivo && !QFileInfo::exists(p.banco))
        return Falha{QStringLiteral("O arquivo do banco de dados não existe: ") + p.banco};
    QSqlDatabase d = abreConexao(p, m_nome);
    if (!d.isOpen()) {
        const QString erro = textoErro(d.lastError());
        // The handle is released before removeDatabase, which expects no QSqlDatabase copy to
        // still refer to the connection.
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_nome);
        return Falha{erro};
    }
    // Decimals come back as text so that money never passes through a double.
    d.setNumericalPrecisionPolicy(QSql::HighPrecision);
    return {};
}

void BancoDados::desconecta() {
    if (!QSqlDatabase::contains(m_nome)) return;
    {
        QSqlDatabase d = QSqlDatabase::database(m_nome, false);
        if (d.isOpen()) d.close();
    }
    QSqlDatabase::removeDatabase(m_nome);
    // Any transaction count goes with the connection.
    m_profundidade = 0;
}

QSqlQuery BancoDados::executa(const QString& sql, const QVariantMap& params) {
    QSqlQuery q(db());
    // Callers read each result once with next(), so the driver need not keep rows for moving
    // backwards.
    q.setForwardOnly(true);
    bool ok;
    if (params.isEmpty()) {
        // Not prepared: PostgreSQL cannot prepare DDL, and there is nothing to bind.
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (auto it = params.cbegin(); it != params.cend(); ++it) {
                // Keys may be given with or without the colon: "pTabela" binds to :pTabela.
                const QString nome =
                    it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key();
                q.bindValue(nome, it.value());
            }
            ok = q.exec();
        }
    }
    if (!ok) throw ErroBanco(textoErro(q.lastError()));
    return q;
}

qint64 BancoDados::insereComIdentidade(const QString& insert, const QVariantMap& params) {
    QSqlQuery q = executa(m_dialeto->insertComIdentidade(insert), params);
    // The dialect's form makes the insert return the new key as the first result row; no row or a
    // null value means the engine gave no key.
    if (!q.next() || q.value(0).isNull())
        throw ErroBanco(
            QStringLiteral("O banco de dados não informou o código do registro inserido"));
    return q.value(0).toLongLong();
}

bool BancoDados::tabelaExiste(const QString& tabela) {
    // Any row in the answer means the table exists.
    return executa(m_dialeto->sqlTabelaExiste(), {{QStringLiteral("pTabela"), tabela}}).next();
}

bool BancoDados::colunaExiste(const QString& tabela, const QString& coluna) {
    return executa(m_dialeto->sqlColunaExiste(),
                   {{QStringLiteral("pTabela"), tabela}, {QStringLiteral("pColuna"), coluna}})
        .next();
}

void BancoDados::adicionaColuna(const QString& tabela, const QString& coluna, const QString& tipo) {
    // Names and type are spliced into the DDL text rather than bound, so they must pass these
    // checks; the type pattern accepts forms such as INTEGER, VARCHAR(40) or NUMERIC (15,2).
    static const QRegularExpression tipoValido(QStringLiteral(R"(^[A-Za-z]+( ?\(\d+(,\d+)?\))?$)"));
    if (!identificadorValido(tabela) || !identificadorValido(coluna) ||
        !tipoValido.match(tipo).hasMatch())
        throw ErroBanco(
            QStringLiteral("Nome inválido para a nova coluna: %1.%2 %3").arg(tabela, coluna, tipo));
    executa(m_dialeto->sqlAdicionaColuna(tabela, coluna, tipo));
}

QString BancoDados::enderecoCliente() {
    QSqlQuery q = executa(m_dialeto->sqlEnderecoCliente());
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

QDateTime BancoDados::agoraServidor() {
    // The dialect gives the engine's current-time expression; no row gives an invalid QDateTime.
    QSqlQuery q = executa(QStringLiteral("select %1").arg(m_dialeto->agoraServidor()));
    return q.next() ? m_dialeto->leDataHora(q.value(0)) : QDateTime();
}

void BancoDados::iniciaTransacao() {
    // Inner calls only count. The depth already rose for the outer call before the begin is tried,
    // so each failed begin below resets it to 0.
    if (m_profundidade++ > 0) return;
    QSqlDatabase d = db();
    bool ok;
    if (motor() == Motor::Sqlite) {
        // Take the write lock now, so a read-then-write transaction never meets a busy snapshot.
        QSqlQuery q(d);
        ok = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
        if (!ok) {
            m_profundidade = 0;
            throw ErroBanco(textoErro(q.lastError()));
        }
        return;
    }
    ok = d.transaction();
    if (!ok) {
        m_profundidade = 0;
        throw ErroBanco(textoErro(d.lastError()));
    }
}

void BancoDados::confirma() {
    if (m_profundidade == 0) return;
    // An inner confirma only lowers the depth; the outermost one commits. With no transaction
    // open, nothing happens.
    if (--m_profundidade > 0) return;
    QSqlDatabase d = db();
    if (!d.commit()) {
        const QString erro = textoErro(d.lastError());
        // A failed commit is rolled back before throwing, so the connection is not left inside the
        // transaction.
        d.rollback();
        throw ErroBanco(erro);
    }
}

void BancoDados::desfaz() {
    if (m_profundidade == 0) return;
    // Rolls back the whole transaction from any depth; later confirma calls from outer scopes find
    // depth 0 and do nothing.
    m_profundidade = 0;
    db().rollback();
}

Transacao::Transacao(BancoDados& banco) : m_banco(banco) { m_banco.iniciaTransacao(); }

Transacao::~Transacao() {
    // A confirmed scope leaves the rest to the outer scopes.
    if (m_fim) return;
    // An inner scope that failed dooms the whole transaction.
    m_banco.desfaz();
}

void Transacao::confirma() {
    // Set before committing, so a commit that throws is not rolled back again by the destructor.
    m_fim = true;
    m_banco.confirma();
}

}  // namespace emissor
