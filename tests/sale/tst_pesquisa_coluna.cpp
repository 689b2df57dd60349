// The stored folded description the product search reads: kept by the store's triggers
// whoever writes, made for older stores at start-up, and not needed for a right answer.
#include "sale/PesquisaProdutos.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

const QStringList kNomes = {QStringLiteral("Pão Francês"), QStringLiteral("açúcar ÇÑ ü"),
                            QStringLiteral("Tinta a\\b 50%"), QStringLiteral("ÁÉÍÓÚ àèìòù")};

qint64 insere(BancoDados& b, const QString& produto) {
    return b.insereComIdentidade(
        QStringLiteral("insert into tabest1(codigo, produto) values('1', :p)"),
        {{QStringLiteral("p"), produto}});
}

QString guardado(BancoDados& b, qint64 controle) {
    QSqlQuery q = b.executa(QStringLiteral("select DescricaoBusca from tabest1 where controle=:c"),
                            {{QStringLiteral("c"), controle}});
    return q.next() ? q.value(0).toString() : QStringLiteral("<sem linha>");
}

// A store made before the search column: no triggers, no column, no index.
void tiraColunaBusca(BancoDados& b) {
    const QStringList sql =
        b.motor() == Motor::PostgreSql
            ? QStringList{QStringLiteral("drop trigger tg_tabest1_busca on tabest1"),
                          QStringLiteral("alter table tabest1 drop column DescricaoBusca")}
            : QStringList{QStringLiteral("drop trigger tg_tabest1_busca_inc"),
                          QStringLiteral("drop trigger tg_tabest1_busca_alt"),
                          QStringLiteral("drop index ix_tabest1_descricaobusca"),
                          QStringLiteral("alter table tabest1 drop column DescricaoBusca")};
    for (const QString& s : sql) b.executa(s);
}

QString achados(BancoDados& b, const QString& texto) {
    QStringList n;
    for (const auto& p : PesquisaProdutos(b).Pagina({texto, true, {}}, 0)) n << p.produto;
    return n.join(QLatin1Char('|'));
}

}  // namespace

class TestePesquisaColuna : public QObject {
    Q_OBJECT
private slots:
    void gatilhos_data() { adicionaMotores(); }
    void gatilhos();
    void lojaAntiga_data() { adicionaMotores(); }
    void lojaAntiga();
};

// The schema's triggers store what the program folds a typed text to, on insert and on a change
// of the description, whoever writes.
void TestePesquisaColuna::gatilhos() {
    QFETCH(Motor, motor);
    LogTeste log;
    auto b = novaLoja(motor, log.pasta());
    for (const QString& nome : kNomes) {
        const qint64 c = insere(*b, nome);
        QCOMPARE(guardado(*b, c), b->dialeto().dobraTexto(nome));
    }
    QCOMPARE(b->dialeto().dobraTexto(QStringLiteral("açúcar ÇÑ ü")), QStringLiteral("ACUCAR CN U"));
    const qint64 c = insere(*b, QStringLiteral("Feijão"));
    b->executa(QStringLiteral("update tabest1 set produto='Maçã' where controle=:c"),
               {{QStringLiteral("c"), c}});
    QCOMPARE(guardado(*b, c), QStringLiteral("MACA"));
    b->executa(QStringLiteral("update tabest1 set quantidade=3 where controle=:c"),
               {{QStringLiteral("c"), c}});
    QCOMPARE(guardado(*b, c), QStringLiteral("MACA"));
    QCOMPARE(achados(*b, QStringLiteral("maca")), QStringLiteral("Maçã"));
}

// An older store answers the same without the column, and gets it, filled, at start-up; the
// second run changes nothing.
void TestePesquisaColuna::lojaAntiga() {
    QFETCH(Motor, motor);
    LogTeste log;
    auto b = novaLoja(motor, log.pasta());
    tiraColunaBusca(*b);
    for (const QString& nome : kNomes) insere(*b, nome);
    QCOMPARE(achados(*b, QStringLiteral("frances")), QStringLiteral("Pão Francês"));
    GaranteIndicesPesquisa(*b);
    GaranteIndicesPesquisa(*b);
    QVERIFY(b->colunaExiste(QStringLiteral("tabest1"), QStringLiteral("DescricaoBusca")));
    QSqlQuery vazias =
        b->executa(QStringLiteral("select count(*) from tabest1 where DescricaoBusca is null"));
    QVERIFY(vazias.next());
    QCOMPARE(vazias.value(0).toInt(), 0);
    QCOMPARE(achados(*b, QStringLiteral("frances")), QStringLiteral("Pão Francês"));
    QCOMPARE(achados(*b, QStringLiteral("a\\b 50%")), QStringLiteral("Tinta a\\b 50%"));
    const qint64 c = insere(*b, QStringLiteral("Café Torrado"));
    QCOMPARE(guardado(*b, c), QStringLiteral("CAFE TORRADO"));
    for (const QString& m : log.mensagens())
        QVERIFY2(!m.startsWith(QStringLiteral("Não foi")), qPrintable(m));
}

QTEST_GUILESS_MAIN(TestePesquisaColuna)
#include "tst_pesquisa_coluna.moc"
