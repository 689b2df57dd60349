// The item-line rules on the sale alone: value changes, validation, deletion and the totals.
#include "sale/RegrasLinha.h"
#include "support/InteracaoRoteiro.h"
#include "support/sale/InteracaoVendaRoteiro.h"

#include <QRandomGenerator>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// These helpers parse a literal into money or an exact decimal. The result is dereferenced at
// once, so only literals that parse are passed.
Dinheiro D(const char* t) { return *Dinheiro::deTexto(QString::fromLatin1(t)); }
DecimalExato Q(const char* t) { return *DecimalExato::deTexto(QString::fromLatin1(t)); }

// A sale with its rules, on no database: the lines are filled by hand.
struct Bancada {
    Venda venda;
    ConfigVenda config;
    DireitosVenda direitos;
    BancoDados banco{QStringLiteral("regraslinha")};
    // Members are built in declaration order, so banco exists before produtos takes it, and all
    // four come before regras, which is handed each of them.
    LocalizaProduto produtos{banco};
    RegrasLinha regras{venda, config, direitos, produtos};

    // A line of product `lk` posted without validation.
    void posta(int lk, const char* q, const char* preco) {
        // anexa opens a new line in the buffer; grava stores it without going through RegrasLinha,
        // so none of its checks or questions run.
        venda.itens.anexa();
        ItemVenda& l = venda.itens.buffer();
        l.LkEst1 = lk;
        l.Produto = QStringLiteral("Produto %1").arg(lk);
        l.Quantidade = Q(q);
        // Same original and unit price, so the line carries no discount.
        l.ValorOriginal = l.ValorUnitario = D(preco);
        l.ValorTotal = Multiplica(l.ValorUnitario, l.Quantidade);
        // Stock on hand well above any quantity posted.
        l.QuantidadeAtual = Q("1000");
        venda.itens.grava();
    }
};

}  // namespace

class TesteRegrasLinha : public QObject {
    Q_OBJECT
private slots:
    void valorTotalDigitado_data();
    void valorTotalDigitado();
    void quantidadeRecalculaTotal_data();
    void quantidadeRecalculaTotal();
    void validacao_data();
    void validacao();
    void apagar_data();
    void apagar();
    void totaisSeguemCadaMudanca();
};

void TesteRegrasLinha::valorTotalDigitado_data() {
    QTest::addColumn<QString>("q");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("unitario");
    QTest::addColumn<QString>("total");
    QTest::addColumn<bool>("aviso");
    // 10 ÷ 3 gives a unit of 3.33, and 3 × 3.33 = 9.99 differs from the typed 10, so the total
    // follows the unit and a notice is shown.
    QTest::newRow("3 de 10,00") << "3"
                                << "10"
                                << "3.33"
                                << "9.99" << true;
    // 10 ÷ 2 = 5 exactly: the total is kept and no notice is shown.
    QTest::newRow("2 de 10,00") << "2"
                                << "10"
                                << "5"
                                << "10" << false;
    // 10 ÷ 1.5 gives 6.67, and 6.67 × 1.5 = 10.005; the expected 10 with no notice shows that
    // exact half-cent dropping.
    QTest::newRow("metade exata cai") << "1.5"
                                      << "10"
                                      << "6.67"
                                      << "10" << false;
    // 1 ÷ 0.333 gives 3, and 3 × 0.333 = 0.999, which rounds to the typed 1, so again no notice.
    QTest::newRow("tres decimais") << "0.333"
                                   << "1"
                                   << "3"
                                   << "1" << false;
    // With a zero or negative quantity nothing is divided: the unit is 0 and the typed total
    // stays.
    QTest::newRow("quantidade zero nao divide") << "0"
                                                << "10"
                                                << "0"
                                                << "10" << false;
    QTest::newRow("quantidade negativa nao divide") << "-2"
                                                    << "10"
                                                    << "0"
                                                    << "10" << false;
}

