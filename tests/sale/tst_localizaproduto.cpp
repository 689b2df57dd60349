// Resolving the product column on the demo store: codes, descriptions, scale labels.
#include "sale/LocalizaProduto.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include <QSqlQuery>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

QString codigoDe(BancoDados& b, int controle) {
    QSqlQuery q = b.executa(QStringLiteral("select codigo from tabest1 where controle=:c"),
                            {{QStringLiteral(":c"), controle}});
    // Yields an empty string when no product has that controle.
    return q.next() ? q.value(0).toString() : QString();
}

// The description in upper case and without accents ("ACUCAR ...").
QString descricaoSemAcentoDe(BancoDados& b, int controle) {
    QSqlQuery q = b.executa(QStringLiteral("select produto from tabest1 where controle=:c"),
                            {{QStringLiteral(":c"), controle}});
    QString r;
    // NFD splits each accented letter into its base letter plus non-spacing marks, so dropping the
    // marks and upper-casing turns "ç" into "C" and "á" into "A".
    if (q.next())
        for (QChar c : q.value(0).toString().normalized(QString::NormalizationForm_D))
            if (c.category() != QChar::Mark_NonSpacing) r += c.toUpper();
    return r;
}

// Only LeEtiBal is set; every other sale setting keeps its default.
ConfigVenda etiquetas(int leEtiBal) {
    ConfigVenda c;
    c.LeEtiBal = leEtiBal;
    return c;
}

}  // namespace

class TesteLocalizaProduto : public QObject {
    Q_OBJECT
private slots:
    void resolve_data();
    void resolve();
    void campoDaEtiqueta_data();
    void campoDaEtiqueta();
    void melhorValidade_data() { adicionaMotores(); }
    void melhorValidade();
    void trechoSemCuringas_data() { adicionaMotores(); }
    void trechoSemCuringas();
};

void TesteLocalizaProduto::resolve_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QString>("texto");  // %n: the code of product n; #n: its description
    QTest::addColumn<int>("leEtiBal");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("controle");
    QTest::addColumn<QString>("quantidade");  // empty: none from the label
    for (Motor m : motoresDeTeste()) {
        const QByteArray n = nomeMotor(m);
        const int nada = ResolucaoProduto::Nenhum, prod = ResolucaoProduto::Produto,
                  erro = ResolucaoProduto::ErroEtiqueta;
        // This row and the others that start with % or # get their text swapped for store data in
        // resolve(), because the rows are built before any store exists.
        QTest::newRow(n + " codigo") << m << "%1" << 2 << prod << 1 << "";
        QTest::newRow(n + " descricao sem acento") << m << "#2" << 0 << prod << 2 << "";
        // The bare text 1001 is enough to find product 24.
        QTest::newRow(n + " codigo curto") << m << "1001" << 0 << prod << 24 << "";
        // Product 22's own code resolves to nothing.
        QTest::newRow(n + " inativo") << m << "%22" << 0 << nada << 0 << "";
        QTest::newRow(n + " etiqueta de peso")
            << m << "2000101012347" << 2 << prod << 17 << "12.34";
        QTest::newRow(n + " etiqueta de valor") << m << "2000101089807" << 1 << prod << 17 << "2";
        // The same barcode that is read as a weight label with LeEtiBal 2 finds nothing when label
        // reading is off.
        QTest::newRow(n + " etiqueta desligada") << m << "2000101012347" << 0 << nada << 0 << "";
        QTest::newRow(n + " etiqueta sem produto") << m << "2999999012347" << 2 << nada << 0 << "";
        // A letter inside the label gives a label error, yet product 17 is still reported, and
        // there is no quantity.
        QTest::newRow(n + " etiqueta ilegivel") << m << "20001010A2347" << 2 << erro << 17 << "";
        // With label reading on, product 23's code still resolves to product 23 itself, not to a
        // label reading.
        QTest::newRow(n + " codigo 2 inteiro vem antes") << m << "%23" << 2 << prod << 23 << "";
        // Carriage returns inside the text make it resolve to nothing, even though its start alone
        // finds product 24.
        QTest::newRow(n + " retornos cortados") << m << "1001\r\r999" << 0 << nada << 0 << "";
    }
}

void TesteLocalizaProduto::resolve() {
    QFETCH(Motor, motor);
    QFETCH(QString, texto);
    QFETCH(int, leEtiBal);
    QFETCH(int, tipo);
    QFETCH(int, controle);
    QFETCH(QString, quantidade);
    LogTeste log;
    std::unique_ptr<BancoDados> banco;
    QVERIFY_THROWS_NO_EXCEPTION(banco = novaLoja(motor, log.pasta(), true, true));
    // Swaps the placeholder for the code or accent-free description read from this store, so the
    // rows stay independent of what the demo data holds.
    if (texto.startsWith(QLatin1Char('%'))) texto = codigoDe(*banco, texto.mid(1).toInt());
    if (texto.startsWith(QLatin1Char('#')))
        texto = descricaoSemAcentoDe(*banco, texto.mid(1).toInt());
    LocalizaProduto localiza(*banco);
    const ResolucaoProduto r = localiza.resolve(texto, etiquetas(leEtiBal));
    QCOMPARE(int(r.tipo), tipo);
    QCOMPARE(r.produto.controle, controle);
    QCOMPARE(r.quantidade.has_value(), !quantidade.isEmpty());
    // The expected quantity is parsed into an exact decimal, so the comparison is between numbers,
    // not between their text.
    if (r.quantidade) QCOMPARE(*r.quantidade, *DecimalExato::deTexto(quantidade));
}

