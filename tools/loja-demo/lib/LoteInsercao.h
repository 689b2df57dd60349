#pragma once
// Inserts many rows into one table: several rows per statement ("values (...),(...)"), the
// statement prepared once and reused, so that a large catalogue needs few round trips.
#include "frame/BancoDados.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace emissor::demo {

class LoteInsercao {
public:
    LoteInsercao(BancoDados& banco, const QString& tabela, const QStringList& colunas);

    // One row, its values in the order of the columns.
    void adiciona(const QVariantList& valores);
    // Writes what is pending; throws ErroBanco.
    void descarrega();

private:
    QSqlQuery prepara(int linhas) const;
    void executa(QSqlQuery& q);

    BancoDados& m_banco;
    QString m_tabela;
    QStringList m_colunas;
    int m_linhasPorComando;
    std::optional<QSqlQuery> m_cheio;  // the statement for a full set of rows
    QVariantList m_valores;
    int m_linhas = 0;
};

}  // namespace emissor::demo
