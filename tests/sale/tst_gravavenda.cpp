// Recording a sale on both engines: every table it writes, row by row, for cash with change,
// cash with the rest on account, bank billing and cheque; a failure at each step leaves no
// trace; what is refused before writing.
#include "sale/LojaVendaTeste.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include <QTest>

using namespace emissor;
using namespace emissor::teste;

// Registering the sale type lets the data functions put a whole VendaParaGravar into a test column
// and QFETCH read it back by value.
Q_DECLARE_METATYPE(emissor::VendaParaGravar)
Q_DECLARE_METATYPE(emissor::EtapaGravacao)

namespace {

// The expected rows of one case: tabest3r payment rows as "LkEst7|Valor|pgTroco", tabcx1 cash-book
// rows, tabcr1 receivable rows, the closing tabcx3 balance and tabbanco's inicial afterwards. An
// empty list means the sale must write no row to that table.
struct Esperado {
    QStringList pagamentos, caixa, receber;
    QString saldoCaixa, inicialBanco;
};

}  // namespace
// Esperado lives in an anonymous namespace, so it is registered at global scope, where the macro
// has to be used.
Q_DECLARE_METATYPE(Esperado)

class TesteGravaVenda : public QObject {
    Q_OBJECT
private slots:
    void tabelas_data();
    void tabelas();
    void cabecalhoEItens_data() { adicionaMotores(); }
    void cabecalhoEItens();
    void falhaEmCadaEtapa_data();
    void falhaEmCadaEtapa();
    void recusas_data();
    void recusas();
    void divideParcelas();

private:
    // Each test builds its own store, so counts of whole tables below see only that test's sale.
    // log is declared before banco so that its folder exists when novaLoja uses it, and banco is
    // destroyed first.
    struct Loja {
        LogTeste log;
        std::unique_ptr<BancoDados> banco;
        explicit Loja(Motor m) {
            banco = novaLoja(m, log.pasta());
            populaLojaVenda(*banco);
        }
    };
};

