/*
 * Checks PesquisaProdutos::Pagina on every test engine. It covers how a typed word is matched:
 * accents and case are folded, LIKE's own characters and quotes are taken literally, a code is
 * matched exactly, and inactive rows are never listed. It also checks how pages follow one another
 * by offset and order. Finally, it checks that the start-up's search indexes, under any window set
 * by defineJanelaOrdenada, give the same rows as the plain comparison. The helpers write rows
 * straight into tabest1 and join the found names with '|', so each page is compared as one string
 * and an empty string means nothing was found.
 */
#include "sale/PesquisaProdutos.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include <QTest>
#include <functional>

using namespace emissor;
using namespace emissor::teste;

namespace {

// Every row gets the same price of 199 cents, in the engine's own money form, and a quantity of
// 2.5, so texto can check the price as 1.9900 and paginas the quantity as 2.500; inativo is 0
// unless given.
void insere(BancoDados& b, const QString& codigo, const QString& produto, int inativo = 0) {
    b.executa(
        QStringLiteral("insert into tabest1(codigo, produto, precovenda, quantidade, inativo) "
                       "values(:c, :p, :v, 2.5, :i)"),
        {{QStringLiteral("c"), codigo},
         {QStringLiteral("p"), produto},
         {QStringLiteral("v"), b.dialeto().valorDinheiro(Dinheiro::deCentavos(199))},
         {QStringLiteral("i"), inativo}});
}

// The rows the word searches share: accents and case, LIKE's own characters, a code, an
// inactive row.
void insereComuns(BancoDados& b) {
    insere(b, QStringLiteral("1"), QStringLiteral("Pão Francês"));
    insere(b, QStringLiteral("2"), QStringLiteral("PAO DE QUEIJO"));
    // This row and the next tell a literal % from a wildcard: "50%" must find only this row, not
    // "Açúcar 500g".
    insere(b, QStringLiteral("3"), QStringLiteral("Açúcar 50% Refinado"));
    insere(b, QStringLiteral("4"), QStringLiteral("Açúcar 500g"));
    // Likewise for _: "sal_g" must find Sal_Grosso and not SalXGrosso, while "al" finds both.
    insere(b, QStringLiteral("5"), QStringLiteral("Sal_Grosso"));
    insere(b, QStringLiteral("6"), QStringLiteral("SalXGrosso"));
    // The code differs from the name, so finding "abc-1" shows the code is searched too.
    insere(b, QStringLiteral("ABC-1"), QStringLiteral("Caneta"));
    insere(b, QStringLiteral("11"), QStringLiteral("Pão velho"), 1);
}

// 230 rows named by `nome`, every tenth inactive (207 active).
void insereItens(BancoDados& b, const std::function<QString(int)>& nome) {
    Transacao t(b);
    // Rows 9, 19, …, 229 are inactive: 23 of 230, leaving the 207 active rows paginas counts on;
    // all inserts run in one transaction that confirma commits.
    for (int i = 0; i < 230; ++i) insere(b, QString::number(i), nome(i), i % 10 == 9 ? 1 : 0);
    t.confirma();
}

// The store as the program leaves it at start-up: its search indexes made.
std::unique_ptr<BancoDados> lojaIndexada(Motor motor, const QString& pasta) {
    auto b = novaLoja(motor, pasta);
    GaranteIndicesPesquisa(*b);
    return b;
}

// An empty list gives an empty string, which is what the rows expecting nothing compare against.
QString nomes(const QList<ProdutoPesquisado>& lista) {
    QStringList n;
    for (const auto& p : lista) n << p.produto;
    return n.join(QLatin1Char('|'));
}

// Pages of 20 rows of a few words, from the start, the middle and past the end.
QStringList paginasDasPalavras(PesquisaProdutos& pesquisa) {
    QStringList paginas;
    // Four words times three offsets give twelve pages, always in this order, so two results
    // compare entry by entry.
    for (const char* texto : {"comum", "raro", "item 1", "m 0"})
        for (int deslocamento : {0, 20, 190})
            paginas << nomes(
                pesquisa.Pagina({QString::fromLatin1(texto), true, {}}, deslocamento, 20));
    return paginas;
}

}  // namespace

