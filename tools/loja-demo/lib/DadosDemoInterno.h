#pragma once
// Pieces of the demo data shared by the files that insert it.
#include "frame/BancoDados.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

namespace emissor::demo::interno {

// Every row is dated from this moment, so that the store is the same on every run.
inline const QDateTime kMomentoBase(QDate(2024, 6, 10), QTime(9, 0));

inline QVariant dinheiro(BancoDados& b, qint64 centavos) {
    return b.dialeto().valorDinheiro(Dinheiro::deCentavos(centavos));
}
inline QVariant dataHora(BancoDados& b, const QDateTime& dh) {
    return b.dialeto().valorDataHora(dh);
}
inline QVariant nulo() { return QVariant(); }

// Runs "insert into <tabela>(<colunas>) values(...)" with the values in column order and
// answers the new Controle.
qint64 insere(BancoDados& b, const QString& tabela, const QStringList& colunas,
              const QVariantList& valores);

// Rows whose Controle is fixed (the first column must be Controle); later inserts without
// Controle continue after them.
void insereComIds(BancoDados& b, const QString& tabela, const QStringList& colunas,
                  const QList<QVariantList>& linhas);

// A showcase product that the orders and quotes use; its Controle is its position + 1.
struct ProdutoVitrine {
    QString produto;
    QString codigo;
    QString unidade;
    qint64 precoCentavos;
    qint64 custoCentavos;
};
const QList<ProdutoVitrine>& Vitrine();

void insereConfiguracao(BancoDados& b);
void insereCadastros(BancoDados& b);
void insereProdutos(BancoDados& b, int quantidade);
void insereClientes(BancoDados& b);
void inserePedidos(BancoDados& b);

}  // namespace emissor::demo::interno