void TesteGravaVenda::tabelas_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<VendaParaGravar>("venda");
    QTest::addColumn<Esperado>("esperado");
    for (Motor m : motoresDeTeste()) {
        const QByteArray sufixo = m == Motor::Sqlite ? " sqlite" : " postgresql";
        VendaParaGravar dinheiro = vendaTeste();
        // 150,00 tendered with 50,00 change: the cash book takes only the 100,00 kept, so the
        // opening balance of 200,00 becomes 300,00.
        dinheiro.pagamentos = {pagamento(2, 15000, 5000)};
        QTest::newRow("dinheiro com troco" + sufixo)
            << m << dinheiro
            << Esperado{{QStringLiteral("2|150.0000|50.0000")},
                        {QStringLiteral("2026-03-10|Venda|1|100.0000|C|1|1|1|1|2026-03-10")},
                        {},
                        QStringLiteral("300.0000"),
                        QStringLiteral("000123")};

        // 30,00 in cash and 70,00 on account in 3. 70,00 / 3 gives 23,33 + 23,33 + 23,34, with the
        // extra cent on the last. The due dates are 30, 60 and 90 days after 2026-03-10. The
        // numbers 1, 2 and 3 do not touch the bank counter, which stays 000123.
        VendaParaGravar misto = vendaTeste();
        misto.lkReceb = 0;
        misto.pagamentoMisto = true;
        misto.lkCliente = kCliente;
        misto.nomeCliente = QStringLiteral("MARIA DA SILVA");
        misto.pagamentos = {pagamento(2, 3000), pagamento(kPrazo, 7000, 0, 3)};
        misto.receber.geraNumDoc = true;
        QTest::newRow("dinheiro e a prazo em 3" + sufixo)
            << m << misto
            << Esperado{{QStringLiteral("2|30.0000|0.0000"), QStringLiteral("5|70.0000|0.0000")},
                        {QStringLiteral("2026-03-10|Venda|1|30.0000|C|1|1|1|1|2026-03-10")},
                        {QStringLiteral("1|MARIA DA SILVA|1|23.3300|23.3300|2026-04-09|Carteira|"
                                        "01/03|LOJA DE TESTE COM NO|null|0.0000"),
                         QStringLiteral("2|MARIA DA SILVA|1|23.3300|23.3300|2026-05-09|Carteira|"
                                        "02/03|LOJA DE TESTE COM NO|null|0.0000"),
                         QStringLiteral("3|MARIA DA SILVA|1|23.3400|23.3400|2026-06-08|Carteira|"
                                        "03/03|LOJA DE TESTE COM NO|null|0.0000")},
                        QStringLiteral("230.0000"),
                        QStringLiteral("000123")};

        // Bank billing of 100,00 in 2 with a fee of 2,50 on each: 50,00 + 2,50 = 52,50 per
        // instalment. The documents take 000123 and 000124 from the bank counter, which moves on
        // to 000125. No cash comes in, so the balance stays at 200,00.
        VendaParaGravar banco = vendaTeste();
        banco.lkReceb = kCobranca;
        banco.lkCliente = kCliente;
        banco.nomeCliente = QStringLiteral("MARIA DA SILVA");
        banco.pagamentos = {pagamento(kCobranca, 10000, 0, 2)};
        banco.receber.geraNumDoc = true;
        banco.receber.lkBanco = kBanco;
        banco.receber.nomeBanco = QStringLiteral("Banco Teste");
        banco.receber.cobrarTaxaBanco = true;
        banco.receber.taxaBanco = Dinheiro::deCentavos(250);
        QTest::newRow("cobrança bancária com taxa" + sufixo)
            << m << banco
            << Esperado{{QStringLiteral("6|100.0000|null")},
                        {},
                        {QStringLiteral("000123|MARIA DA SILVA|1|52.5000|52.5000|2026-04-09|Banco|"
                                        "01/02|Banco Teste|1|2.5000"),
                         QStringLiteral("000124|MARIA DA SILVA|1|52.5000|52.5000|2026-05-09|Banco|"
                                        "02/02|Banco Teste|1|2.5000")},
                        QStringLiteral("200.0000"),
                        QStringLiteral("000125")};

        // Cheque alone writes a payment row with no change and neither a cash-book entry nor a
        // receivable.
        VendaParaGravar cheque = vendaTeste();
        cheque.lkReceb = kCheque;
        cheque.pagamentos = {pagamento(kCheque, 10000)};
        QTest::newRow("cheque" + sufixo) << m << cheque
                                         << Esperado{{QStringLiteral("1|100.0000|null")},
                                                     {},
                                                     {},
                                                     QStringLiteral("200.0000"),
                                                     QStringLiteral("000123")};
    }
}

void TesteGravaVenda::tabelas() {
    QFETCH(Motor, motor);
    QFETCH(VendaParaGravar, venda);
    QFETCH(Esperado, esperado);
    Loja loja(motor);
    BancoDados& b = *loja.banco;
    const Resultado<VendaGravada> r = GravaVenda(b, venda, formasTeste());
    QVERIFY2(r.ok(), qPrintable(r.erro()));
    // Payment and receivable rows are filtered by the new header's Controle; the cash book is read
    // whole, which works only because the store is fresh.
    const QVariantMap id{{QStringLiteral("v"), r->controle}};
    QStringList pagamentos = linhas(
        b,
        QStringLiteral("select LkEst7, Valor, pgTroco from tabest3r where LkEst3a=:v order by "
                       "Controle"),
        QStringLiteral("idd"), id);
    // A change that is empty shows as "null".
    const QStringList nulos =
        linhas(b, QStringLiteral("select pgTroco from tabest3r where LkEst3a=:v order by Controle"),
               QStringLiteral("n"), id);
    // section(…, 0, 1) keeps "LkEst7|Valor", so a null change ends up as "null", while a zero
    // change, as in the mixed case, stays "0.0000".
    for (int i = 0; i < pagamentos.size(); ++i)
        if (nulos[i] == QLatin1String("null"))
            pagamentos[i] = pagamentos[i].section(QLatin1Char('|'), 0, 1) + QStringLiteral("|null");
    QCOMPARE(pagamentos, esperado.pagamentos);
    QCOMPARE(linhas(b,
                    QStringLiteral("select data, historico, numdoc, valor, operacao, lkconta, "
                                   "lkcaixa, lkuser, lkest3a, datalanc from tabcx1 order by "
                                   "Controle"),
                    QStringLiteral("tiidiiiiit")),
             esperado.caixa);
    // The balance of cash box 1 after the sale; each case starts from 200,00.
    QCOMPARE(
        linhas(b, QStringLiteral("select saldo from tabcx3 where Controle=1"), QStringLiteral("d")),
        QStringList{esperado.saldoCaixa});
    QStringList receber = linhas(
        b,
        QStringLiteral("select numdoc, devedor, lkcliente, valor, divida, vencimento, tipocobra, "
                       "parcela, local, lkbanco, taxa from tabcr1 where lkest3a=:v order by "
                       "Controle"),
        QStringLiteral("iiiddtiiind"), id);
    QCOMPARE(receber, esperado.receber);
    // The bank's next document number. Only bank billing moves it.
    QCOMPARE(linhas(b, QStringLiteral("select inicial from tabbanco"), QStringLiteral("i")),
             QStringList{esperado.inicialBanco});
    // Every case sells 10 units of product 1, whose stock starts at 100000.
    QCOMPARE(linhas(b, QStringLiteral("select quantidade from tabest1 where Controle=1"),
                    QStringLiteral("q")),
             QStringList{QStringLiteral("99990.000")});
}

