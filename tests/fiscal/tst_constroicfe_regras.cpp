// The rules of the CF-e construction that need no store: roundings, the items' values, tax-code
// tables, check digits, the IBPT table, the approximate-tax text and the address checks.
#include "fiscal/ConstroiCFe.h"
#include "fiscal/DadosCFeEndereco.h"
#include "fiscal/Documentos.h"
#include "fiscal/IBPT.h"
#include "fiscal/ValidaEmitente.h"
#include "fiscal/ValoresItemCFe.h"

#include <QTest>

using namespace emissor;

namespace {

// Tests the CF-e rules that work without a store. These include exact decimal parsing, division
// and three roundings: one dropping exact halves toward zero, ABNT half to even, and half up. They
// also cover how quantity, gross and net become vUnCom, vProd, vDesc and vOutro, how cents are
// shared among items, and how EscreveVendaCFe writes values and tax groups. Other rows check
// CST/CSOSN mapping, GTIN, CPF and CNPJ digits, IBPT rows and rates, the approximate-tax text, CEP
// and address checks, and the layout version. The helpers reproduce each device's rounding of
// quantity × price and search nearby prices, so item values hold for every device, not one.
DecimalExato d(const char* texto) {
    return DecimalExato::deTexto(QString::fromLatin1(texto)).value();
}

// A one-item document whose XML shows the item's tax groups.
QString xmlDeUmItem(RegimeTributario regime, const QString& cst, const QString& csosn,
                    const QString& cstPIS) {
    // Everything but the codes is fixed. The ICMS rate of 18 shows as pICMS 18.00 in groups that
    // carry a rate, and quantity and unit price are 1.
    DocumentoVendaCFe doc;
    doc.identificacao.regime = regime;
    TDadosProduto p;
    p.CodProduto = QStringLiteral("1");
    p.DesProduto = QStringLiteral("X");
    p.CFOP = QStringLiteral("5102");
    p.UnidadeComercializada = QStringLiteral("UN");
    p.QuantidadeComercializada = DecimalExato::inteiro(1);
    p.AliquotaICMS = d("18");
    p.CST = cst;
    p.CSOSN = csosn;
    p.ValorUnidadeComercializada = DecimalExato::inteiro(1);
    doc.itens.append(p);
    // doc.cst holds the PIS and COFINS codes, and both take cstPIS so their groups come out in the
    // same form.
    doc.cst = {cstPIS, cstPIS};
    return QString::fromUtf8(EscreveVendaCFe(doc));
}

// qCom x vUnCom to the cent as the devices seen in the field do it: half to even, half up, and
// cut at the third decimal then half to even.
QList<DecimalExato> arredondamentosDosSAT(const DecimalExato& produto) {
    // corte is 10 raised to the number of decimals beyond 3. For 1.235 × 9.98 = 12.3253 (4
    // decimals), corte is 10, and 123253 / 10 = 12325 gives 12.325. ABNT then gives 12.32, while
    // half up on 12.3253 gives 12.33, so the devices disagree. With 3 decimals or fewer, corte
    // stays 1 and nothing is cut.
    qint64 corte = 1;
    for (int i = 3; i < produto.casas(); ++i) corte *= 10;
    const DecimalExato tres =
        DecimalExato::de(produto.unidades() / corte, qMin(produto.casas(), 3));
    // Returns three results: ABNT on the full product, half up on the full product, and ABNT on
    // the product cut to 3 decimals.
    return {ArredondaABNT(produto, 2), produto.arredondado(2, RegraArredondamento::MeioAcima),
            ArredondaABNT(tres, 2)};
}

// Returns true for an empty list.
bool todosIguais(const QList<DecimalExato>& valores, const DecimalExato& alvo) {
    for (const DecimalExato& v : valores)
        if (v != alvo) return false;
    return true;
}

// Whether any unit price of 2 or 3 decimals near gross / quantity gives the gross under every
// rounding: a search wider than the one under test.
bool existePrecoExato(const DecimalExato& quantidade, const DecimalExato& bruto) {
    // Tries 61 prices, from centro − 0.030 to centro + 0.030 in steps of 0.001, and skips any
    // price that is not positive. For 1234.56 over 1000, centro is 1.235, so it tries 1.205 to
    // 1.265.
    const DecimalExato milesimo = d("0.001");
    const DecimalExato centro =
        DecimalExato::divide(bruto, quantidade, 3, RegraArredondamento::ABNT);
    for (int k = -30; k <= 30; ++k) {
        const DecimalExato p = centro + milesimo * DecimalExato::inteiro(k);
        if (p.sinal() > 0 && todosIguais(arredondamentosDosSAT(quantidade * p), bruto)) return true;
    }
    return false;
}

}  // namespace

// Every test here calls a function directly or runs EscreveVendaCFe; none needs a database or the
// SAT.
class TesteRegrasCFe : public QObject {
    Q_OBJECT
private slots:
    void arredonda_data();
    void arredonda();
    void decimalDeTexto_data();
    void decimalDeTexto();
    void divide_data();
    void divide();
    void valoresEnormes();
    void valoresDoItem_data();
    void valoresDoItem();
    void valoresDoItemEmGrade();
    void centavosDosItens_data();
    void centavosDosItens();
    void xmlDosValores_data();
    void xmlDosValores();
    void cstNormal_data();
    void cstNormal();
    void csosn_data();
    void csosn();
    void grupoICMS_data();
    void grupoICMS();
    void grupoPISCOFINS_data();
    void grupoPISCOFINS();
    void gtin_data();
    void gtin();
    void documentos_data();
    void documentos();
    void separaCamposIBPT_data();
    void separaCamposIBPT();
    void aliquotasIBPT_data();
    void aliquotasIBPT();
    void tributosAproximados_data();
    void tributosAproximados();
    void cep_data();
    void cep();
    void enderecoCliente_data();
    void enderecoCliente();
    void versaoLayout_data();
    void versaoLayout();
    void layoutECEST();
};

