// The discount over the whole sale: the dialog's limits and the spreading over the lines.
#include "sale/Desconto.h"
#include "support/InteracaoRoteiro.h"

#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// Dereferences the parse, so the text must be valid money.
Dinheiro D(const QString& t) { return *Dinheiro::deTexto(t); }

// Members are initialized in declaration order. banco must come before produtos, and venda,
// config, direitos and produtos before regras, which is built from them.
struct Bancada {
    Venda venda;
    ConfigVenda config;
    DireitosVenda direitos{3, true, true, true, 0};
    BancoDados banco{QStringLiteral("desconto")};
    LocalizaProduto produtos{banco};
    RegrasLinha regras{venda, config, direitos, produtos};

    // Adds one line through the item buffer: anexa opens it, the fields are set, and grava commits
    // it. ValorTotal is the unit price times the quantity.
    void posta(const char* q, const char* preco, const char* custo = "0") {
        venda.itens.anexa();
        ItemVenda& l = venda.itens.buffer();
        l.LkEst1 = venda.itens.quantidade() + 1;
        l.Produto = QStringLiteral("Produto %1").arg(l.LkEst1);
        l.Quantidade = *DecimalExato::deTexto(QString::fromLatin1(q));
        l.ValorOriginal = l.ValorUnitario = D(QString::fromLatin1(preco));
        l.Custo = D(QString::fromLatin1(custo));
        l.ValorTotal = Multiplica(l.ValorUnitario, l.Quantidade);
        l.QuantidadeAtual = DecimalExato::inteiro(1000);
        venda.itens.grava();
    }
};

}  // namespace

class TesteDesconto : public QObject {
    Q_OBJECT
private slots:
    void percentual_data();
    void percentual();
    void espalhaEmCentavos_data();
    void espalhaEmCentavos();
    void linhaRecusadaDesfazTudo();
    void descartaVoltaAoOriginal();
};

// esperado is either a percentage or an error text. Against a total of 200, a value of 25 gives
// 12.5% and a total of 150 gives 25%. 100% and 0% are refused and 99.99% is accepted. A user limit
// of 10 accepts exactly 10, and a store limit of 50 refuses 60.
void TesteDesconto::percentual_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("maxUsuario");
    QTest::addColumn<double>("maxLoja");
    QTest::addColumn<QString>("esperado");  // a percentage, or the error text
    const int p = int(TipoDesconto::Percentual), v = int(TipoDesconto::Valor),
              t = int(TipoDesconto::Total);
    QTest::newRow("10 por cento") << p << "10" << 0.0 << 100.0 << "10";
    QTest::newRow("99,99 aceito") << p << "99,99" << 0.0 << 100.0 << "99.99";
    QTest::newRow("100 recusado") << p << "100" << 0.0 << 100.0 << "Percentual inválido!";
    QTest::newRow("zero") << p << "0" << 0.0 << 100.0 << "Percentual inválido!";
    QTest::newRow("ilegivel") << v << "abc" << 0.0 << 100.0 << "Valor inválido!";
    QTest::newRow("valor 25 de 200") << v << "25" << 0.0 << 100.0 << "12.5";
    QTest::newRow("valor igual ao total")
        << v << "200" << 0.0 << 100.0
        << "O valor do desconto não pode ser maior ou igual ao valor total da venda.";
    QTest::newRow("total 150 de 200") << t << "150,00" << 0.0 << 100.0 << "25";
    QTest::newRow("total inalterado") << t << "200" << 0.0 << 100.0 << "0";
    QTest::newRow("total acima")
        << t << "200,01" << 0.0 << 100.0
        << "O total digitado aqui deve ser menor do que o valor total da venda.";
    QTest::newRow("limite do usuario")
        << p << "15" << 10.0 << 100.0 << "O desconto máximo permitido foi ultrapassado.";
    QTest::newRow("no limite do usuario") << p << "10" << 10.0 << 100.0 << "10";
    QTest::newRow("limite da loja")
        << p << "60" << 0.0 << 50.0 << "O desconto máximo permitido foi ultrapassado.";
}

