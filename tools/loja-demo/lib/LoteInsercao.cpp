/*
 * Buffers rows in m_valores and writes them as multi-row inserts. When the count reaches
 * m_linhasPorComando, adiciona runs a statement prepared once and kept in m_cheio. descarrega
 * writes the smaller remainder with a statement prepared for just that count. Rows still buffered
 * when the caller stops are written only by calling descarrega.
 */
#include "LoteInsercao.h"

#include <QSqlError>

namespace emissor::demo {
namespace {
// Below every engine's limit of bound values in one statement (SQL Server's is 2100).
constexpr int kMaxValores = 2000;
constexpr int kMaxLinhas = 200;
}  // namespace

// Rows per statement is 2000 divided by the column count, kept between 1 and 200. With 12 columns
// that is 166 rows. With 5 columns, 400 is cut to 200. With 3000 columns, 0 is raised to 1. An
// empty column list counts as one column.
LoteInsercao::LoteInsercao(BancoDados& banco, const QString& tabela, const QStringList& colunas)
    : m_banco(banco),
      m_tabela(tabela),
      m_colunas(colunas),
      m_linhasPorComando(
          std::clamp(kMaxValores / int(std::max<qsizetype>(colunas.size(), 1)), 1, kMaxLinhas)) {}

// Builds one "(?,?)" group per row. For 2 columns and 3 rows this gives "values
// (?,?),(?,?),(?,?)". The table and column names go into the SQL text as given.
QSqlQuery LoteInsercao::prepara(int linhas) const {
    QStringList marcas;
    for (int i = 0; i < m_colunas.size(); ++i) marcas << QStringLiteral("?");
    const QString linha = QLatin1Char('(') + marcas.join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList todas;
    for (int i = 0; i < linhas; ++i) todas << linha;
    QSqlQuery q(m_banco.db());
    if (!q.prepare(
            QStringLiteral("insert into %1(%2) values %3")
                .arg(m_tabela, m_colunas.join(QLatin1Char(',')), todas.join(QLatin1Char(',')))))
        throw ErroBanco(QStringLiteral("Erro ao preparar a inclusão em %1: %2")
                            .arg(m_tabela, q.lastError().text()));
    return q;
}

void LoteInsercao::adiciona(const QVariantList& valores) {
    if (valores.size() != m_colunas.size())
        throw ErroBanco(QStringLiteral("Inclusão em %1 com %2 valores para %3 colunas")
                            .arg(m_tabela)
                            .arg(valores.size())
                            .arg(m_colunas.size()));
    m_valores += valores;
    // Returns until the buffer holds a full set of rows.
    if (++m_linhas < m_linhasPorComando) return;
    if (!m_cheio) m_cheio = prepara(m_linhasPorComando);
    executa(*m_cheio);
}

void LoteInsercao::descarrega() {
    if (m_linhas == 0) return;
    // A partial count is prepared each time and not cached.
    QSqlQuery q = prepara(m_linhas);
    executa(q);
}

// Values are bound by position, row after row, in the order they were added. The buffer is cleared
// only after exec succeeds, so after a throw the pending rows are still held.
void LoteInsercao::executa(QSqlQuery& q) {
    for (const QVariant& v : std::as_const(m_valores)) q.addBindValue(v);
    if (!q.exec())
        throw ErroBanco(QStringLiteral("Erro ao incluir registros em %1: %2")
                            .arg(m_tabela, q.lastError().text()));
    m_valores.clear();
    m_linhas = 0;
}

}  // namespace emissor::demo