// sistema is Arredonda and abnt is ArredondaABNT. They differ only on an exact half. Arredonda
// drops it toward zero (2.335 → 2.33, −2.345 → −2.34, 3.5 → 3), while ArredondaABNT goes to the
// even digit (2.335 → 2.34, 3.5 → 4). Anything past the half rounds away from zero in both, so
// 2.3451 → 2.35.
void TesteRegrasCFe::arredonda_data() {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("casas");
    QTest::addColumn<QString>("sistema");
    QTest::addColumn<QString>("abnt");
    QTest::newRow("meio exato cai") << "2.345" << 2 << "2.34"
                                    << "2.34";
    QTest::newRow("acima do meio sobe") << "2.3451" << 2 << "2.35"
                                        << "2.35";
    QTest::newRow("meio com impar") << "2.335" << 2 << "2.33"
                                    << "2.34";
    QTest::newRow("meio com par") << "2.325" << 2 << "2.32"
                                  << "2.32";
    QTest::newRow("negativo") << "-2.345" << 2 << "-2.34"
                              << "-2.34";
    QTest::newRow("negativo acima") << "-2.3451" << 2 << "-2.35"
                                    << "-2.35";
    QTest::newRow("sem fracao") << "2" << 2 << "2.00"
                                << "2.00";
    QTest::newRow("abaixo do meio") << "1.0049" << 2 << "1.00"
                                    << "1.00";
    QTest::newRow("meio centavo par") << "0.025" << 2 << "0.02"
                                      << "0.02";
    QTest::newRow("meio centavo impar") << "0.035" << 2 << "0.03"
                                        << "0.04";
    QTest::newRow("aliquota") << "12.345" << 2 << "12.34"
                              << "12.34";
    QTest::newRow("inteiro meio") << "2.5" << 0 << "2"
                                  << "2";
    QTest::newRow("inteiro meio impar") << "3.5" << 0 << "3"
                                        << "4";
    QTest::newRow("tres casas") << "10.0005" << 3 << "10.000"
                                << "10.000";
    QTest::newRow("tres casas acima") << "10.00051" << 3 << "10.001"
                                      << "10.001";
    // The digit before the half is 3, which is odd, so only ABNT rounds 13.635 up to 13.64.
    QTest::newRow("total lei") << "13.635" << 2 << "13.63"
                               << "13.64";
    // A value with fewer decimals than asked is padded with zeros.
    QTest::newRow("ja arredondado") << "7.1" << 3 << "7.100"
                                    << "7.100";
}

// Both roundings work on the exact decimal: 2.345 is 2.345, so an exact half is seen as one.
void TesteRegrasCFe::arredonda() {
    QFETCH(QString, valor);
    QFETCH(int, casas);
    const DecimalExato v = DecimalExato::deTexto(valor).value();
    QTEST(Arredonda(v, casas).paraTexto(casas), "sistema");
    QTEST(ArredondaABNT(v, casas).paraTexto(casas), "abnt");
}

// A comma works as the decimal separator, an exponent is read, and surrounding blanks are trimmed.
// Text with both a dot and a comma is refused rather than read as thousands, and so is the
// 19-digit integer.
void TesteRegrasCFe::decimalDeTexto_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valido");
    QTest::addColumn<QString>("quatroCasas");
    QTest::newRow("ponto") << "12.345" << true << "12.3450";
    QTest::newRow("virgula") << "1,5" << true << "1.5000";
    QTest::newRow("brancos") << " 7 " << true << "7.0000";
    QTest::newRow("expoente") << "1e-3" << true << "0.0010";
    QTest::newRow("expoente positivo") << "2.5E2" << true << "250.0000";
    QTest::newRow("negativo") << "-0.0100" << true << "-0.0100";
    QTest::newRow("so fracao") << ".5" << true << "0.5000";
    QTest::newRow("vazio") << "" << false << "";
    QTest::newRow("letras") << "abc" << false << "";
    QTest::newRow("dois separadores") << "1.2.3" << false << "";
    QTest::newRow("milhar") << "1.234,56" << false << "";
    QTest::newRow("grande demais") << "1234567890123456789" << false << "";
}

void TesteRegrasCFe::decimalDeTexto() {
    QFETCH(QString, texto);
    QFETCH(bool, valido);
    const auto v = DecimalExato::deTexto(texto);
    QCOMPARE(v.has_value(), valido);
    if (v) QTEST(v->paraTexto(4), "quatroCasas");
}

void TesteRegrasCFe::divide_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("regra");
    QTest::addColumn<QString>("resultado");
    const int sistema = int(RegraArredondamento::Sistema), abnt = int(RegraArredondamento::ABNT),
              meio = int(RegraArredondamento::MeioAcima);
    QTest::newRow("dez por tres") << "10.00"
                                  << "3" << abnt << "3.33";
    QTest::newRow("meio centavo abnt") << "0.10"
                                       << "4" << abnt << "0.02";
    QTest::newRow("meio centavo sistema") << "0.10"
                                          << "4" << sistema << "0.02";
    QTest::newRow("meio centavo regional") << "0.10"
                                           << "4" << meio << "0.03";
    QTest::newRow("quilo") << "12.33"
                           << "1.235" << abnt << "9.98";
    QTest::newRow("dois tercos") << "2"
                                 << "3" << sistema << "0.67";
    QTest::newRow("negativo") << "-10"
                              << "3" << abnt << "-3.33";
    QTest::newRow("por zero") << "10"
                              << "0" << abnt << "0.00";
}

void TesteRegrasCFe::divide() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, regra);
    // regra comes in as an int holding the enum's value, so it is cast back to
    // RegraArredondamento.
    const DecimalExato r =
        DecimalExato::divide(DecimalExato::deTexto(a).value(), DecimalExato::deTexto(b).value(), 2,
                             RegraArredondamento(regra));
    QTEST(r.paraTexto(2), "resultado");
}

// Products too large for 64 bits give up decimals instead of wrapping around.
void TesteRegrasCFe::valoresEnormes() {
    // The exact product is 123518517406851850.839. It keeps its integer part, and at 0 decimals it
    // rounds to …851.
    const DecimalExato grande = d("123456789012345.678");
    const DecimalExato produto = grande * d("1000.5");
    QCOMPARE(produto.sinal(), 1);
    QVERIFY(produto > grande);
    QCOMPARE(produto.paraTexto(0), QStringLiteral("123518517406851851"));
    QCOMPARE((-grande * d("100000")).sinal(), -1);
    // The square is past qint64 even with no decimals, so the units stop at the maximum.
    QCOMPARE((grande * grande).unidades(), std::numeric_limits<qint64>::max());
}

