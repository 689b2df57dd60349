/*
 * Answers a sale's credit questions from the receivables (tabcr1), cheques (tabchq1) and customer
 * (tabcli) tables, reading money through the database dialect. DividaVencida adds up the overdue
 * receivables. CreditoDisponivel works out the credit left. RecusaCredito turns that result and
 * the amount sought into the refusal text, with amounts formatted by moeda.
 */
#include "backoffice/Credito.h"

#include <QSqlQuery>

namespace emissor {
namespace {

// Column and table are spliced into the SQL text and only the customer is a bound parameter; no
// row yields zero.
Dinheiro soma(BancoDados& banco, const QString& coluna, const QString& tabela, int cliente) {
    QSqlQuery q = banco.executa(
        QStringLiteral("select sum(%1) as Total from %2 where lkcliente=:pCli").arg(coluna, tabela),
        {{QStringLiteral("pCli"), cliente}});
    return q.next() ? banco.dialeto().leDinheiro(q.value(0)) : Dinheiro{};
}

// "R$ 1.234,56", exact (never through a double).
QString moeda(Dinheiro d) {
    const bool negativo = d < Dinheiro{};
    const QString texto = (negativo ? -d : d).paraTextoBR();
    const qsizetype virgula = texto.indexOf(QLatin1Char(','));
    QString inteiros = texto.left(virgula);
    // Inserts a dot every three digits from the right: "1234567" becomes "1234.567" and then
    // "1.234.567". Inserting at falling positions leaves the earlier positions unshifted.
    for (qsizetype i = inteiros.size() - 3; i > 0; i -= 3) inteiros.insert(i, QLatin1Char('.'));
    return (negativo ? QStringLiteral("-R$ ") : QStringLiteral("R$ ")) + inteiros +
           texto.mid(virgula);
}

}  // namespace

Dinheiro DividaVencida(BancoDados& banco, int cliente, const QDate& hoje) {
    const Dialeto& d = banco.dialeto();
    QSqlQuery q = banco.executa(
        QStringLiteral("select divida, vencimento from tabcr1 where lkcliente=:pCli and "
                       "vencimento<:pData"),
        {{QStringLiteral("pCli"), cliente}, {QStringLiteral("pData"), d.valorData(hoje)}});
    Dinheiro total;
    while (q.next()) {
        QDate vence = d.leDataHora(q.value(1)).date();
        // A Saturday moves two days to Monday, so the Sunday test below no longer applies, and a
        // Sunday moves one day. A debt due on Saturday is therefore not overdue on the following
        // Monday: the query returns it, but hoje > vence fails.
        if (vence.dayOfWeek() == Qt::Saturday) vence = vence.addDays(2);
        if (vence.dayOfWeek() == Qt::Sunday) vence = vence.addDays(1);
        if (hoje > vence) total += d.leDinheiro(q.value(0));
    }
    return total;
}

Resultado<CreditoCliente> CreditoDisponivel(BancoDados& banco, int cliente, Dinheiro procurado) {
    QSqlQuery q =
        banco.executa(QStringLiteral("select LimiteCred from tabcli where controle=:pCli"),
                      {{QStringLiteral("pCli"), cliente}});
    // A customer that cannot be found is refused: nobody knows what he owes.
    if (!q.next())
        return Falha{
            QStringLiteral("ERRO! Não foi localizado o cadastro deste cliente para "
                           "verificar o limite de crédito.")};
    CreditoCliente c;
    c.limite = banco.dialeto().leDinheiro(q.value(0));
    c.disponivel = procurado;
    // With a limit of 1000, receivables of 700 and cheques of 200, 100 is left. A limit of zero or
    // less leaves disponivel at procurado, so RecusaCredito never refuses.
    if (c.limite > Dinheiro{})
        c.disponivel = c.limite -
                       soma(banco, QStringLiteral("Divida"), QStringLiteral("TabCr1"), cliente) -
                       soma(banco, QStringLiteral("Valor"), QStringLiteral("TabChq1"), cliente);
    return c;
}

QString RecusaCredito(const CreditoCliente& credito, Dinheiro procurado) {
    if (procurado <= credito.disponivel) return {};
    QString t = QStringLiteral(
                    "Não é possível vender a prazo para este cliente, pois seu limite "
                    "de crédito é ") +
                moeda(credito.limite);
    // Nothing left, or a negative balance, gives the "já foi esgotado" ending instead of the
    // amount permitted.
    if (credito.disponivel > Dinheiro{})
        return t + QStringLiteral(".\r\rCrédito permitido: ") + moeda(credito.disponivel);
    return t + QStringLiteral(" (já foi esgotado).");
}

}  // namespace emissor
