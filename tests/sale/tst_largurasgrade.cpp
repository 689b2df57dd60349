// The sale grid's columns as the window is resized: which columns grow and by how much.
#include "sale/LargurasGrade.h"

#include <QTest>

using namespace emissor;

namespace {

// Builds the current widths from plain numbers; every column is visible except the one at index
// oculta, and the default -1 matches no index, so all stay visible.
QList<ColunaGrade> colunas(const QList<int>& larguras, int oculta = -1) {
    QList<ColunaGrade> c;
    for (int i = 0; i < larguras.size(); ++i) c.append({larguras[i], i != oculta});
    return c;
}

}  // namespace

Q_DECLARE_METATYPE(QList<emissor::ColunaGrade>)

class TesteLargurasGrade : public QObject {
    Q_OBJECT
private slots:
    void larguras_data();
    void larguras();
};

void TesteLargurasGrade::larguras_data() {
    QTest::addColumn<int>("cliente");
    QTest::addColumn<int>("fonte");
    QTest::addColumn<QList<ColunaGrade>>("atuais");
    QTest::addColumn<bool>("indicador");
    QTest::addColumn<QList<int>>("esperadas");
    const QList<int> desenho{135, 491, 161, 189};
    // 1000 - (135+491+161+189 + 4) - 20 = 0: nothing left over.
    QTest::newRow("no tamanho do desenho") << 1000 << 14 << colunas(desenho) << false << desenho;
    // The window is 300 wider than the design, and all of it goes to the product column: 491 + 300
    // = 791.
    QTest::newRow("produto leva a sobra")
        << 1300 << 14 << colunas(desenho) << false << QList<int>{135, 791, 161, 189};
    QTest::newRow("indicador de linha ocupa 11")
        << 1300 << 14 << colunas(desenho) << true << QList<int>{135, 780, 161, 189};
    // Columns the cashier widened by hand stay; the product column starts again from 491.
    QTest::newRow("colunas de valor mantidas")
        << 1300 << 19 << colunas({135, 900, 200, 250}) << false << QList<int>{135, 691, 200, 250};
    // At font 20 the leftover is shared by the product and the last two columns: 300 / 3 = 100
    // each.
    QTest::newRow("fonte 20 reparte entre três")
        << 1300 << 20 << colunas(desenho) << false << QList<int>{135, 591, 261, 289};
    // A leftover of 2 gives 2 / 3 = 0 per column, and at font 24 the widened value columns come
    // back to the design widths.
    QTest::newRow("sobra que não divide por três")
        << 1002 << 24 << colunas({135, 700, 300, 300}) << false << QList<int>{135, 491, 161, 189};
    // A leftover of 4 gives 4 / 3 = 1 per column; the one pixel left goes unused.
    QTest::newRow("resto da divisão fica de fora")
        << 1004 << 24 << colunas(desenho) << false << QList<int>{135, 492, 162, 190};
    QTest::newRow("janela estreita volta ao mínimo")
        << 600 << 14 << colunas({135, 800, 161, 189}) << false << desenho;
    // With column 2 hidden, only the three visible widths and 3 instead of 4 are subtracted: 1300
    // - 815 - 3 - 20 = 462, so each growing column gets 231, and the hidden one keeps 161.
    QTest::newRow("coluna oculta não conta nem cresce")
        << 1300 << 20 << colunas(desenho, 2) << false << QList<int>{135, 722, 161, 420};
    // Same arithmetic with column 0 hidden: 1000 - 841 - 3 - 20 = 136, all of it added to the
    // product column.
    QTest::newRow("quantidade oculta dá lugar ao produto")
        << 1000 << 14 << colunas(desenho, 0) << false << QList<int>{135, 627, 161, 189};
}

void TesteLargurasGrade::larguras() {
    QFETCH(int, cliente);
    QFETCH(int, fonte);
    QFETCH(QList<ColunaGrade>, atuais);
    QFETCH(bool, indicador);
    QFETCH(QList<int>, esperadas);
    QCOMPARE(LargurasColunasVenda(cliente, fonte, atuais, indicador), esperadas);
}

QTEST_GUILESS_MAIN(TesteLargurasGrade)
#include "tst_largurasgrade.moc"