// Each row gives quantity, gross and net, then the vUnCom, vProd, vDesc and vOutro that
// ValoresDoItemCFe should return.
void TesteRegrasCFe::valoresDoItem_data() {
    QTest::addColumn<QString>("quantidade");
    QTest::addColumn<QString>("bruto");
    QTest::addColumn<QString>("liquido");
    QTest::addColumn<QString>("vUnCom");
    QTest::addColumn<QString>("vProd");
    QTest::addColumn<QString>("vDesc");
    QTest::addColumn<QString>("vOutro");
    // No unit price of 3 decimals makes 1234.56 out of 1000: the nearest, and the rest a discount.
    QTest::newRow("1000 x 1.23456") << "1000"
                                    << "1234.56"
                                    << "1234.56"
                                    << "1.235"
                                    << "1235.00"
                                    << "0.44"
                                    << "0.00";
    // Net below gross: the price stays 10.00 and the 0.01 difference goes to vDesc.
    QTest::newRow("3 x 10.00 com 0.01 de desconto") << "3"
                                                    << "30.00"
                                                    << "29.99"
                                                    << "10.00"
                                                    << "30.00"
                                                    << "0.01"
                                                    << "0.00";
    QTest::newRow("3 x 0.01") << "3"
                              << "0.03"
                              << "0.03"
                              << "0.01"
                              << "0.03"
                              << "0.00"
                              << "0.00";
    // 0.01 / 3 gives 0.003, and 3 × 0.003 = 0.009, which every device rounding takes to 0.01.
    QTest::newRow("3 por 0.01") << "3"
                                << "0.01"
                                << "0.01"
                                << "0.003"
                                << "0.01"
                                << "0.00"
                                << "0.00";
    QTest::newRow("10.00 por 3") << "3"
                                 << "10.00"
                                 << "10.00"
                                 << "3.333"
                                 << "10.00"
                                 << "0.00"
                                 << "0.00";
    // 0.025 is exact to 3 decimals, and 4 × 0.025 = 0.10 needs no rounding.
    QTest::newRow("meio centavo") << "4"
                                  << "0.10"
                                  << "0.10"
                                  << "0.025"
                                  << "0.10"
                                  << "0.00"
                                  << "0.00";
    // 9.98 gives 12.3253, which devices round to 12.33 or 12.32.
    QTest::newRow("quilo sem arredondamento duvidoso") << "1.235"
                                                       << "12.33"
                                                       << "12.33"
                                                       << "9.984"
                                                       << "12.33"
                                                       << "0.00"
                                                       << "0.00";
    QTest::newRow("desconto no item") << "2"
                                      << "20.00"
                                      << "18.00"
                                      << "10.00"
                                      << "20.00"
                                      << "2.00"
                                      << "0.00";
    // Net above gross: the 1.00 difference goes to vOutro.
    QTest::newRow("liquido acima do bruto") << "1"
                                            << "5.00"
                                            << "6.00"
                                            << "5.00"
                                            << "5.00"
                                            << "0.00"
                                            << "1.00";
    // With no gross, the net is divided instead: 7.00 / 2 = 3.50.
    QTest::newRow("sem bruto") << "2"
                               << "0"
                               << "7.00"
                               << "3.50"
                               << "7.00"
                               << "0.00"
                               << "0.00";
    QTest::newRow("desconto de tudo") << "1"
                                      << "5.00"
                                      << "0.00"
                                      << "5.00"
                                      << "5.00"
                                      << "5.00"
                                      << "0.00";
    QTest::newRow("zero") << "1"
                          << "0"
                          << "0"
                          << "0.00"
                          << "0.00"
                          << "0.00"
                          << "0.00";
    // The unit price never drops to zero: the net is kept with a discount.
    QTest::newRow("quantidade enorme por um centavo") << "100000"
                                                      << "0.01"
                                                      << "0.01"
                                                      << "0.001"
                                                      << "100.00"
                                                      << "99.99"
                                                      << "0.00";
}

// The unit price is the gross over the quantity; what the price cannot carry goes to vDesc or
// vOutro, so the net value is the sale's.
void TesteRegrasCFe::valoresDoItem() {
    QFETCH(QString, quantidade);
    QFETCH(QString, bruto);
    QFETCH(QString, liquido);
    QFETCH(QString, vUnCom);
    const ValoresItemCFe v =
        ValoresDoItemCFe(d(qPrintable(quantidade)), d(qPrintable(bruto)), d(qPrintable(liquido)));
    // Also checks the number of decimals: "1.235" is size 5 with the dot at 1, so 5 − 1 − 1 = 3
    // decimals, and "10.00" gives 2.
    QCOMPARE(v.vUnCom.paraTexto(vUnCom.size() - vUnCom.indexOf(QLatin1Char('.')) - 1), vUnCom);
    QCOMPARE(v.vUnCom, d(qPrintable(vUnCom)));
    QTEST(v.vProd.paraTexto(2), "vProd");
    QTEST(v.vDesc.paraTexto(2), "vDesc");
    QTEST(v.vOutro.paraTexto(2), "vOutro");
    // In every row, each device rounding of quantity × vUnCom must give vProd.
    QVERIFY(todosIguais(arredondamentosDosSAT(d(qPrintable(quantidade)) * v.vUnCom), v.vProd));
}