// The header and its lines: one moment in Data and Hora, the order number is the row's own,
// discount and surcharge of a line, the stock of each product on the server, the quote gone.
void TesteGravaVenda::cabecalhoEItens() {
    QFETCH(Motor, motor);
    Loja loja(motor);
    BancoDados& b = *loja.banco;
    VendaParaGravar v = vendaTeste();
    // Product 3 sold at 12,50 instead of its price: the row must keep the total of 10,00 and
    // record the 2,50 difference as acrescimo.
    ItemParaGravar acrescimo = itemTeste(3, 1);
    acrescimo.valorTotal = Dinheiro::deCentavos(1250);
    acrescimo.valorUnitario = Dinheiro::deCentavos(1250);
    // Product 1 takes a discount of 10,00 (totvenda 90 against a total of 100). Product 2 appears
    // on two lines, so its stock falls by 2 + 1 = 3.
    v.itens = {itemTeste(1, 10, Dinheiro::deCentavos(1000)), itemTeste(2, 2), acrescimo,
               itemTeste(2, 1)};
    // 90,00 + 20,00 + 12,50 + 10,00 = 132,50, matched exactly by the single cash payment of 13250
    // cents.
    v.total = Dinheiro::deCentavos(9000 + 2000 + 1250 + 1000);
    v.pagamentos = {pagamento(2, 13250)};
    // Quote 7 is present in the seeded store; recording the sale must remove it from tabest4 and
    // tabest5.
    v.orcamento = 7;
    v.lkVendedor = 2;
    v.comissaoVendedor = 2.5;
    v.obs = QStringLiteral("entregar à tarde");
    const Resultado<VendaGravada> r = GravaVenda(b, v, formasTeste());
    QVERIFY2(r.ok(), qPrintable(r.erro()));
    QVERIFY(r->aviso.isEmpty());
    const QVariantMap id{{QStringLiteral("v"), r->controle}};
    // Hora is read twice, as a time and as a date; that date must equal Data, so both columns hold
    // one moment. The order number must equal the header's Controle.
    QCOMPARE(linhas(b,
                    QStringLiteral("select pedido, Data, Hora, Hora, Venda, LkReceb, LkUser, "
                                   "LkTipo, LkVendedor, LkCliente, obs, ComissaoVend from tabest3a "
                                   "where Controle=:v"),
                    QStringLiteral("ithtiiiiiiir"), id),
             QStringList{QString::number(r->controle) +
                         QStringLiteral("|2026-03-10|14:25:30|2026-03-10|1|2|1|2|2|0|entregar à "
                                        "tarde|2.5")});
    // In every expected row lucro is totvenda minus 6,00 per unit, for example 90,00 − 10 × 6,00 =
    // 30,00, and 12,50 − 6,00 = 6,50 with the surcharge included.
    QCOMPARE(linhas(b,
                    QStringLiteral("select lkproduto, quantidade, totvenda, total, lucro, "
                                   "acrescimo from tabest3b where lkest3a=:v order by Controle"),
                    QStringLiteral("iqdddd"), id),
             (QStringList{QStringLiteral("1|10.000|90.0000|100.0000|30.0000|0.0000"),
                          QStringLiteral("2|2.000|20.0000|20.0000|8.0000|0.0000"),
                          QStringLiteral("3|1.000|12.5000|10.0000|6.5000|2.5000"),
                          QStringLiteral("2|1.000|10.0000|10.0000|4.0000|0.0000")}));
    // Stock after the sale: product 1 falls by 10, product 2 by 3 and product 3 by 1.
    QCOMPARE(linhas(b,
                    QStringLiteral("select quantidade from tabest1 where Controle<=3 order by "
                                   "Controle"),
                    QStringLiteral("q")),
             (QStringList{QStringLiteral("99990.000"), QStringLiteral("99997.000"),
                          QStringLiteral("99999.000")}));
    QCOMPARE(conta(b, QStringLiteral("tabest4")), 0);
    QCOMPARE(conta(b, QStringLiteral("tabest5")), 0);
}