class TestePesquisaProdutos : public QObject {
    Q_OBJECT
private slots:
    void texto_data();
    void texto();
    void paginas_data() { adicionaMotores(); }
    void paginas();
    void indice_data();
    void indice();
    void escritaDireta_data() { adicionaMotores(); }
    void escritaDireta();
    void mesmasPaginas_data() { adicionaMotores(); }
    void mesmasPaginas();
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
        // The decoys added in texto (Tinta ab, Pote a) would also match if the backslash or the
        // brackets were read as pattern syntax; only the literal row is expected.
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
    insereComuns(*b);
    insere(*b, QStringLiteral("7"), QStringLiteral("Tinta a\\b"));
    insere(*b, QStringLiteral("8"), QStringLiteral("Tinta ab"));
    insere(*b, QStringLiteral("9"), QStringLiteral("Pote [a]"));
    insere(*b, QStringLiteral("10"), QStringLiteral("Pote a"));
    // Offset 0 with the default page size.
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
    insereItens(*b,
                [](int i) { return QStringLiteral("Item %1").arg(i, 3, 10, QLatin1Char('0')); });
    PesquisaProdutos pesquisa(*b);
    const auto primeira = pesquisa.Pagina({}, 0);
    QCOMPARE(primeira.size(), PesquisaProdutos::kTamanhoPagina);
    QCOMPARE(primeira.first().produto, QStringLiteral("Item 000"));
    // Items 000 to 110 are 111 names less 11 inactive (009 … 109), i.e. 100 rows; with the sizes
    // checked here the page is 100 long, so the second page starts at Item 111 and offset 200
    // leaves 7 of the 207.
    const auto segunda = pesquisa.Pagina({}, primeira.size());
    QCOMPARE(segunda.size(), 100);
    QCOMPARE(segunda.first().produto, QStringLiteral("Item 111"));
    QCOMPARE(pesquisa.Pagina({}, 200).size(), 7);  // 207 active
    // ITEM 1 matches Items 100 to 199, 90 of them active; from offset 50 a page of 50 holds the
    // last 40, and the 51st match is Item 155, since 100 to 154 hold 55 names less 5 inactive.
    const auto buscada = pesquisa.Pagina({QStringLiteral("ITEM 1"), true, {}}, 50, 50);
    QCOMPARE(nomes(buscada.mid(0, 1)), QStringLiteral("Item 155"));
    QCOMPARE(buscada.size(), 40);
    const auto perigosa =
        pesquisa.Pagina({{}, true, QStringLiteral("produto; drop table tabest1")}, 0, 3);
    QCOMPARE(nomes(perigosa), QStringLiteral("Item 000|Item 001|Item 002"));
    const auto porEstoque = pesquisa.Pagina({{}, true, QStringLiteral("QUANTIDADE")}, 0, 1);
    QCOMPARE(porEstoque.first().quantidade.paraTexto(3), QStringLiteral("2.500"));
}

// With the start-up's indexes a word is found the same way: walking the order first (a window of
// one row never fills a page, so the index of trigrams answers) or through that index alone.
void TestePesquisaProdutos::indice_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<int>("janela");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("achados");
    for (Motor m : motoresDeTeste()) {
        for (int janela : {1, 5000}) {
            auto linha = [&](const char* caso) -> QTestData& {
                return QTest::addRow("%s janela %d %s", nomeMotor(m), janela, caso) << m << janela;
            };
            linha("acento e caixa") << "pão"
                                    << "PAO DE QUEIJO|Pão Francês";
            linha("meio da palavra") << "ueij"
                                     << "PAO DE QUEIJO";
            linha("acento no texto") << "FRANCÊS"
                                     << "Pão Francês";
            linha("frase") << "o de q"
                           << "PAO DE QUEIJO";
            linha("% literal") << "50%"
                               << "Açúcar 50% Refinado";
            linha("_ literal") << "l_g"
                               << "Sal_Grosso";
            linha("aspas") << "a\"b"
                           << "Copo a\"b";
            // One or two letters are shorter than a trigram and must still be found; 'X' (0x58)
            // sorts before '_' (0x5F).
            linha("duas letras") << "al"
                                 << "SalXGrosso|Sal_Grosso";  // binary order: X before _
            linha("uma letra com %") << "%"
                                     << "Açúcar 50% Refinado";
            linha("código exato") << "abc-1"
                                  << "Caneta";
            linha("inativo nunca") << "velho"
                                   << "";
            linha("nada") << "xyz"
                          << "";
        }
    }
}