// Over a grid of quantities and values: the net is exact, at most one of vDesc and vOutro, a unit
// price of at most 3 decimals whose product every SAT rounds alike, and vProd is the gross
// whenever some price allows it.
void TesteRegrasCFe::valoresDoItemEmGrade() {
    // 15 quantities × 9 gross values × 3 adjustments make 405 cases. The adjustments make the net
    // equal to, one cent below, or 1.00 above the gross.
    const char* quantidades[] = {"1",      "2",    "3",     "7",      "9.9",
                                 "10.5",   "0.5",  "0.005", "0.995",  "1.235",
                                 "1.2345", "12.5", "1000",  "3.3333", "0.0001"};
    const char* brutos[] = {"0.01",  "0.03",  "0.99",    "9.99",     "10.00",
                            "12.33", "81.31", "1234.56", "199999.99"};
    const char* ajustes[] = {"0", "-0.01", "1.00"};
    int semPrecoExato = 0;
    for (const char* q : quantidades)
        for (const char* b : brutos)
            for (const char* a : ajustes) {
                const DecimalExato qtd = d(q), bruto = d(b), liquido = bruto + d(a);
                const QByteArray caso = QByteArray(q) + " x " + b + " ajuste " + a;
                const ValoresItemCFe v = ValoresDoItemCFe(qtd, bruto, liquido);
                // The net is always exact: vProd − vDesc + vOutro.
                QVERIFY2(v.vProd - v.vDesc + v.vOutro == liquido, caso.constData());
                QVERIFY2(v.vDesc.zero() || v.vOutro.zero(), caso.constData());
                QVERIFY2(v.vDesc.sinal() >= 0 && v.vOutro.sinal() >= 0 && v.vUnCom.sinal() > 0,
                         caso.constData());
                // ABNT to 3 decimals leaves vUnCom unchanged, so it has at most 3 decimals.
                QVERIFY2(ArredondaABNT(v.vUnCom, 3) == v.vUnCom, caso.constData());
                QVERIFY2(todosIguais(arredondamentosDosSAT(qtd * v.vUnCom), v.vProd),
                         caso.constData());
                const bool exato = existePrecoExato(qtd, bruto);
                // vProd may differ from the gross only when even the wider search finds no price.
                QVERIFY2(!exato || v.vProd == bruto, caso.constData());
                semPrecoExato += exato ? 0 : 1;
            }
    // The grid holds cases of both kinds.
    QVERIFY(semPrecoExato > 0);
}

// Each row lists exact item values and the cents CentavosDosItens should give. 0.005 + 0.005 =
// 0.010 gives 0.01 and 0.00. 0.006 + 0.006 = 0.012 rounds to 0.01, which lands on the second item.
// 199999.995 rounds to 200000.00, and an empty list gives an empty list.
void TesteRegrasCFe::centavosDosItens_data() {
    QTest::addColumn<QStringList>("exatos");
    QTest::addColumn<QStringList>("centavos");
    QTest::newRow("ja em centavos") << QStringList{"10.00", "5.00"} << QStringList{"10.00", "5.00"};
    QTest::newRow("dois meios centavos")
        << QStringList{"0.005", "0.005"} << QStringList{"0.01", "0.00"};
    QTest::newRow("um terco cada")
        << QStringList{"1.333", "1.333", "1.334"} << QStringList{"1.33", "1.33", "1.34"};
    QTest::newRow("sobra para baixo")
        << QStringList{"0.006", "0.006"} << QStringList{"0.00", "0.01"};
    QTest::newRow("perto do limite") << QStringList{"199999.995"} << QStringList{"200000.00"};
    QTest::newRow("quatro casas") << QStringList{"12.3253", "0.0049", "7.5"}
                                  << QStringList{"12.33", "0.00", "7.50"};
    QTest::newRow("nenhum") << QStringList{} << QStringList{};
}

// Every item within a cent of its value, and the sum the order's total rounded once.
void TesteRegrasCFe::centavosDosItens() {
    QFETCH(QStringList, exatos);
    QList<DecimalExato> valores;
    DecimalExato soma;
    for (const QString& e : exatos) {
        valores.append(d(qPrintable(e)));
        soma += valores.last();
    }
    const QList<DecimalExato> r = CentavosDosItens(valores);
    QStringList textos;
    DecimalExato somaCentavos;
    for (const DecimalExato& c : r) {
        textos << c.paraTexto(2);
        somaCentavos += c;
    }
    QTEST(textos, "centavos");
    // Compares with the total rounded once, not with each value rounded alone: for 0.006 and
    // 0.006, rounding each would give 0.02.
    QCOMPARE(somaCentavos, ArredondaABNT(soma, 2));
}

// prod is the tail of the prod group: qCom 1.0000, vUnCom, indRegra A, then vDesc or vOutro when
// one is present.
void TesteRegrasCFe::xmlDosValores_data() {
    QTest::addColumn<QString>("vUnCom");
    QTest::addColumn<QString>("desconto");
    QTest::addColumn<QString>("outros");
    QTest::addColumn<QString>("prod");
    const QString inicio = QStringLiteral("<qCom>1.0000</qCom><vUnCom>");
    // "10" is written 10.00 and "5.5" becomes 5.50, while 3.333 keeps its third decimal.
    QTest::newRow("duas casas") << "10"
                                << "0"
                                << "0" << inicio + "10.00</vUnCom><indRegra>A</indRegra></prod>";
    QTest::newRow("tres casas") << "3.333"
                                << "0"
                                << "0" << inicio + "3.333</vUnCom><indRegra>A</indRegra></prod>";
    QTest::newRow("desconto")
        << "10.00"
        << "0.01"
        << "0" << inicio + "10.00</vUnCom><indRegra>A</indRegra><vDesc>0.01</vDesc></prod>";
    QTest::newRow("acrescimo")
        << "5.5"
        << "0"
        << "1" << inicio + "5.50</vUnCom><indRegra>A</indRegra><vOutro>1.00</vOutro></prod>";
}

// vUnCom with 2 decimals when they hold it, else 3; vDesc and vOutro only when not zero.
void TesteRegrasCFe::xmlDosValores() {
    QFETCH(QString, vUnCom);
    QFETCH(QString, desconto);
    QFETCH(QString, outros);
    DocumentoVendaCFe doc;
    TDadosProduto p;
    p.QuantidadeComercializada = DecimalExato::inteiro(1);
    p.ValorUnidadeComercializada = d(qPrintable(vUnCom));
    p.ValorDesconto = d(qPrintable(desconto));
    p.ValorOutros = d(qPrintable(outros));
    doc.itens.append(p);
    doc.cst = {QStringLiteral("49"), QStringLiteral("49")};
    const QString xml = QString::fromUtf8(EscreveVendaCFe(doc));
    QFETCH(QString, prod);
    QVERIFY2(xml.contains(prod), qPrintable(xml));
}

// CSTDoProduto takes a three-digit code and returns its last two digits, so "260" gives 60.
// Two-digit codes and surrounding blanks are accepted. Codes not listed, one digit, empty or
// letters all give 00.
void TesteRegrasCFe::cstNormal_data() {
    QTest::addColumn<QString>("cst");
    QTest::addColumn<QString>("documento");
    for (const char* c : {"00", "10", "20", "30", "40", "41", "45", "50", "51", "60", "70", "90"})
        QTest::addRow("0%s", c) << QStringLiteral("0") + QLatin1String(c) << QString::fromLatin1(c);
    QTest::newRow("origem 2") << "260"
                              << "60";
    QTest::newRow("dois digitos") << "41"
                                  << "41";
    QTest::newRow("brancos") << " 041 "
                             << "41";
    QTest::newRow("desconhecido") << "099"
                                  << "00";
    QTest::newRow("um digito") << "6"
                               << "00";
    QTest::newRow("vazio") << ""
                           << "00";
    QTest::newRow("letras") << "abc"
                            << "00";
}

