// Exchanges of an earlier sale on both engines: what each lookup offers, the credit spent by the
// next sale, the stock given back and the exchange log; a cancelled sale gives no credit and the
// same goods never come back twice.
#include "sale/LojaVendaTeste.h"
#include "sale/TrocaBusca.h"
#include "sale/TrocaGrava.h"
#include "sale/TrocaProdutos.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include <QTest>

using namespace emissor;
using namespace emissor::teste;

using Devolucao = QMap<int, int>;  // product -> units brought back
// Registering these types lets the data table hold them as columns and lets QFETCH read them back.
Q_DECLARE_METATYPE(QList<Devolucao>)
Q_DECLARE_METATYPE(VendaParaTroca::Situacao)

namespace {

// The earlier sale: 4 units of product 1 and 2 of product 2, 10,00 each.
qint64 vendaAnterior(BancoDados& b, int diasAntes) {
    VendaParaGravar v = vendaTeste();
    v.momento = kMomentoVenda.addDays(-diasAntes);
    v.itens = {itemTeste(1, 4), itemTeste(2, 2)};
    // Four units plus two units at 10,00 each make 60,00, so the total and the single payment in
    // form 2 agree at 6000 cents.
    v.total = Dinheiro::deCentavos(6000);
    v.pagamentos = {pagamento(2, 6000)};
    const Resultado<VendaGravada> r = GravaVenda(b, v, formasTeste());
    // A failed save returns 0, which the caller's check that the result is above zero rejects
    // before any exchange is tried.
    return r.ok() ? r->controle : 0;
}

// This reads the quantity as text and converts it through double to int. With no row, value(0) is
// empty, so the result is 0.
int estoque(BancoDados& b, int produto) {
    return linhas(b,
                  QStringLiteral("select quantidade from tabest1 where controle=%1").arg(produto),
                  QStringLiteral("i"))
        .value(0)
        .toDouble();
}

}  // namespace

class TesteTroca : public QObject {
    Q_OBJECT
private slots:
    void trocas_data();
    void trocas();
};

// Each engine gets five rows. Each map in the list is one exchange, run in order. For example,
// "duas vezes" first brings back 3 of product 1, then the remaining 1 plus both units of product
// 2, which empties the sale.
void TesteTroca::trocas_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<int>("diasAntes");
    QTest::addColumn<bool>("cfeCancelado");
    QTest::addColumn<QList<Devolucao>>("devolucoes");
    QTest::addColumn<VendaParaTroca::Situacao>("depois");  // what one more lookup finds
    for (Motor m : motoresDeTeste()) {
        const QByteArray s = m == Motor::Sqlite ? " sqlite" : " postgresql";
        QTest::newRow("parcial" + s)
            << m << 0 << false << QList<Devolucao>{{{1, 1}}} << VendaParaTroca::Encontrada;
        QTest::newRow("inteira" + s)
            << m << 0 << false << QList<Devolucao>{{{1, 4}, {2, 2}}} << VendaParaTroca::JaDevolvida;
        QTest::newRow("duas vezes" + s)
            << m << 0 << false << QList<Devolucao>{{{1, 3}}, {{1, 1}, {2, 2}}}
            << VendaParaTroca::JaDevolvida;
        QTest::newRow("outro dia" + s)
            << m << 3 << false << QList<Devolucao>{{{2, 1}}} << VendaParaTroca::Encontrada;
        QTest::newRow("cancelada" + s)
            << m << 0 << true << QList<Devolucao>{} << VendaParaTroca::Cancelada;
    }
}

