#pragma once
// The one connection of the process, over Qt SQL, and the statements every Part runs on it.
// Storage errors are thrown as ErroBanco and turned into an "ERRO" box and a log line by the
// caller that owns the operation.
#include "frame/Dialeto.h"
#include "platform/Resultado.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>
#include <stdexcept>

namespace emissor {

class ErroBanco : public std::runtime_error {
public:
    explicit ErroBanco(const QString& texto)
        : std::runtime_error(texto.toStdString()), m_texto(texto) {}
    const QString& texto() const { return m_texto; }

private:
    QString m_texto;
};

// Where and how to connect, already worked out from the settings (see ConfigConexao).
struct ParametrosBanco {
    Motor motor = Motor::SqlServer;
    QString
        servidor;   // SQL Server: host[\instance][,port]; PostgreSQL: host or socket folder[,port]
    QString banco;  // database name; SQLite: the file
    QString login;
    QString senha;
    bool autenticacaoSO = false;
    QString driverOdbc;         // SQL Server only
    bool criarArquivo = false;  // SQLite: create the file when missing (the demo store only)
};

class BancoDados {
public:
    explicit BancoDados(QString nomeConexao = QStringLiteral("emissor"));
    ~BancoDados();
    BancoDados(const BancoDados&) = delete;
    BancoDados& operator=(const BancoDados&) = delete;

    // Opens the connection; fails with the driver's text.
    Resultado<void> conecta(const ParametrosBanco& p);
    void desconecta();
    bool conectado() const;

    Motor motor() const { return m_dialeto->motor(); }
    const Dialeto& dialeto() const { return *m_dialeto; }
    QSqlDatabase db() const;

    // Runs one statement with named parameters (":pNome"); throws ErroBanco.
    QSqlQuery executa(const QString& sql, const QVariantMap& params = {});
    // Runs "insert into t(...) values(...)" and answers the new row's Controle.
    qint64 insereComIdentidade(const QString& insert, const QVariantMap& params = {});
    // True when the table exists (any case of its name).
    bool tabelaExiste(const QString& tabela);
    bool colunaExiste(const QString& tabela, const QString& coluna);
    void adicionaColuna(const QString& tabela, const QString& coluna, const QString& tipo);
    QString enderecoCliente();
    QDateTime agoraServidor();

    void iniciaTransacao();
    void confirma();
    void desfaz();
    bool emTransacao() const { return m_profundidade > 0; }

private:
    QString m_nome;
    std::unique_ptr<Dialeto> m_dialeto;
    int m_profundidade = 0;
};

// Rolls back unless committed; nested use joins the outer transaction.
class Transacao {
public:
    explicit Transacao(BancoDados& banco);
    ~Transacao();
    void confirma();

private:
    BancoDados& m_banco;
    bool m_fim = false;
};

// The process-wide connection, installed at start-up.
BancoDados& banco();
void instalaBanco(BancoDados* b);

}  // namespace emissor