void TesteRegrasCFe::cstNormal() {
    QFETCH(QString, cst);
    QTEST(CSTDoProduto(cst), "documento");
}

// Codes in the list come back as they are once trimmed. 101, unknown codes and a normal-regime CST
// such as 060 give 102.
void TesteRegrasCFe::csosn_data() {
    QTest::addColumn<QString>("cst");
    QTest::addColumn<QString>("documento");
    for (const char* c : {"102", "103", "201", "202", "203", "300", "400", "500", "900"})
        QTest::addRow("%s", c) << QString::fromLatin1(c) << QString::fromLatin1(c);
    QTest::newRow("101") << "101"
                         << "102";
    QTest::newRow("desconhecido") << "999"
                                  << "102";
    QTest::newRow("brancos") << " 500 "
                             << "500";
    QTest::newRow("cst normal") << "060"
                                << "102";
}

void TesteRegrasCFe::csosn() {
    QFETCH(QString, cst);
    QTEST(CSOSNDoProduto(cst), "documento");
}

// normal picks the regime, so the code goes as CST under Normal and as CSOSN under Simples
// Nacional. 00, 20 and 90 write ICMS00 with the 18.00 rate, and 40, 41, 50 and 60 write ICMS40
// without it. Simples 102, 300, 400 and 500 write ICMSSN102, with 101 and empty falling back to
// 102. 900 writes ICMSSN900 with the rate.
void TesteRegrasCFe::grupoICMS_data() {
    QTest::addColumn<bool>("normal");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("grupo");
    const QString comTaxa =
        QStringLiteral("<ICMS00><Orig>0</Orig><CST>%1</CST><pICMS>18.00</pICMS></ICMS00>");
    const QString semTaxa = QStringLiteral("<ICMS40><Orig>0</Orig><CST>%1</CST></ICMS40>");
    for (const char* c : {"00", "20", "90"})
        QTest::addRow("normal %s", c)
            << true << QString::fromLatin1(c) << comTaxa.arg(QLatin1String(c));
    for (const char* c : {"40", "41", "50", "60"})
        QTest::addRow("normal %s", c)
            << true << QString::fromLatin1(c) << semTaxa.arg(QLatin1String(c));
    // Codes the layout has no group for are refused before the XML; the writer gives them none.
    for (const char* c : {"10", "30", "45", "51", "70"})
        QTest::addRow("normal %s sem grupo", c) << true << QString::fromLatin1(c) << QString();
    for (const char* c : {"103", "201", "202", "203"})
        QTest::addRow("simples %s sem grupo", c) << false << QString::fromLatin1(c) << QString();
    const QString sn102 = QStringLiteral("<ICMSSN102><Orig>0</Orig><CSOSN>%1</CSOSN></ICMSSN102>");
    for (const char* c : {"102", "300", "400", "500"})
        QTest::addRow("simples %s", c)
            << false << QString::fromLatin1(c) << sn102.arg(QLatin1String(c));
    QTest::newRow("simples 101") << false << "101" << sn102.arg(QLatin1String("102"));
    QTest::newRow("simples vazio") << false << "" << sn102.arg(QLatin1String("102"));
    QTest::newRow("simples 900")
        << false << "900"
        << "<ICMSSN900><Orig>0</Orig><CSOSN>900</CSOSN><pICMS>18.00</pICMS></ICMSSN900>";
}

void TesteRegrasCFe::grupoICMS() {
    QFETCH(bool, normal);
    QFETCH(QString, codigo);
    QFETCH(QString, grupo);
    // PIS/COFINS is 01 under Normal and 49 under Simples, so only the ICMS group varies.
    const QString xml =
        normal ? xmlDeUmItem(RegimeTributario::Normal, codigo, QString(), QStringLiteral("01"))
               : xmlDeUmItem(RegimeTributario::SimplesNacional, QString(), codigo,
                             QStringLiteral("49"));
    // An empty expected group means no ICMS element may appear at all.
    if (grupo.isEmpty())
        QVERIFY2(!xml.contains(QStringLiteral("<ICMS>")), qPrintable(xml));
    else
        QVERIFY2(xml.contains(QStringLiteral("<ICMS>") + grupo + QStringLiteral("</ICMS>")),
                 qPrintable(xml));
}

// 01, 02, 05, and a bare 1 padded to 01, write the Aliq groups, and 03 writes Qtde. 04 and 06 to
// 09 write NT, 49 writes SN, and 50 and 99 write Outr. Bases and rates are written as zero.
void TesteRegrasCFe::grupoPISCOFINS_data() {
    QTest::addColumn<QString>("cst");
    QTest::addColumn<QString>("pis");
    QTest::addColumn<QString>("cofins");
    const QString aliq =
        QStringLiteral("<%1Aliq><CST>%2</CST><vBC>0.00</vBC><p%1>0.0000</p%1></%1Aliq>");
    for (const char* c : {"01", "02", "05"})
        QTest::addRow("%s", c) << QString::fromLatin1(c)
                               << aliq.arg(QStringLiteral("PIS"), QLatin1String(c))
                               << aliq.arg(QStringLiteral("COFINS"), QLatin1String(c));
    QTest::newRow("um digito") << "1" << aliq.arg(QStringLiteral("PIS"), QStringLiteral("01"))
                               << aliq.arg(QStringLiteral("COFINS"), QStringLiteral("01"));
    const QString qtde = QStringLiteral(
        "<%1Qtde><CST>03</CST><qBCProd>0.0000</qBCProd><vAliqProd>0.0000</vAliqProd></%1Qtde>");
    QTest::newRow("03") << "03" << qtde.arg(QStringLiteral("PIS"))
                        << qtde.arg(QStringLiteral("COFINS"));
    const QString nt = QStringLiteral("<%1NT><CST>%2</CST></%1NT>");
    for (const char* c : {"04", "06", "07", "08", "09"})
        QTest::addRow("%s", c) << QString::fromLatin1(c)
                               << nt.arg(QStringLiteral("PIS"), QLatin1String(c))
                               << nt.arg(QStringLiteral("COFINS"), QLatin1String(c));
    QTest::newRow("49") << "49"
                        << "<PISSN><CST>49</CST></PISSN>"
                        << "<COFINSSN><CST>49</CST></COFINSSN>";
    const QString outr =
        QStringLiteral("<%1Outr><CST>%2</CST><vBC>0.00</vBC><p%1>0.0000</p%1></%1Outr>");
    for (const char* c : {"99", "50"})
        QTest::addRow("%s", c) << QString::fromLatin1(c)
                               << outr.arg(QStringLiteral("PIS"), QLatin1String(c))
                               << outr.arg(QStringLiteral("COFINS"), QLatin1String(c));
}

