// The SQL of the card void: which payments a sale recorded and which of them were voided.
#include "frame/ManutencaoBanco.h"
#include "sale/CancelamentoCartaoVenda.h"
#include "sale/FormatoVenda.h"

#include <QSqlQuery>

namespace emissor {
namespace {

const QString kTabela = QStringLiteral("TabCar1");
const QString kColuna = QStringLiteral("Cancelado");

}  // namespace

bool RegistroCartaoVenda::garanteColunaCancelado() {
    // If the column is missing, it is added with the dialect's date-time type. The second check is
    // what makes the answer false when the store did not take the change.
    if (m_banco.colunaExiste(kTabela, kColuna)) return true;
    VerificaCampo(m_banco, kTabela, kColuna, m_banco.dialeto().tipoDataHora());
    return m_banco.colunaExiste(kTabela, kColuna);
}

QList<TransacaoCartaoVenda> RegistroCartaoVenda::naoCanceladas(qint64 pedido, int limite) {
    const Dialeto& d = m_banco.dialeto();
    // Only one page is read: offset 0 and the caller's limit fill the dialect's pagination clause
    // appended below.
    QVariantMap p{{QStringLiteral("pLimite"), limite}, {QStringLiteral("pDeslocamento"), 0}};
    QString sql = QStringLiteral(
        "select c.Controle, c.LkEst3a, c.Autoriza, c.Data, c.Hora, c.Valor, "
        "case when c.Nome is null or c.Nome='' then t.cartao else c.Nome end, c.NumCard "
        "from TabCar1 c left join TabCart t on t.Controle=c.LkCartao "
        "where c.Cancelado is null and c.Autoriza is not null and c.Autoriza<>'' "
        // A PIX is recorded by its identifier, which the network's void does not take: it is
        // given back through the PIX account, not here.
        "and (c.Nome is null or c.Nome<>'PIX')");
    // A pedido of zero or less leaves out the order condition, which lists the voidable payments
    // of every sale.
    if (pedido > 0) {
        sql += QStringLiteral(" and c.LkEst3a=:pPedido");
        p.insert(QStringLiteral("pPedido"), pedido);
    }
    // Newest first, so the limit keeps the most recent payments.
    sql += QStringLiteral(" order by c.Controle desc") + d.paginacao();
    QSqlQuery q = m_banco.executa(sql, p);
    QList<TransacaoCartaoVenda> lista;
    while (q.next()) {
        TransacaoCartaoVenda t;
        t.controle = q.value(0).toLongLong();
        t.pedido = q.value(1).toLongLong();
        t.nsu = q.value(2).toString().trimmed();
        const QDateTime hora = d.leDataHora(q.value(4));
        // Date and time are stored in separate columns: the day comes from Data and the time of
        // day from Hora.
        t.momento = QDateTime(d.leDataHora(q.value(3)).date(), hora.time());
        t.valor = d.leDinheiro(q.value(5));
        t.bandeira = q.value(6).toString().trimmed();
        t.numeroCartao = q.value(7).toString().trimmed();
        lista.append(t);
    }
    return lista;
}

bool RegistroCartaoVenda::marcaCancelada(qint64 controle, const QDateTime& momento) {
    QSqlQuery q =
        m_banco.executa(QStringLiteral("update TabCar1 set Cancelado=:pMomento where "
                                       "Controle=:pControle and Cancelado is null"),
                        {{QStringLiteral("pMomento"), m_banco.dialeto().valorDataHora(momento)},
                         {QStringLiteral("pControle"), controle}});
    // Because of the "Cancelado is null" condition, a second void of the same payment touches no
    // row. It then answers false and leaves the first moment as it was.
    return q.numRowsAffected() == 1;
}

QString DescricaoTransacaoCartao(const TransacaoCartaoVenda& t) {
    QString texto = QStringLiteral("Pedido %1 - ").arg(t.pedido) +
                    t.momento.toString(QStringLiteral("dd/MM/yyyy HH:mm")) + QStringLiteral(" - ") +
                    FormataMoeda(t.valor);
    if (!t.bandeira.isEmpty()) texto += QStringLiteral(" - ") + t.bandeira;
    // The brand is left out when empty; the NSU always ends the text.
    return texto + QStringLiteral(" - NSU ") + t.nsu;
}

}  // namespace emissor