void TesteTroca::trocas() {
    QFETCH(Motor, motor);
    QFETCH(int, diasAntes);
    QFETCH(bool, cfeCancelado);
    QFETCH(QList<Devolucao>, devolucoes);
    QFETCH(VendaParaTroca::Situacao, depois);
    LogTeste log;
    std::unique_ptr<BancoDados> b = novaLoja(motor, log.pasta());
    populaLojaVenda(*b);
    const qint64 anterior = vendaAnterior(*b, diasAntes);
    QVERIFY(anterior > 0);
    // A CF-e row that is both issued and cancelled makes the lookup report Cancelada. Its list of
    // exchanges is empty, so the loop never runs.
    if (cfeCancelado)
        b->executa(QStringLiteral("insert into TabCFe(LkEst3a,CHAVE,Emitido,Cancelado) "
                                  "values(:p,'CFe1',:e,:e)"),
                   {{QStringLiteral("p"), anterior},
                    {QStringLiteral("e"), b->dialeto().valorDataHora(kMomentoVenda)}});
    // This is the running count of units returned per product across rounds. It gives the expected
    // offer and the expected stock.
    QMap<int, int> devolvido;
    for (int n = 0; n < devolucoes.size(); ++n) {
        // The sale is looked up again in every round, so each offer reflects what earlier rounds
        // already took back.
        VendaParaTroca achada = LeVendaParaTroca(*b, BuscaVenda::PeloPedido, anterior);
        QCOMPARE(achada.situacao, VendaParaTroca::Encontrada);
        QCOMPARE(achada.troca.TrocaDataVenda,
                 kMomentoVenda.addDays(-diasAntes).date().toString(QStringLiteral("dd/MM/yyyy")));
        // Offered: what is left of each line, and no more.
        for (const LinhaTroca& l : std::as_const(achada.troca.itens))
            QCOMPARE(l.QuantVendida,
                     DecimalExato::inteiro((l.LkEst1 == 1 ? 4 : 2) - devolvido.value(l.LkEst1)));
        // Only the products named in this round's map are taken. For example, the second round of
        // "duas vezes" is offered 1 of product 1 (4 − 3) and 2 of product 2, and it takes both.
        QList<LinhaTroca> escolhidas;
        for (LinhaTroca l : std::as_const(achada.troca.itens)) {
            if (!devolucoes[n].contains(l.LkEst1)) continue;
            l.Quantidade = DecimalExato::inteiro(devolucoes[n][l.LkEst1]);
            l.ValorTotal = Multiplica(l.ValorUnitario, l.Quantidade);
            QVERIFY(ValidaLinhaTroca(l, 1).ok());
            escolhidas << l;
            devolvido[l.LkEst1] += devolucoes[n][l.LkEst1];
        }
        // The offer is replaced by the chosen lines so that Total() counts only what is really
        // returned.
        achada.troca.itens = escolhidas;
        Venda venda;
        venda.troca = achada.troca;
        venda.CreditoTroca = achada.troca.Total();
        // The next sale: 100,00, the credit and the rest in cash.
        VendaParaGravar proxima = vendaTeste();
        // Each new sale is dated n+1 minutes after the reference moment, so rounds never share a
        // timestamp.
        proxima.momento = kMomentoVenda.addSecs(60 * (n + 1));
        // dezMilesimos()/100 turns ten-thousandths into cents. For example, a credit of 10,00 is
        // 100000, which becomes 1000 cents, leaving 9000 cents in cash.
        proxima.pagamentos = {pagamento(2, 10000 - venda.CreditoTroca.dezMilesimos() / 100)};
        // The exchange is merged into the new sale before it is saved. The check below expects its
        // credit among the saved payments.
        IncluiTroca(proxima, venda, formasTeste());
        const Resultado<VendaGravada> r = GravaVenda(*b, proxima, formasTeste());
        QVERIFY2(r.ok(), qPrintable(r.ok() ? QString() : r.erro()));
        const QStringList pagos = linhas(
            *b,
            QStringLiteral("select LkEst7, Valor from TabEst3r where LkEst3a=%1 order by LkEst7")
                .arg(r->controle),
            QStringLiteral("id"));
        // The expected value goes through the database ("select :v") so that both sides use the
        // engine's own text for money. It is the last row only while kTroca sorts after form 2.
        QCOMPARE(
            pagos.last(),
            QStringLiteral("%1|%2").arg(kTroca).arg(
                linhas(*b, QStringLiteral("select :v"), QStringLiteral("d"),
                       {{QStringLiteral(":v"), b->dialeto().valorDinheiro(venda.CreditoTroca)}})
                    .value(0)));
    }
    // By this formula, each new sale takes 10 units of product 1. For example, "duas vezes" gives
    // initial − 4 − 20 + 4.
    QCOMPARE(estoque(*b, 1),
             kEstoqueInicial - 4 - 10 * int(devolucoes.size()) + devolvido.value(1));
    QCOMPARE(estoque(*b, 2), kEstoqueInicial - 2 + devolvido.value(2));
    // There is one tabtrocas row per exchange of the earlier sale, and none for the cancelled
    // case.
    QCOMPARE(
        linhas(*b, QStringLiteral("select count(*) from tabtrocas where lkest3a=%1").arg(anterior),
               QStringLiteral("i")),
        QStringList{QString::number(devolucoes.size())});
    // Only the first tipo 'T' movement is read. Its note names the earlier sale's number and its
    // date as dd/MM/yyyy.
    if (!devolucoes.isEmpty())
        QCOMPARE(linhas(*b, QStringLiteral("select obs from tabest2a where tipo='T'"),
                        QStringLiteral("i"))
                     .value(0),
                 QStringLiteral("Itens devolvidos na forma de troca pela venda número %1 efetuada "
                                "em %2.")
                     .arg(anterior)
                     .arg(kMomentoVenda.addDays(-diasAntes)
                              .date()
                              .toString(QStringLiteral("dd/MM/yyyy"))));
    QCOMPARE(LeVendaParaTroca(*b, BuscaVenda::PeloPedido, anterior).situacao, depois);
    // Only "parcial" and "outro dia" end as Encontrada, and both recorded one exchange, so a
    // previous exchange must be found.
    if (depois == VendaParaTroca::Encontrada)
        QVERIFY(TrocaAnterior(*b, int(anterior)).has_value() == !devolucoes.isEmpty());
}

QTEST_GUILESS_MAIN(TesteTroca)
#include "tst_troca.moc"