void TesteRegrasCFe::grupoPISCOFINS() {
    QFETCH(QString, cst);
    QFETCH(QString, pis);
    QFETCH(QString, cofins);
    // ICMS is fixed at CST 00 under Normal, so only the PIS/COFINS code changes.
    const QString xml = xmlDeUmItem(RegimeTributario::Normal, QStringLiteral("00"), QString(), cst);
    QVERIFY2(xml.contains(QStringLiteral("<PIS>") + pis + QStringLiteral("</PIS>")),
             qPrintable(xml));
    QVERIFY2(xml.contains(QStringLiteral("<COFINS>") + cofins + QStringLiteral("</COFINS>")),
             qPrintable(xml));
}

// Valid GTIN-8, 12, 13 and 14 numbers with their check digits are accepted. The same numbers with
// the last digit changed are refused, as are a length of 10, a letter, and an empty string.
void TesteRegrasCFe::gtin_data() {
    QTest::addColumn<QString>("gtin");
    QTest::addColumn<bool>("valido");
    QTest::newRow("ean13") << "7891234567895" << true;
    QTest::newRow("ean13 digito errado") << "7891234567896" << false;
    QTest::newRow("ean8") << "96385074" << true;
    QTest::newRow("ean8 errado") << "96385075" << false;
    QTest::newRow("upc12") << "036000291452" << true;
    QTest::newRow("upc12 errado") << "036000291453" << false;
    QTest::newRow("gtin14") << "17891234567892" << true;
    QTest::newRow("tamanho 10") << "7891234567" << false;
    QTest::newRow("letras") << "78912345678A5" << false;
    QTest::newRow("vazio") << "" << false;
}

void TesteRegrasCFe::gtin() {
    QFETCH(QString, gtin);
    QTEST(ValidaGTIN(gtin), "valido");
}

// Each document is checked both as a CPF and as a CNPJ, then formatted. A wrong check digit or an
// all-zero number fails the check but is still formatted, and a short number comes back unchanged.
void TesteRegrasCFe::documentos_data() {
    QTest::addColumn<QString>("documento");
    QTest::addColumn<bool>("cpf");
    QTest::addColumn<bool>("cnpj");
    QTest::addColumn<QString>("formatado");
    QTest::newRow("cpf") << "52998224725" << true << false << "529.982.247-25";
    QTest::newRow("cpf formatado") << "111.222.333-96" << true << false << "111.222.333-96";
    QTest::newRow("cpf digito errado") << "52998224724" << false << false << "529.982.247-24";
    QTest::newRow("cpf zeros") << "00000000000" << false << false << "000.000.000-00";
    QTest::newRow("cnpj") << "11222333000181" << false << true << "11.222.333/0001-81";
    QTest::newRow("cnpj digito errado")
        << "11222333000182" << false << false << "11.222.333/0001-82";
    QTest::newRow("cnpj zeros") << "00000000000000" << false << false << "00.000.000/0000-00";
    QTest::newRow("curto") << "1234" << false << false << "1234";
}

void TesteRegrasCFe::documentos() {
    QFETCH(QString, documento);
    QTEST(ValidaCPF(documento), "cpf");
    QTEST(ValidaCNPJ(documento), "cnpj");
    // More than 12 characters goes to FormataCNPJ. A masked CPF is 14 characters, and the "cpf
    // formatado" row expects it back unchanged.
    const QString digitos = documento.size() > 12 ? FormataCNPJ(documento) : FormataCPF(documento);
    QTEST(digitos, "formatado");
}

// Fields split on ";" as in CSV. Quotes keep a ";" inside a field, a doubled quote becomes one
// quote, and quotes around a number are removed. A trailing ";" adds an empty field, and an empty
// line is one empty field.
void TesteRegrasCFe::separaCamposIBPT_data() {
    QTest::addColumn<QString>("linha");
    QTest::addColumn<QStringList>("campos");
    QTest::newRow("simples") << "48202000;;0;Cadernos;4.20"
                             << QStringList{"48202000", "", "0", "Cadernos", "4.20"};
    QTest::newRow("ponto e virgula entre aspas")
        << "48202000;;0;\"Cadernos; agendas\";4.20"
        << QStringList{"48202000", "", "0", "Cadernos; agendas", "4.20"};
    QTest::newRow("aspas dobradas")
        << "1;\"O \"\"bom\"\"; livro\";2" << QStringList{"1", "O \"bom\"; livro", "2"};
    QTest::newRow("taxa entre aspas") << "1;\"4.20\"" << QStringList{"1", "4.20"};
    QTest::newRow("fim com separador") << "1;2;" << QStringList{"1", "2", ""};
    QTest::newRow("vazia") << "" << QStringList{""};
}

void TesteRegrasCFe::separaCamposIBPT() {
    QFETCH(QString, linha);
    QTEST(SeparaCamposIBPT(linha), "campos");
}

