/*
 * Runs single-row reads against the store tables through BancoDados, binding each value as a named
 * parameter and turning a missing row into an empty text or zero.
 */
#include "frame/ConsultasLoja.h"

#include <QSqlQuery>

namespace emissor {

QString LeTextoArquivo(BancoDados& banco, const QString& ident) {
    QSqlQuery q = banco.executa(
        QStringLiteral("select %1 from tabarquivos where upper(ident)=:pIdent order by Controle")
            .arg(banco.dialeto().bytesDoTexto(QStringLiteral("texto"))),
        {{QStringLiteral("pIdent"), ident.toUpper()}});
    // Only the first row in Controle order is used; TextoGravado decodes the selected column
    // whether the driver returns text or bytes.
    return q.next() ? TextoGravado(q.value(0)).trimmed() : QString();
}

double ComissaoVendedor(BancoDados& banco, int vendedor) {
    QSqlQuery q =
        banco.executa(QStringLiteral("select comissao from tabvend where controle=:pVend"),
                      {{QStringLiteral("pVend"), vendedor}});
    return q.next() && !q.value(0).isNull() ? q.value(0).toDouble() : 0;
}

}  // namespace emissor