void TestePesquisaProdutos::indice() {
    QFETCH(Motor, motor);
    QFETCH(int, janela);
    QFETCH(QString, texto);
    LogTeste log;
    // Rows are written after the indexes exist, so the search must reach rows added later.
    auto b = lojaIndexada(motor, log.pasta());
    insereComuns(*b);
    insere(*b, QStringLiteral("7"), QStringLiteral("Copo a\"b"));
    insere(*b, QStringLiteral("8"), QStringLiteral("Copo ab"));
    PesquisaProdutos pesquisa(*b);
    pesquisa.defineJanelaOrdenada(janela);
    QTEST(nomes(pesquisa.Pagina({texto, true, {}}, 0)), "achados");
}

// The back office writes the table with its own statements: what it inserts, renames or
// deletes is found, or no longer found, by the next search.
void TestePesquisaProdutos::escritaDireta() {
    QFETCH(Motor, motor);
    LogTeste log;
    auto b = lojaIndexada(motor, log.pasta());
    insere(*b, QStringLiteral("1"), QStringLiteral("Pão Francês"));
    insere(*b, QStringLiteral("2"), QStringLiteral("Leite Integral"));
    PesquisaProdutos pesquisa(*b);
    // With a one-row window the trigram index answers every search below, so each direct write
    // must reach that index.
    pesquisa.defineJanelaOrdenada(1);
    auto achados = [&](const char* texto) {
        return nomes(pesquisa.Pagina({QString::fromUtf8(texto), true, {}}, 0));
    };
    QCOMPARE(achados("frances"), QStringLiteral("Pão Francês"));
    // A direct rename drops the old word and makes the new one findable.
    b->executa(QStringLiteral("update tabest1 set produto='Biscoito Maizena' where codigo='1'"));
    QCOMPARE(achados("frances"), QString());
    QCOMPARE(achados("maizena"), QStringLiteral("Biscoito Maizena"));
    b->executa(QStringLiteral("insert into tabest1(codigo, produto) values('3', 'Café Solúvel')"));
    QCOMPARE(achados("soluvel"), QStringLiteral("Café Solúvel"));
    // A change to another column keeps the row found, here by an accented word.
    b->executa(QStringLiteral("update tabest1 set quantidade=5 where codigo='3'"));
    QCOMPARE(achados("café"), QStringLiteral("Café Solúvel"));
    b->executa(QStringLiteral("delete from tabest1 where codigo='2'"));
    QCOMPARE(achados("integral"), QString());
    GaranteIndicesPesquisa(*b);  // a second start-up changes nothing
    QCOMPARE(achados("aiz"), QStringLiteral("Biscoito Maizena"));
    for (const QString& m : log.mensagens())
        QVERIFY2(!m.startsWith(QStringLiteral("Não foi")), qPrintable(m));
}

// Every page of a word, through the order or the trigrams, is the page the plain comparison
// gives (the store before the start-up's indexes).
void TestePesquisaProdutos::mesmasPaginas() {
    QFETCH(Motor, motor);
    LogTeste log;
    auto b = novaLoja(motor, log.pasta());
    // Multiples of 7 (0, 7, … 224) are Raro and the rest Comum, so "raro" matches few rows and
    // "comum" many.
    insereItens(*b, [](int i) {
        return QStringLiteral("Item %1 %2")
            .arg(i % 7 ? QStringLiteral("Comum") : QStringLiteral("Raro"))
            .arg(i, 3, 10, QLatin1Char('0'));
    });
    PesquisaProdutos simples(*b);
    // The expected pages come from the store without indexes, before GaranteIndicesPesquisa runs.
    const QStringList esperadas = paginasDasPalavras(simples);
    GaranteIndicesPesquisa(*b);
    // A fresh search per window of 1, 30 and 100000 rows, each compared with the same twelve
    // pages.
    for (int janela : {1, 30, 100000}) {
        PesquisaProdutos pesquisa(*b);
        pesquisa.defineJanelaOrdenada(janela);
        QCOMPARE(paginasDasPalavras(pesquisa), esperadas);
    }
}

QTEST_GUILESS_MAIN(TestePesquisaProdutos)
#include "tst_pesquisa_produtos.moc"