// Rates looked up in the table built in aliquotasIBPT. Federal comes from the national federal
// column, so 34022000 gives 13.45 rather than 24.50, and a zero federal rate gives −1.00. For
// 19059090, federal 4.20 comes from the later ex 01 row and estadual 7.00 from the first. A code
// that is absent, or matches only the header, gives 0.00.
void TesteRegrasCFe::aliquotasIBPT_data() {
    QTest::addColumn<QString>("ncm");
    QTest::addColumn<QString>("federal");
    QTest::addColumn<QString>("estadual");
    QTest::addColumn<QString>("municipal");
    QTest::newRow("descricao com separador") << "34022000"
                                             << "13.45"
                                             << "18.00"
                                             << "0.00";
    QTest::newRow("zerada") << "21069090"
                            << "-1.00"
                            << "0.00"
                            << "0.00";
    QTest::newRow("linha posterior positiva") << "19059090"
                                              << "4.20"
                                              << "7.00"
                                              << "0.00";
    QTest::newRow("municipal") << "84713012"
                               << "10.00"
                               << "18.00"
                               << "2.00";
    QTest::newRow("meio exato cai") << "11112222"
                                    << "4.23"
                                    << "0.00"
                                    << "0.00";
    // Unreadable text is a rate of 0, so the federal rate counts as zeroed.
    QTest::newRow("virgula ilegivel") << "33334444"
                                      << "-1.00"
                                      << "0.00"
                                      << "0.00";
    QTest::newRow("ausente") << "99998888"
                             << "0.00"
                             << "0.00"
                             << "0.00";
    QTest::newRow("cabecalho nao casa") << "codigo;e"
                                        << "0.00"
                                        << "0.00"
                                        << "0.00";
}

void TesteRegrasCFe::aliquotasIBPT() {
    // The first line is the header. The last two rows, without the validity column, are still
    // read.
    const TabelaIBPT t = TabelaIBPT::deLinhas({
        QStringLiteral("codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;"
                       "municipal;vigenciainicio"),
        QStringLiteral(
            "34022000;;0;\"Preparações; \"\"tensoativas\"\"\";13.45;24.50;18.00;0.00;20/05/2024"),
        QStringLiteral("21069090;;0;Zerada;0.00;0.00;0.00;0.00;20/05/2024"),
        QStringLiteral("19059090;;0;Padaria;0.00;0.00;7.00;0.00;20/05/2024"),
        QStringLiteral("19059090;01;0;Paes;4.20;6.00;12.00;0.00;20/05/2024"),
        QStringLiteral("84713012;;0;Portateis;10.00;15.00;18.00;2.00;20/05/2024"),
        QStringLiteral("11112222;;0;Meio;4.235;0;0;0"),
        QStringLiteral("33334444;;0;Virgula;4,20;0;0;0"),
    });
    QFETCH(QString, ncm);
    QTEST(t.aliquota(ncm, TabelaIBPT::Federal).paraTexto(2), "federal");
    QTEST(t.aliquota(ncm, TabelaIBPT::Estadual).paraTexto(2), "estadual");
    QTEST(t.aliquota(ncm, TabelaIBPT::Municipal).paraTexto(2), "municipal");
    QVERIFY(!t.vazia());
    QVERIFY(TabelaIBPT::deLinhas({}).vazia());
}

// Each amount is rounded to cents once (1.665 → 1.66, 0.425 → 0.42) and printed with a decimal
// comma and dot thousands. Each percent uses the unrounded amount: 1.665 / 37.50 = 4.44%, and
// 12345.6 / 100000 = 12.3456% → 12,35%. Municipal 0.0049 rounds to zero and is left out of the
// text. lei12741 sums the rounded parts: 0.42 + 0.42 = 0.84, not 0.8549 rounded to 0.85.
void TesteRegrasCFe::tributosAproximados_data() {
    QTest::addColumn<QString>("federal");
    QTest::addColumn<QString>("estadual");
    QTest::addColumn<QString>("municipal");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("lei12741");
    QTest::newRow("sem municipal")
        << "1.665"
        << "3.45"
        << "0"
        << "37.50"
        << "Valor aprox. tributos: Federal R$ 1,66 (4,44%), Estadual R$ 3,45 (9,20%). Fonte: IBPT"
        << "5.11";
    QTest::newRow("com municipal")
        << "1.42"
        << "2.50"
        << "0.20"
        << "40.00"
        << "Valor aprox. tributos: Federal R$ 1,42 (3,55%), Estadual R$ 2,50 (6,25%), "
           "Municipal R$ 0,20 (0,50%). Fonte: IBPT"
        << "4.12";
    QTest::newRow("total zero")
        << "0"
        << "0"
        << "0"
        << "0"
        << "Valor aprox. tributos: Federal R$ 0,00 (0,00%), Estadual R$ 0,00 (0,00%). Fonte: IBPT"
        << "0.00";
    QTest::newRow("milhares") << "1234.565"
                              << "12345.6"
                              << "0"
                              << "100000"
                              << "Valor aprox. tributos: Federal R$ 1.234,56 (1,23%), Estadual R$ "
                                 "12.345,60 (12,35%). Fonte: IBPT"
                              << "13580.16";
    // Each part is rounded once, so the field is the sum of the parts the text shows.
    QTest::newRow("meios centavos")
        << "0.425"
        << "0.425"
        << "0.0049"
        << "10.00"
        << "Valor aprox. tributos: Federal R$ 0,42 (4,25%), Estadual R$ 0,42 (4,25%). Fonte: IBPT"
        << "0.84";
}

// Each percent is the amount over the total; a zero total gives 0 instead of a division by zero.
// vCFeLei12741 and the text round the amounts alike.
void TesteRegrasCFe::tributosAproximados() {
    QFETCH(QString, federal);
    QFETCH(QString, estadual);
    QFETCH(QString, municipal);
    QFETCH(QString, total);
    TotaisProdutos t;
    t.TributosFederais = DecimalExato::deTexto(federal).value();
    t.TributosEstaduais = DecimalExato::deTexto(estadual).value();
    t.TributosMunicipais = DecimalExato::deTexto(municipal).value();
    QTEST(TextoTributosAproximados(t, DecimalExato::deTexto(total).value()), "texto");
    QTEST(TributosAproximadosCFe(t).paraTexto(2), "lei12741");
}