void TesteLocalizaProduto::campoDaEtiqueta_data() {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<int>("leEtiBal");
    QTest::addColumn<int>("decPeso");
    QTest::addColumn<QString>("valor");  // empty: unreadable
    QTest::newRow("valor") << "01234" << 1 << 2 << "12.34";
    QTest::newRow("peso duas casas") << "01234" << 2 << 2 << "12.34";
    // The same digits 01234 read as 12.34 with two weight decimals and 1.234 with three.
    QTest::newRow("peso tres casas") << "01234" << 2 << 3 << "1.234";
    QTest::newRow("letra") << "0A234" << 2 << 2 << "";
    // LeEtiBal 3 yields no value even for all-digit input.
    QTest::newRow("outro tipo") << "01234" << 3 << 2 << "";
}

void TesteLocalizaProduto::campoDaEtiqueta() {
    QFETCH(QString, campo);
    QFETCH(int, leEtiBal);
    QFETCH(int, decPeso);
    QFETCH(QString, valor);
    const auto r = LeCampoEtiqueta(campo, leEtiBal, decPeso);
    QCOMPARE(r.has_value(), !valor.isEmpty());
    if (r) QCOMPARE(*r, *DecimalExato::deTexto(valor));
}

// "%" typed into the prompt is a character, not "any text".
void TesteLocalizaProduto::trechoSemCuringas() {
    QFETCH(Motor, motor);
    LogTeste log;
    std::unique_ptr<BancoDados> banco;
    QVERIFY_THROWS_NO_EXCEPTION(banco = novaLoja(motor, log.pasta(), true, true));
    LocalizaProduto localiza(*banco);
    QVERIFY(localiza.porCodigoOuTrecho(QStringLiteral("%")).isEmpty());
    // The same holds for "_", the single-character wildcard of SQL LIKE.
    QVERIFY(localiza.porCodigoOuTrecho(QStringLiteral("_")).isEmpty());
    // A plain fragment still matches, so the empty results above do not come from an empty
    // catalogue.
    QVERIFY(!localiza.porCodigoOuTrecho(QStringLiteral("mussarela")).isEmpty());
    // The demo store opened with these arguments has at least one active product.
    QVERIFY(localiza.existemProdutosAtivos());
}

// Only lots that still hold goods and carry a date count; the earliest wins.
void TesteLocalizaProduto::melhorValidade() {
    QFETCH(Motor, motor);
    LogTeste log;
    std::unique_ptr<BancoDados> banco;
    QVERIFY_THROWS_NO_EXCEPTION(banco = novaLoja(motor, log.pasta(), true, true));
    const Dialeto& d = banco->dialeto();
    // Inserts one lot; an invalid QDate is bound as a null, and a valid one goes through the
    // engine's Dialeto so each engine gets a date value it accepts.
    auto lote = [&](int produto, double qtd, double saiu, QDate validade) {
        banco->executa(
            QStringLiteral("insert into tabest2b(lkproduto, quantidade, Saiu, Validade) "
                           "values(:p, :q, :s, :v)"),
            {{QStringLiteral(":p"), produto},
             {QStringLiteral(":q"), qtd},
             {QStringLiteral(":s"), saiu},
             {QStringLiteral(":v"), validade.isValid() ? d.valorData(validade) : QVariant()}});
    };
    // Clears every lot first, so only the six rows below take part.
    banco->executa(QStringLiteral("delete from tabest2b"));
    lote(5, 10, 10, QDate(2025, 1, 1));  // sold out
    lote(5, 10, 2, QDate(2026, 3, 10));
    lote(5, 10, 0, QDate(2026, 2, 1));
    lote(5, 10, 0, QDate());  // no date
    lote(6, 5, 0, QDate(2026, 7, 7));
    lote(6, 5, 1, QDate(2026, 7, 7));
    LocalizaProduto localiza(*banco);
    const MelhorValidade cinco = localiza.PegaMelhorValidade(5);
    // The sold-out lot and the undated one are skipped, and the earlier of the two remaining dated
    // lots wins.
    QCOMPARE(cinco.data, QDate(2026, 2, 1));
    // Product 5's counted lots carry two different dates, so the date is not unique.
    QVERIFY(!cinco.unica);
    const MelhorValidade seis = localiza.PegaMelhorValidade(6);
    QCOMPARE(seis.data, QDate(2026, 7, 7));
    // Two counted lots that share one date still count as unique.
    QVERIFY(seis.unica);
    // A product with no lots gets an invalid date.
    QVERIFY(!localiza.PegaMelhorValidade(7).data.isValid());
}

QTEST_GUILESS_MAIN(TesteLocalizaProduto)
#include "tst_localizaproduto.moc"