void TesteGravaVenda::falhaEmCadaEtapa_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<EtapaGravacao>("etapa");
    // The nine steps at which GravaVenda calls its hook; each becomes its own row on each engine.
    const QList<std::pair<const char*, EtapaGravacao>> etapas{
        {"cabeçalho", EtapaGravacao::Cabecalho}, {"pagamentos", EtapaGravacao::Pagamentos},
        {"cartão", EtapaGravacao::Cartao},       {"itens", EtapaGravacao::Itens},
        {"estoque", EtapaGravacao::Estoque},     {"lotes", EtapaGravacao::Lotes},
        {"caixa", EtapaGravacao::Caixa},         {"receber", EtapaGravacao::Receber},
        {"orçamento", EtapaGravacao::Orcamento}};
    for (Motor m : motoresDeTeste())
        for (const auto& [nome, e] : etapas) QTest::addRow("%s %s", nome, nomeMotor(m)) << m << e;
}

// The failure comes after every earlier step has written: nothing of them may stay.
void TesteGravaVenda::falhaEmCadaEtapa() {
    QFETCH(Motor, motor);
    QFETCH(EtapaGravacao, etapa);
    Loja loja(motor);
    BancoDados& b = *loja.banco;
    VendaParaGravar v = vendaTeste();
    v.lkReceb = 0;
    v.pagamentoMisto = true;
    v.lkCliente = kCliente;
    v.pagamentos = {pagamento(2, 5000), pagamento(kPrazo, 5000, 0, 2)};
    v.orcamento = 7;
    bool passou = false;
    // The hook throws ErroBanco only on reaching the chosen step, so every earlier step has
    // already written inside the transaction.
    const Resultado<VendaGravada> r = GravaVenda(b, v, formasTeste(), [&](EtapaGravacao e) {
        if (e != etapa) return;
        passou = true;
        throw ErroBanco(QStringLiteral("falha simulada"));
    });
    // Without this check, a step the hook never reached would pass with no failure tested. True in
    // every row, it shows the hook runs at all nine steps for this cash-and-account sale, the card
    // step included.
    QVERIFY(passou);
    QVERIFY(!r.ok());
    // The database message is appended after a fixed prefix and two carriage returns.
    QCOMPARE(r.erro(), QStringLiteral("Ocorreu um erro na gravação da venda:\r\rfalha simulada"));
    for (const char* t : {"tabest3a", "tabest3b", "tabest3r", "tabcx1", "tabcr1"})
        QVERIFY2(conta(b, QString::fromLatin1(t)) == 0, t);
    // The quote is still there: its deletion was rolled back too.
    QCOMPARE(conta(b, QStringLiteral("tabest4")), 1);
    QCOMPARE(conta(b, QStringLiteral("tabest5")), 1);
    // The cash book's balance and product 1's stock are back at their starting values.
    QCOMPARE(linhas(b, QStringLiteral("select saldo from tabcx3"), QStringLiteral("d")),
             QStringList{QStringLiteral("200.0000")});
    QCOMPARE(linhas(b, QStringLiteral("select quantidade from tabest1 where Controle=1"),
                    QStringLiteral("q")),
             QStringList{QStringLiteral("100000.000")});
    // The connection is usable again: the next sale records.
    QVERIFY(GravaVenda(b, v, formasTeste()).ok());
}