// VerificaCEP takes the CEP as a number, plus the state. It returns Valido when the CEP is in that
// state's range, and OutroEstado when the CEP belongs elsewhere or the state is unknown. Below one
// million it returns Invalido. 69300000 is RR rather than AM, and 73000000 is DF while 72800000 is
// GO.
void TesteRegrasCFe::cep_data() {
    QTest::addColumn<QString>("cep");
    QTest::addColumn<QString>("uf");
    QTest::addColumn<int>("situacao");
    const int valido = int(SituacaoCEP::Valido), invalido = int(SituacaoCEP::Invalido),
              outro = int(SituacaoCEP::OutroEstado);
    QTest::newRow("sp") << "01310100"
                        << "SP" << valido;
    QTest::newRow("sp 045") << "04500000"
                            << "SP" << valido;
    QTest::newRow("rj em sp") << "20000000"
                              << "SP" << outro;
    QTest::newRow("ate um milhao") << "00999999"
                                   << "SP" << invalido;
    QTest::newRow("sete digitos") << "0131010"
                                  << "SP" << invalido;
    QTest::newRow("rr") << "69300000"
                        << "RR" << valido;
    QTest::newRow("am 694") << "69400000"
                            << "AM" << valido;
    QTest::newRow("am 693 e rr") << "69300000"
                                 << "AM" << outro;
    QTest::newRow("df 730") << "73000000"
                            << "DF" << valido;
    QTest::newRow("go 728") << "72800000"
                            << "GO" << valido;
    QTest::newRow("rs") << "99999999"
                        << "RS" << valido;
    QTest::newRow("estado desconhecido") << "01310100"
                                         << "XX" << outro;
}

void TesteRegrasCFe::cep() {
    QFETCH(QString, cep);
    QFETCH(QString, uf);
    // toLongLong drops leading zeros, so "0131010" is 131010, below one million.
    QTEST(int(VerificaCEP(cep.toLongLong(), uf)), "situacao");
}

// erroCEP holds the single CEP error for a missing or short CEP. linhas lists the other problems
// in a fixed order: logradouro, number, bairro, state, city. The complement is never required. A
// CEP from another state, or outside every range, gives one line.
void TesteRegrasCFe::enderecoCliente_data() {
    QTest::addColumn<QStringList>(
        "campos");  // logradouro, numero, complemento, bairro, cidade, cep, uf
    QTest::addColumn<QString>("erroCEP");
    QTest::addColumn<QStringList>("linhas");
    const QStringList ok{"Rua A", "10", "", "Centro", "São Paulo", "01310-100", "SP"};
    QTest::newRow("aceito") << ok << "" << QStringList{};
    QStringList c = ok;
    c[5] = QString();
    QTest::newRow("sem cep") << c << "Informe o CEP" << QStringList{};
    c[5] = QStringLiteral("1310-100");
    QTest::newRow("cep curto") << c << "CEP inválido!" << QStringList{};
    c = ok;
    c[6] = QStringLiteral("S");
    QTest::newRow("estado S") << c << "" << QStringList{"- Estado inválido"};
    QTest::newRow("tudo vazio") << QStringList{"", "", "", "", "", "01310100", ""} << ""
                                << QStringList{"- Logradouro não preenchido",
                                               "- Número não preenchido", "- Bairro não preenchido",
                                               "- Estado não preenchido",
                                               "- Cidade não preenchida"};
    c = ok;
    c[5] = QStringLiteral("20000-000");
    QTest::newRow("cep de outro estado")
        << c << "" << QStringList{"O CEP informado não pertence ao estado \"SP\"."};
    c[5] = QStringLiteral("00000-001");
    QTest::newRow("cep invalido") << c << "" << QStringList{"O CEP informado não é válido."};
}

void TesteRegrasCFe::enderecoCliente() {
    QFETCH(QStringList, campos);
    const EnderecoDigitado e{campos[0], campos[1], campos[2], campos[3],
                             campos[4], campos[5], campos[6]};
    const ConferenciaEndereco r = ConfereEnderecoCliente(e);
    QTEST(r.erroCEP, "erroCEP");
    QTEST(r.linhas, "linhas");
    // aceito() holds exactly when both lists are empty.
    QCOMPARE(r.aceito(), r.erroCEP.isEmpty() && r.linhas.isEmpty());
    if (r.aceito()) {
        TDadosDestinatario d;
        // Only an accepted address is applied: the CEP without its mask, with the state and city
        // copied.
        AplicaEnderecoCliente(e, d);
        QCOMPARE(d.CEPString, QStringLiteral("01310100"));
        QCOMPARE(d.UF, QStringLiteral("SP"));
        QCOMPARE(d.Municipio, QStringLiteral("São Paulo"));
    }
}

// A dot or a comma is read. Empty, zero, letters, or three decimals fall back to 7, while 0.06 is
// kept as 6.
void TesteRegrasCFe::versaoLayout_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("versao");
    QTest::newRow("0.07") << "0.07" << 7;
    QTest::newRow("0.08") << "0.08" << 8;
    QTest::newRow("0,09") << "0,09" << 9;
    QTest::newRow("0.06") << "0.06" << 6;
    QTest::newRow("vazio") << "" << 7;
    QTest::newRow("zero") << "0" << 7;
    QTest::newRow("texto") << "x" << 7;
    QTest::newRow("tres casas") << "0.075" << 7;
}

void TesteRegrasCFe::versaoLayout() {
    QFETCH(QString, texto);
    QTEST(VersaoLayout(texto), "versao");
}

// CEST goes as a tag from layout 0.08 on; as the fiscal note of the item always.
void TesteRegrasCFe::layoutECEST() {
    // The same document is written under three versions, changing only versaoDadosEnt between
    // runs.
    DocumentoVendaCFe doc;
    TDadosProduto p;
    p.NCM = QStringLiteral("04069090");
    p.CEST = QStringLiteral("2803800");
    doc.itens.append(p);
    doc.cst = {QStringLiteral("49"), QStringLiteral("49")};
    const QString obs = QStringLiteral(
        "<obsFiscoDet xCampoDet=\"Cod. CEST\"><xTextoDet>2803800</xTextoDet></obsFiscoDet>");
    for (const char* versao : {"0.07", "0.08", "0.09"}) {
        doc.identificacao.versaoDadosEnt = QString::fromLatin1(versao);
        const QString xml = QString::fromUtf8(EscreveVendaCFe(doc));
        QVERIFY(xml.contains(QStringLiteral("versaoDadosEnt=\"") + QLatin1String(versao) +
                             QLatin1Char('"')));
        // The CEST tag after NCM is expected under 0.08 and 0.09, and never under 0.07.
        QCOMPARE(xml.contains(QStringLiteral("<NCM>04069090</NCM><CEST>2803800</CEST>")),
                 QLatin1String(versao) != "0.07");
        QVERIFY(xml.contains(obs));
    }
}

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TesteRegrasCFe)
#include "tst_constroicfe_regras.moc"
