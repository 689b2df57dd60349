/*
 * Declares one Dialeto subclass per Motor, each overriding only the pieces in which its engine
 * differs; whatever a class leaves out comes from Dialeto's own definitions. SQL Server keeps its
 * search text in a computed column, while PostgreSQL and SQLite keep it by triggers and add
 * trigram search in their own ways. The SQLite class also changes how money and date-time values
 * are written and read, and its accent-free comparison calls the SQL function named by
 * kFuncaoSemAcento, which must be registered on the connection before such a statement runs.
 */
#pragma once
// One dialect per engine.
#include "frame/Dialeto.h"

namespace emissor {

// Uses the base bytesDoTexto, since the driver converts by itself, and the base trigram and value
// members; it overrides sqlCriaIndice, paginacao and tipoColunaBusca.
class DialetoSqlServer : public Dialeto {
public:
    Motor motor() const override { return Motor::SqlServer; }
    QString insertComIdentidade(const QString& insert) const override;
    QString agoraServidor() const override;
    QString comparaSemAcento(const QString& coluna, const QString& parametro,
                             bool like) const override;
    QString sqlTabelaExiste() const override;
    QString sqlColunaExiste() const override;
    QString sqlAdicionaColuna(const QString& t, const QString& c,
                              const QString& tipo) const override;
    QString tipoDataHora() const override;
    QString sqlEnderecoCliente() const override;
    QString somenteDigitos(const QString& coluna) const override;
    // Among the three dialects, only SQLite answers "" here and in sqlTravaLinhas.
    QString sqlTravaTabela(const QString& tabela) const override;
    QString sqlTravaLinhas(const QString& tabela, const QString& condicao) const override;
    QString sqlCriaIndice(const QString& nome, const QString& tabela, const QString& coluna,
                          bool unico, const QString& filtro) const override;
    QString paginacao() const override;
    QStringList sqlGatilhosBusca(const QString& tabela, const QString& origem,
                                 const QString& destino) const override;
    QString tipoColunaBusca(const QString& origem) const override;
};

// Keeps the base sqlCriaIndice, paginacao and tipoColunaBusca; its trigram search is an index
// added in sqlIndicesBusca, not a table of its own.
class DialetoPostgreSql : public Dialeto {
public:
    Motor motor() const override { return Motor::PostgreSql; }
    QString insertComIdentidade(const QString& insert) const override;
    QString agoraServidor() const override;
    QString comparaSemAcento(const QString& coluna, const QString& parametro,
                             bool like) const override;
    QString sqlTabelaExiste() const override;
    QString sqlColunaExiste() const override;
    QString sqlAdicionaColuna(const QString& t, const QString& c,
                              const QString& tipo) const override;
    QString tipoDataHora() const override;
    QString sqlEnderecoCliente() const override;
    QString somenteDigitos(const QString& coluna) const override;
    QString sqlTravaTabela(const QString& tabela) const override;
    QString sqlTravaLinhas(const QString& tabela, const QString& condicao) const override;
    QString bytesDoTexto(const QString& coluna) const override;
    QStringList sqlGatilhosBusca(const QString& tabela, const QString& origem,
                                 const QString& destino) const override;
    QStringList sqlIndicesBusca(const QString& tabela, const QString& coluna,
                                const QString& cobertas) const override;
};

// Of the three, the only one that keeps trigrams in a separate table and stores money and
// date-time in forms of its own.
class DialetoSqlite : public Dialeto {
public:
    Motor motor() const override { return Motor::Sqlite; }
    QString insertComIdentidade(const QString& insert) const override;
    QString agoraServidor() const override;
    QString comparaSemAcento(const QString& coluna, const QString& parametro,
                             bool like) const override;
    QString sqlTabelaExiste() const override;
    QString sqlColunaExiste() const override;
    QString sqlAdicionaColuna(const QString& t, const QString& c,
                              const QString& tipo) const override;
    QString tipoDataHora() const override;
    QString sqlEnderecoCliente() const override;
    QString somenteDigitos(const QString& coluna) const override;
    QString sqlTravaTabela(const QString& tabela) const override;
    QString sqlTravaLinhas(const QString& tabela, const QString& condicao) const override;
    QString bytesDoTexto(const QString& coluna) const override;
    QStringList sqlGatilhosBusca(const QString& tabela, const QString& origem,
                                 const QString& destino) const override;
    // These four work together: tabelaTrigramas names the table, sqlTrigramas creates it with its
    // triggers, fraseTrigramas forms the text to bind, and condicaoTrigramas filters rows by it.
    QString tabelaTrigramas(const QString& tabela) const override;
    QStringList sqlTrigramas(const QString& tabela, const QString& coluna,
                             bool preenche) const override;
    QString condicaoTrigramas(const QString& tabela, const QString& parametro) const override;
    QString fraseTrigramas(const QString& texto) const override;
    // Money as whole ten-thousandths, dates as sortable text.
    QVariant valorDinheiro(Dinheiro d) const override;
    Dinheiro leDinheiro(const QVariant& v) const override;
    QVariant valorDataHora(const QDateTime& dh) const override;
    // upper() of SQLite changes only A-Z.
    QString dobraTexto(const QString& texto) const override;
};

// Name of the SQL function the SQLite connection gets for case- and accent-free text.
inline constexpr const char* kFuncaoSemAcento = "veldar_sem_acento";

}  // namespace emissor