void TesteGravaVenda::recusas_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<VendaParaGravar>("venda");
    QTest::addColumn<QString>("erro");
    for (Motor m : motoresDeTeste()) {
        const QByteArray s = m == Motor::Sqlite ? " sqlite" : " postgresql";
        // A card payment with no approved transaction is refused before anything is written.
        VendaParaGravar cartao = vendaTeste();
        cartao.pagamentos = {pagamento(kCredito, 10000)};
        QTest::newRow("cartão sem transação" + s)
            << m << cartao << QStringLiteral("não tem uma transação aprovada");
        // The refusal names the card-or-PIX rule, even when the PIX sits beside a cash payment.
        VendaParaGravar pix = vendaTeste();
        pix.pagamentos = {pagamento(2, 5000), pagamento(kPIX, 5000)};
        QTest::newRow("pix sem transação" + s) << m << pix << QStringLiteral("cartão ou PIX");
        // Product 99 does not exist in the store; the error names it by description.
        VendaParaGravar sumido = vendaTeste();
        sumido.itens = {itemTeste(1, 9), itemTeste(99, 1)};
        sumido.pagamentos = {pagamento(2, 10000)};
        QTest::newRow("produto apagado" + s)
            << m << sumido << QStringLiteral("cadastro do produto \"PRODUTO 99\"");
        // Total and payment agree at 101,01, but the items add up to 1,01 less, so the sale is
        // refused for the mismatch.
        VendaParaGravar diferente = vendaTeste();
        diferente.total = Dinheiro::deCentavos(10101);
        diferente.pagamentos = {pagamento(2, 10101)};
        QTest::newRow("total 1,01 acima" + s)
            << m << diferente << QStringLiteral("não está igual a soma");
        // On account with no customer set on the sale.
        VendaParaGravar semCliente = vendaTeste();
        semCliente.pagamentos = {pagamento(kPrazo, 10000, 0, 1)};
        QTest::newRow("a prazo sem cliente" + s)
            << m << semCliente << QStringLiteral("selecionado um cliente");
    }
}

void TesteGravaVenda::recusas() {
    QFETCH(Motor, motor);
    QFETCH(VendaParaGravar, venda);
    QFETCH(QString, erro);
    Loja loja(motor);
    const Resultado<VendaGravada> r = GravaVenda(*loja.banco, venda, formasTeste());
    QVERIFY(!r.ok());
    // Matching a fragment keeps the check independent of the rest of each message.
    QVERIFY2(r.erro().contains(erro), qPrintable(r.erro()));
    QCOMPARE(conta(*loja.banco, QStringLiteral("tabest3a")), 0);
    QCOMPARE(conta(*loja.banco, QStringLiteral("tabest3r")), 0);
    // Each refusal must also reach the log, with the same text.
    QVERIFY(loja.log.mensagens().join(QLatin1Char('\n')).contains(erro));
}

void TesteGravaVenda::divideParcelas() {
    const auto centavos = [](const QList<Dinheiro>& l) {
        QStringList r;
        for (Dinheiro d : l) r << d.paraTexto();
        return r;
    };
    // 100,00 in 3: the lower two-decimal share is repeated, and the last instalment takes the
    // leftover cent.
    QCOMPARE(centavos(DivideParcelas(Dinheiro::deCentavos(10000), 3)),
             (QStringList{"33.3300", "33.3300", "33.3400"}));
    // One cent in two: the first instalment may be zero, and the cent goes last.
    QCOMPARE(centavos(DivideParcelas(Dinheiro::deCentavos(1), 2)),
             (QStringList{"0.0000", "0.0100"}));
    QCOMPARE(centavos(DivideParcelas(Dinheiro::deCentavos(5000), 1)), QStringList{"50.0000"});
    // Zero instalments gives an empty list, not a division by zero.
    QVERIFY(DivideParcelas(Dinheiro::deCentavos(5000), 0).isEmpty());
    // From 31 January 2026, the expected dates are 1 and 29 days later, the second being 1 March,
    // since February 2026 has 28 days.
    QCOMPARE(VencimentosParcelas(QDate(2026, 1, 31), 2, 1, 28),
             (QList<QDate>{QDate(2026, 2, 1), QDate(2026, 3, 1)}));
}

QTEST_GUILESS_MAIN(TesteGravaVenda)
#include "tst_gravavenda.moc"
