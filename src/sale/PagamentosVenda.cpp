/*
 * Reads from tabest7 the payment methods the sale screen offers, filtered by the receipt links of
 * formasRecebimento and ordered by controle, with trimmed names.
 */
#include "sale/PagamentosVenda.h"

#include "backoffice/FormasRecebimento.h"

#include <QSqlQuery>

namespace emissor {

QList<FormaPagamentoVenda> FormasPagamentoVenda(BancoDados& banco, bool somenteCartaoDinheiro,
                                                bool aceitaCheque) {
    const TFormasRecebimento& f = formasRecebimento();
    QString sql = QStringLiteral("select controle, recebimento from tabest7 where ");
    QVariantMap p;
    if (somenteCartaoDinheiro) {
        sql += QStringLiteral("(controle=:pDinheiro) or (controle=:pCartao)");
        p = {{QStringLiteral(":pDinheiro"), LkRecebDinheiro},
             {QStringLiteral(":pCartao"), f.LkRecebCartaoCredito}};
    } else {
        // Otherwise every method but the exchange is listed; the cheque is also left out when
        // aceitaCheque is false, so that list lacks both.
        sql += QStringLiteral("(controle<>:pTroca)");
        p = {{QStringLiteral(":pTroca"), f.LkRecebTroca}};
        if (!aceitaCheque) {
            sql += QStringLiteral(" and (controle<>:pCheque)");
            p.insert(QStringLiteral(":pCheque"), f.LkRecebCheque);
        }
    }
    QSqlQuery q = banco.executa(sql + QStringLiteral(" order by controle"), p);
    QList<FormaPagamentoVenda> r;
    while (q.next()) r.append({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return r;
}

}  // namespace emissor
