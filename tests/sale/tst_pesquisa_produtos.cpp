#include "sale/PesquisaProdutos.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

void insere(BancoDados& b, const QString& codigo, const QString& produto, int inativo = 0) {
    b.executa(
        QStringLiteral("insert into tabest1(codigo, produto, precovenda, quantidade, inativo) "
                       "values(:c, :p, :v, 2.5, :i)"),
        {{QStringLiteral("c"), codigo},
         {QStringLiteral("p"), produto},
         {QStringLiteral("v"), b.dialeto().valorDinheiro(Dinheiro::deCentavos(199))},
         {QStringLiteral("i"), inativo}});
}

QString nomes(const QList<ProdutoPesquisado>& lista) {
    QStringList n;
    for (const auto& p : lista) n << p.produto;
    return n.join(QLatin1Char('|'));
}

}  // namespace

class TestePesquisaProdutos : public QObject {
    Q_OBJECT
private slots:
    void texto_data();
    void texto();
    void paginas_data() { adicionaMotores(); }
    void paginas();
};

void TestePesquisaProdutos::texto_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("todoCampo");
    QTest::addColumn<QString>("achados");
    for (Motor m : motoresDeTeste()) {
        const char* n = nomeMotor(m);
        auto linha = [&](const char* caso) -> QTestData& {
            return QTest::addRow("%s %s", n, caso) << m;
        };
        linha("acento e caixa") << "pao" << true << "PAO DE QUEIJO|Pão Francês";
        linha("acento no texto") << "FRANCÊS" << true << "Pão Francês";
        linha("só o início") << "queijo" << false << "";
        linha("início sem acento") << "pao d" << false << "PAO DE QUEIJO";
        linha("% literal") << "50%" << true << "Açúcar 50% Refinado";
        linha("_ literal") << "sal_g" << true << "Sal_Grosso";
        linha("barra invertida") << "a\\b" << true << "Tinta a\\b";
        linha("colchetes") << "[a]" << true << "Pote [a]";
        linha("código exato") << "abc-1" << true << "Caneta";
        linha("inativo nunca") << "velho" << true << "";
    }
}

void TestePesquisaProdutos::texto() {
    QFETCH(Motor, motor);
    QFETCH(QString, texto);
    QFETCH(bool, todoCampo);
    LogTeste log;
    auto b = novaLoja(motor, log.pasta());
    insere(*b, QStringLiteral("1"), QStringLiteral("Pão Francês"));
    insere(*b, QStringLiteral("2"), QStringLiteral("PAO DE QUEIJO"));
    insere(*b, QStringLiteral("3"), QStringLiteral("Açúcar 50% Refinado"));
    insere(*b, QStringLiteral("4"), QStringLiteral("Açúcar 500g"));
    insere(*b, QStringLiteral("5"), QStringLiteral("Sal_Grosso"));
    insere(*b, QStringLiteral("6"), QStringLiteral("SalXGrosso"));
    insere(*b, QStringLiteral("ABC-1"), QStringLiteral("Caneta"));
    insere(*b, QStringLiteral("7"), QStringLiteral("Tinta a\\b"));
    insere(*b, QStringLiteral("8"), QStringLiteral("Tinta ab"));
    insere(*b, QStringLiteral("9"), QStringLiteral("Pote [a]"));
    insere(*b, QStringLiteral("10"), QStringLiteral("Pote a"));
    insere(*b, QStringLiteral("11"), QStringLiteral("Pão velho"), 1);
    const auto lista = PesquisaProdutos(*b).Pagina({texto, todoCampo, {}}, 0);
    QTEST(nomes(lista), "achados");
    for (const auto& p : lista) QCOMPARE(p.precoVenda.paraTexto(), QStringLiteral("1.9900"));
}

// No text lists a page of the catalogue, never all of it; the next page goes on where the
// first ended, in the order asked for, also when the order names something else.
void TestePesquisaProdutos::paginas() {
    QFETCH(Motor, motor);
    LogTeste log;
    auto b = novaLoja(motor, log.pasta());
    {
        Transacao t(*b);
        for (int i = 0; i < 230; ++i)
            insere(*b, QString::number(i),
                   QStringLiteral("Item %1").arg(i, 3, 10, QLatin1Char('0')), i % 10 == 9 ? 1 : 0);
        t.confirma();
    }
    PesquisaProdutos pesquisa(*b);
    const auto primeira = pesquisa.Pagina({}, 0);
    QCOMPARE(primeira.size(), PesquisaProdutos::kTamanhoPagina);
    QCOMPARE(primeira.first().produto, QStringLiteral("Item 000"));
    const auto segunda = pesquisa.Pagina({}, primeira.size());
    QCOMPARE(segunda.size(), 100);
    QCOMPARE(segunda.first().produto, QStringLiteral("Item 111"));
    QCOMPARE(pesquisa.Pagina({}, 200).size(), 7);  // 207 active
    const auto buscada = pesquisa.Pagina({QStringLiteral("ITEM 1"), true, {}}, 50, 50);
    QCOMPARE(nomes(buscada.mid(0, 1)), QStringLiteral("Item 155"));
    QCOMPARE(buscada.size(), 40);
    const auto perigosa =
        pesquisa.Pagina({{}, true, QStringLiteral("produto; drop table tabest1")}, 0, 3);
    QCOMPARE(nomes(perigosa), QStringLiteral("Item 000|Item 001|Item 002"));
    const auto porEstoque = pesquisa.Pagina({{}, true, QStringLiteral("QUANTIDADE")}, 0, 1);
    QCOMPARE(porEstoque.first().quantidade.paraTexto(3), QStringLiteral("2.500"));
}

QTEST_GUILESS_MAIN(TestePesquisaProdutos)
#include "tst_pesquisa_produtos.moc"