void TesteRegrasLinha::valorTotalDigitado() {
    QFETCH(QString, q);
    QFETCH(QString, digitado);
    QFETCH(QString, unitario);
    QFETCH(QString, total);
    QFETCH(bool, aviso);
    RoteiroInstalado roteiro;
    Bancada b;
    // A new line holding only the quantity; the unit and total come from alteraValorTotal.
    b.venda.itens.anexa();
    b.venda.itens.buffer().Quantidade = *DecimalExato::deTexto(q);
    // The OK for the notice is scripted only in the rows that expect one.
    if (aviso) roteiro->espera(mrOk);
    b.regras.alteraValorTotal(*Dinheiro::deTexto(digitado));
    QCOMPARE(b.venda.itens.buffer().ValorUnitario, *Dinheiro::deTexto(unitario));
    QCOMPARE(b.venda.itens.buffer().ValorTotal, *Dinheiro::deTexto(total));
    QCOMPARE(roteiro->caixas().size(), aviso ? 1 : 0);
    if (aviso)
        QCOMPARE(roteiro->caixas().first().texto,
                 QStringLiteral("O valor foi alterado devido ao número de casas decimais."));
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteRegrasLinha::quantidadeRecalculaTotal_data() {
    QTest::addColumn<QString>("unitario");
    QTest::addColumn<QString>("q");
    QTest::addColumn<QString>("qGuardada");
    QTest::addColumn<QString>("total");
    QTest::newRow("inteira") << "4.99"
                             << "3"
                             << "3"
                             << "14.97";
    // 44.9 × 0.755 = 33.8995: the total keeps four decimals.
    QTest::newRow("peso") << "44.9"
                          << "0.755"
                          << "0.755"
                          << "33.8995";
    // 0.0125 × 0.5 = 0.00625, a tie at the fourth decimal, goes to the even 0.0062.
    QTest::newRow("empate par em quatro casas") << "0.0125"
                                                << "0.5"
                                                << "0.5"
                                                << "0.0062";
    // The quantity keeps three decimals: 1.2345 is stored as 1.234 (a tie going to the even 4),
    // and the total is 10 × 1.234 = 12.34.
    QTest::newRow("quarta casa da quantidade") << "10"
                                               << "1.2345"
                                               << "1.234"
                                               << "12.34";
    QTest::newRow("zero") << "10"
                          << "0"
                          << "0"
                          << "0";
}

void TesteRegrasLinha::quantidadeRecalculaTotal() {
    QFETCH(QString, unitario);
    QFETCH(QString, q);
    QFETCH(QString, qGuardada);
    QFETCH(QString, total);
    Bancada b;
    b.venda.itens.anexa();
    // The unit is set first, so the total checked is the one alteraQuantidade recomputes.
    b.regras.alteraValorUnitario(*Dinheiro::deTexto(unitario));
    b.regras.alteraQuantidade(*DecimalExato::deTexto(q));
    QCOMPARE(b.venda.itens.buffer().Quantidade, *DecimalExato::deTexto(qGuardada));
    QCOMPARE(b.venda.itens.buffer().ValorTotal, *Dinheiro::deTexto(total));
}

void TesteRegrasLinha::validacao_data() {
    QTest::addColumn<QString>("q");
    QTest::addColumn<QString>("vu");
    QTest::addColumn<QString>("vo");
    QTest::addColumn<QString>("custo");
    QTest::addColumn<QString>("estoque");
    QTest::addColumn<int>("nivel");
    QTest::addColumn<bool>("altPreco");
    QTest::addColumn<double>("descMax");
    QTest::addColumn<int>("opcoes");  // 1 PermitirValorZero, 2 PedAutorizaNeg
    QTest::addColumn<QList<int>>("respostas");
    QTest::addColumn<int>("autorizacao");  // -1 not asked, 0 refused, 1 granted
    QTest::addColumn<bool>("gravada");
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<int>("estado");
    QTest::addColumn<QString>("vuFinal");
    const QList<int> ok{mrOk}, sim{mrSim}, nao{mrNao};
    // estado is compared as an int, so the two expected states are kept as ints here.
    const int nav = int(EstadoLinha::Navegando), ins = int(EstadoLinha::Inserindo);
    const QString zerado = QStringLiteral(
        "Este produto está com o preço de venda zerado, portanto não pode ser vendido. Para "
        "vender este produto, altere o preço de venda acessando a tela de cadastro de produtos "
        "do software KOVA.");
    const QString negativo = QStringLiteral(
        "O nível de acesso do usuário não permite autorizar a saída de produtos com estoque "
        "negativo. Somente usuários com senha de nível 2 ou 3 podem autorizar.");
    // clang-format off
    QTest::newRow("valida") << "2" << "5" << "5" << "2" << "100" << 1 << false << 0.0 << 0 << QList<int>{} << -1 << true << "" << 2 << nav << "5";
    QTest::newRow("tres decimais") << "1.235" << "2" << "2" << "1" << "100" << 1 << false << 0.0 << 0 << QList<int>{} << -1 << true << "" << 2 << nav << "2";
    // A quantity of zero or below is refused: one line stays stored and the new one is still being
    // inserted.
    QTest::newRow("quantidade zero") << "0" << "5" << "5" << "2" << "100" << 1 << false << 0.0 << 0 << ok << -1 << false << "A quantidade deve ser maior que zero." << 1 << ins << "5";
    QTest::newRow("quantidade negativa") << "-1" << "5" << "5" << "2" << "100" << 1 << false << 0.0 << 0 << ok << -1 << false << "A quantidade deve ser maior que zero." << 1 << ins << "5";
    // An original price of zero refuses the line even at level 3 with the right to change prices.
    QTest::newRow("preco de venda zerado") << "1" << "5" << "0" << "0" << "100" << 3 << true << 0.0 << 0 << ok << -1 << false << zerado << 1 << ins << "0";
    // A typed unit of zero gets one message when the user may change prices and the shorter
    // zero-price message when not. It passes once PermitirValorZero (option 1) is set.
    QTest::newRow("valor zero quem altera preco") << "1" << "0" << "5" << "0" << "100" << 3 << true << 0.0 << 0 << ok << -1 << false << "O valor unitário deve ser maior que zero." << 1 << ins << "0";
    QTest::newRow("valor zero sem permissao") << "1" << "0" << "5" << "0" << "100" << 1 << false << 0.0 << 0 << ok << -1 << false << "Este produto está com o preço de venda zerado, portanto não pode ser vendido." << 1 << ins << "0";
    QTest::newRow("valor zero permitido") << "1" << "0" << "5" << "0" << "100" << 1 << false << 0.0 << 1 << QList<int>{} << -1 << true << "" << 2 << nav << "0";
    // At the cost price, level 1 is refused outright and the sale goes back to navigating with the
    // earlier line's unit of 5. Level 2 is asked instead and keeps the line on Yes.
    QTest::newRow("igual ao custo nivel 1") << "1" << "2" << "2" << "2" << "100" << 1 << false << 0.0 << 0 << ok << -1 << false << "Este produto não pode ser vendido por um preço igual ou inferior ao preço de custo." << 1 << nav << "5";
    QTest::newRow("igual ao custo nivel 2 sim") << "1" << "2" << "2" << "2" << "100" << 2 << false << 0.0 << 0 << sim << -1 << true << "ATENÇÃO! Este produto está sendo vendido por um valor menor ou igual ao preço de custo. Deseja continuar?" << 2 << nav << "2";
    QTest::newRow("abaixo do custo nivel 2 nao") << "1" << "1" << "2" << "2" << "100" << 2 << true << 0.0 << 0 << nao << -1 << false << "ATENÇÃO! Este produto está sendo vendido por um valor menor ou igual ao preço de custo. Deseja continuar?" << 1 << nav << "5";
    // 9 on an original of 10 is a 10% discount, equal to the maximum and accepted; 8.99 is 10.1%,
    // so it is refused and the unit goes back to 10.
    QTest::newRow("desconto igual ao maximo") << "1" << "9" << "10" << "1" << "100" << 3 << true << 10.0 << 0 << QList<int>{} << -1 << true << "" << 2 << nav << "9";
    QTest::newRow("desconto um centavo acima") << "1" << "8.99" << "10" << "1" << "100" << 3 << true << 10.0 << 0 << ok << -1 << false << "O desconto máximo permitido foi ultrapassado." << 1 << ins << "10";
    // A maximum of 0 sets no limit: a unit of 1 on 10 passes.
    QTest::newRow("sem limite de desconto") << "1" << "1" << "10" << "0" << "100" << 3 << true << 0.0 << 0 << QList<int>{} << -1 << true << "" << 2 << nav << "1";
    // Selling 2 with 1 in stock asks whether to go on; on No the line stays in insertion with a
    // unit of 0.
    QTest::newRow("estoque negativo nao") << "2" << "5" << "5" << "1" << "1" << 3 << true << 0.0 << 0 << nao << -1 << false << "O estoque do produto\r\r\"Produto 10\"\r\restá ou ficará negativo.\r\rDeseja vender este produto assim mesmo?" << 1 << ins << "0";
    QTest::newRow("estoque negativo sim") << "2" << "5" << "5" << "1" << "1" << 1 << false << 0.0 << 0 << sim << -1 << true << "O estoque do produto\r\r\"Produto 10\"\r\restá ou ficará negativo.\r\rDeseja vender este produto assim mesmo?" << 2 << nav << "5";
    // With PedAutorizaNeg (option 2), a level-1 user's Yes leads to the supervisor. A refusal then
    // shows the level message, answered with OK.
    QTest::newRow("estoque negativo supervisor recusa") << "2" << "5" << "5" << "1" << "1" << 1 << false << 0.0 << 2 << QList<int>{mrSim, mrOk} << 0 << false << negativo << 1 << ins << "0";
    QTest::newRow("estoque negativo supervisor concede") << "2" << "5" << "5" << "1" << "1" << 1 << false << 0.0 << 2 << sim << 1 << true << "O estoque do produto\r\r\"Produto 10\"\r\restá ou ficará negativo.\r\rDeseja vender este produto assim mesmo?" << 2 << nav << "5";
    // At level 2 no supervisor is asked even with the option: the user's Yes is enough.
    QTest::newRow("estoque negativo nivel 2 sem supervisor") << "2" << "5" << "5" << "1" << "1" << 2 << false << 0.0 << 2 << sim << -1 << true << "O estoque do produto\r\r\"Produto 10\"\r\restá ou ficará negativo.\r\rDeseja vender este produto assim mesmo?" << 2 << nav << "5";
    // clang-format on
}

void TesteRegrasLinha::validacao() {
    QFETCH(QString, q);
    QFETCH(QString, vu);
    QFETCH(QString, vo);
    QFETCH(QString, custo);
    QFETCH(QString, estoque);
    QFETCH(int, nivel);
    QFETCH(bool, altPreco);
    QFETCH(double, descMax);
    QFETCH(int, opcoes);
    QFETCH(QList<int>, respostas);
    QFETCH(int, autorizacao);
    QFETCH(bool, gravada);
    QFETCH(QString, caixa);
    QFETCH(int, linhas);
    QFETCH(int, estado);
    QFETCH(QString, vuFinal);
    RoteiroInstalado roteiro;
    RoteiroVendaInstalado dialogos;
    Bancada b;
    // Only the level, the price right and the maximum discount vary; the two other fields stay
    // false.
    b.direitos = DireitosVenda{nivel, altPreco, false, false, descMax};
    b.config.PermitirValorZero = opcoes & 1;
    b.config.PedAutorizaNeg = opcoes & 2;
    // One stored line first, so a refused line leaves 1 line and a stored one makes 2.
    b.posta(1, "1", "5");
    for (int r : respostas) roteiro->espera(r);
    if (autorizacao >= 0) dialogos->esperaAutorizacao(autorizacao == 1);
    b.venda.itens.anexa();
    ItemVenda& l = b.venda.itens.buffer();
    l.LkEst1 = 10;
    l.Produto = QStringLiteral("Produto 10");
    l.Quantidade = *DecimalExato::deTexto(q);
    l.ValorUnitario = *Dinheiro::deTexto(vu);
    l.ValorOriginal = *Dinheiro::deTexto(vo);
    l.Custo = *Dinheiro::deTexto(custo);
    l.QuantidadeAtual = *DecimalExato::deTexto(estoque);
    // The line stays in the buffer, unstored, until regras.grava() decides.
    l.ValorTotal = Multiplica(l.ValorUnitario, l.Quantidade);

    QCOMPARE(b.regras.grava().gravada, gravada);
    // Only the last box shown is compared; when none was shown the text is empty.
    QCOMPARE(roteiro->caixas().isEmpty() ? QString() : roteiro->caixas().last().texto, caixa);
    QCOMPARE(b.venda.itens.quantidade(), linhas);
    QCOMPARE(int(b.venda.itens.estado()), estado);
    // While still editing, the unit is read from the buffer; otherwise from the last stored line.
    const Dinheiro unitario =
        b.venda.itens.editando()
            ? b.venda.itens.buffer().ValorUnitario
            : b.venda.itens.linha(b.venda.itens.quantidade() - 1).ValorUnitario;
    QCOMPARE(unitario, *Dinheiro::deTexto(vuFinal));
    QVERIFY(roteiro->verificaSemPendencias());
    QVERIFY(dialogos->verificaSemPendencias());
}

void TesteRegrasLinha::apagar_data() {
    QTest::addColumn<bool>("direito");
    QTest::addColumn<QList<int>>("respostas");
    QTest::addColumn<int>("autorizacao");
    QTest::addColumn<bool>("apagada");
    QTest::addColumn<QString>("caixa");
    const QString pede = QStringLiteral(
        "Você não pode cancelar um item da venda.\r\rDeseja que outro usuário autorize este "
        "cancelamento?");
    QTest::newRow("com direito") << true << QList<int>{} << -1 << true << QString();
    // Without the right the user is asked whether another user should authorise; No keeps the
    // line.
    QTest::newRow("sem direito, nao pede") << false << QList<int>{mrNao} << -1 << false << pede;
    QTest::newRow("supervisor concede") << false << QList<int>{mrSim} << 1 << true << pede;
    // Yes, then a supervisor refusal, whose notice is answered with OK.
    QTest::newRow("supervisor recusa")
        << false << QList<int>{mrSim, mrOk} << 0 << false
        << QStringLiteral("Não foi autorizado o cancelamento do ítem da venda.");
}

void TesteRegrasLinha::apagar() {
    QFETCH(bool, direito);
    QFETCH(QList<int>, respostas);
    QFETCH(int, autorizacao);
    QFETCH(bool, apagada);
    QFETCH(QString, caixa);
    RoteiroInstalado roteiro;
    RoteiroVendaInstalado dialogos;
    Bancada b;
    b.direitos.PVCancItem = direito;
    // The lines total 5 (1 × 5) and 7 (2 × 3.5), 12 in all; deleting the first leaves 7.
    b.posta(1, "1", "5");
    b.posta(2, "2", "3.5");
    for (int r : respostas) roteiro->espera(r);
    if (autorizacao >= 0) dialogos->esperaAutorizacao(autorizacao == 1);
    // Makes the first line current, the one apaga removes.
    b.venda.itens.defineAtual(0);
    QCOMPARE(b.regras.apaga(), apagada);
    QCOMPARE(b.venda.itens.quantidade(), apagada ? 1 : 2);
    QCOMPARE(b.venda.TotalVenda(), apagada ? D("7") : D("12"));
    QCOMPARE(roteiro->caixas().isEmpty() ? QString() : roteiro->caixas().last().texto, caixa);
    // Dropping the lines of a walk is no cancellation by the user: nothing is asked.
    QVERIFY(b.regras.apaga(false));
    QVERIFY(roteiro->verificaSemPendencias());
    QVERIFY(dialogos->verificaSemPendencias());
}

// Posts, edits and deletes in a random order; the running totals always equal a fresh sum.
void TesteRegrasLinha::totaisSeguemCadaMudanca() {
    Bancada b;
    // A fixed seed gives the same 400 steps on every run, so a failure repeats.
    QRandomGenerator sorte(20241219);
    ItensVenda& itens = b.venda.itens;
    for (int passo = 0; passo < 400; ++passo) {
        const int acao = sorte.bounded(3);
        // The test also posts when the sale is empty, since editing or deleting needs a line.
        if (acao == 0 || itens.quantidade() == 0) {
            // Each post is then edited to a random quantity, unit and original price, so the lines
            // differ in total and discount.
            b.posta(1 + sorte.bounded(50), "1", "1");
            ItemVenda l = itens.linha(itens.atual());
            itens.edita();
            itens.buffer().Quantidade = DecimalExato::de(sorte.bounded(1, 5000), 3);
            itens.buffer().ValorUnitario = Dinheiro::deCentavos(sorte.bounded(1, 9000));
            itens.buffer().ValorOriginal = Dinheiro::deCentavos(sorte.bounded(1, 9000));
            itens.buffer().ValorTotal =
                Multiplica(itens.buffer().ValorUnitario, itens.buffer().Quantidade);
            Q_UNUSED(l);
            itens.grava();
        } else if (acao == 1) {
            // Picks any stored line and changes only its unit price, recomputing its total.
            itens.defineAtual(sorte.bounded(itens.quantidade()));
            itens.edita();
            itens.buffer().ValorUnitario = Dinheiro::deCentavos(sorte.bounded(1, 9000));
            itens.buffer().ValorTotal =
                Multiplica(itens.buffer().ValorUnitario, itens.buffer().Quantidade);
            itens.grava();
        } else {
            // Deletes a random line by index.
            itens.apaga(sorte.bounded(itens.quantidade()));
        }
        // Sums the stored lines afresh and compares them with the totals ItensVenda reports after
        // each step.
        Dinheiro total, desconto;
        for (int i = 0; i < itens.quantidade(); ++i) {
            total += itens.linha(i).ValorTotal;
            desconto += DescontoDaLinha(itens.linha(i));
        }
        QCOMPARE(itens.totalVenda(), total);
        QCOMPARE(itens.totalDescontoItens(), desconto);
    }
}

QTEST_GUILESS_MAIN(TesteRegrasLinha)
#include "tst_regraslinha.moc"