void TesteDesconto::percentual() {
    QFETCH(int, tipo);
    QFETCH(QString, texto);
    QFETCH(double, maxUsuario);
    QFETCH(double, maxLoja);
    QFETCH(QString, esperado);
    // Every row is computed against a sale total of 200.
    const PedidoDesconto pedido{D(QStringLiteral("200")), TipoDesconto::Percentual, maxLoja,
                                maxUsuario};
    const Resultado<DecimalExato> r = CalculaPercentualDesconto(TipoDesconto(tipo), texto, pedido);
    const auto numero = DecimalExato::deTexto(esperado);
    // The esperado column also selects the outcome: text that parses as a decimal means success is
    // expected, while an error text does not parse.
    QCOMPARE(r.ok(), numero.has_value());
    if (r)
        QCOMPARE(*r, *numero);
    else
        QCOMPARE(r.erro(), esperado);
}

// The three lines total 39.96. At 10%, 9.99 becomes 8.99 and 19.98 becomes 17.98, giving 35.96. At
// 33.33%, they become 6.66 and 13.32, giving 26.64.
void TesteDesconto::espalhaEmCentavos_data() {
    QTest::addColumn<QString>("percentual");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QStringList>("linhas");  // line totals after the discount
    QTest::newRow("10 por cento") << "10"
                                  << "35.96" << QStringList{"8.99", "8.99", "17.98"};
    QTest::newRow("resto na maior linha") << "33.3333333333"
                                          << "26.64" << QStringList{"6.66", "6.66", "13.32"};
    QTest::newRow("nada") << "0"
                          << "39.96" << QStringList{"9.99", "9.99", "19.98"};
}

// Lines 9,99 x1, 9,99 x1 and 9,99 x2: each line total lands on whole cents and they add up to
// the discounted total.
void TesteDesconto::espalhaEmCentavos() {
    QFETCH(QString, percentual);
    QFETCH(QString, total);
    QFETCH(QStringList, linhas);
    Bancada b;
    b.posta("1", "9.99");
    b.posta("1", "9.99");
    b.posta("2", "9.99");
    QVERIFY(AplicaDesconto(b.venda, b.regras, *DecimalExato::deTexto(percentual)));
    QCOMPARE(b.venda.TotalVenda(), D(total));
    for (int i = 0; i < linhas.size(); ++i)
        QCOMPARE(b.venda.itens.linha(i).ValorTotal, D(linhas.at(i)));
    // After the discount, no line may be left open in the item buffer.
    QVERIFY(!b.venda.itens.editando());
}

// A line that would go below its cost (a level-1 user) refuses the whole discount.
void TesteDesconto::linhaRecusadaDesfazTudo() {
    // Level 1 with a 10% discount: the second line would drop from 5 to 4.50, below its cost of
    // 4.8. The first line would stay above its cost (9 against 1), yet its price is restored as
    // well.
    RoteiroInstalado roteiro;
    Bancada b;
    b.direitos.nivel = 1;
    b.posta("1", "10", "1");
    b.posta("3", "5", "4.8");
    b.posta("1", "20", "2");
    const Dinheiro antes = b.venda.TotalVenda();
    // One OK, for the error box.
    roteiro->espera(mrOk);
    QVERIFY(!AplicaDesconto(b.venda, b.regras, DecimalExato::inteiro(10)));
    QCOMPARE(roteiro->caixas().last().texto,
             QStringLiteral("Este produto não pode ser vendido por um preço igual ou inferior ao "
                            "preço de custo."));
    QCOMPARE(b.venda.itens.quantidade(), 3);
    QCOMPARE(b.venda.TotalVenda(), antes);
    QCOMPARE(b.venda.itens.linha(0).ValorUnitario, D(QStringLiteral("10")));
    QCOMPARE(b.venda.TotalDescontoItens(), Dinheiro());
    QVERIFY(roteiro->verificaSemPendencias());
}

// 9.99 plus 2.5 x 4 gives 19.99. 20% of that is 3.998, which lands on 4 in line discounts.
// Discarding restores 19.99 with no discount.
void TesteDesconto::descartaVoltaAoOriginal() {
    Bancada b;
    b.posta("1", "9.99");
    b.posta("2.5", "4");
    QVERIFY(AplicaDesconto(b.venda, b.regras, DecimalExato::inteiro(20)));
    QCOMPARE(b.venda.TotalDescontoItens(), D(QStringLiteral("4")));
    QVERIFY(DescartaDesconto(b.venda, b.regras));
    QCOMPARE(b.venda.TotalVenda(), D(QStringLiteral("19.99")));
    QCOMPARE(b.venda.TotalDescontoItens(), Dinheiro());
}

QTEST_GUILESS_MAIN(TesteDesconto)
#include "tst_desconto.moc"
