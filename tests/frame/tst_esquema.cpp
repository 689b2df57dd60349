// The demo store's schema on every engine, and the demo data the other tests rely on.
#include "DadosDemo.h"
#include "support/BancoTeste.h"

#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>
#include <map>

using namespace emissor;

namespace {

// Every table and column some part of the program reads or writes.
// clang-format off
const QList<QPair<const char*, const char*>> kTabelas = {
    {"tabest1", "controle, codigo, produto, unidade, precovenda, precocusto, quantidade, fabricante, inativo, cst, icms, codipi, cEan, cEanTrib, BaseCalculo, cest, origem, foto"},
    {"tabest2a", "controle, data, lkuser, tipo, lkcliente, obs"},
    {"tabest2b", "controle, datainc, lkest2a, lkproduto, quantidade, total, Saiu, Validade"},
    {"tabest3a", "controle, Data, Hora, Venda, LkReceb, LkUser, LkTipo, LkVendedor, LkCliente, obs, ComissaoVend, ValorFrete, pedido, nota, NumCF, serie, TipoDoc, DataNota, Cancelada"},
    {"tabest3b", "controle, datainc, lkest3a, lkproduto, quantidade, totvenda, total, lucro, acrescimo"},
    {"tabest3r", "controle, LkEst3a, LkEst7, Valor, pgTroco"},
    {"tabest4", "controle, LkCliente, lkVendedor, obs"},
    {"tabest5", "controle, LkOrcamento, LkProduto, Produto, Quantidade, Total, vlunit, vlunitorig"},
    {"tabest7", "controle, recebimento, fixo"},
    {"tabcar1", "controle, Data, Hora, Valor, Autoriza, LkCartao, NumCard, Validade, Parcelas, ParcLoja, LkCliente, LkEst3a, Nome"},
    {"tabcart", "controle, cartao"},
    {"tabcli", "controle, codigo, nome, cgc, tagfisica, identidade, insc, endereco, endnumero, endcomplemento, bairro, cidade, estado, cep, telefone, celular, email, LimiteCred, data, lkuserinc, foto"},
    {"tabcr1", "controle, data, numdoc, devedor, lkcliente, tagcliente, valor, divida, vencimento, origem, tipocobra, parcela, local, lkest3a, juros, lkbanco, taxa"},
    {"tabchq1", "controle, lkcliente, Valor"},
    {"tabbanco", "controle, banco, taxa, inicial"},
    {"tabcx1", "controle, data, historico, numdoc, valor, operacao, lkconta, lkcaixa, lkuser, lkest3a, datalanc"},
    {"tabcx2", "controle, operacao, Descricao"},
    {"tabcx3", "controle, saldo, Descricao, Inativo"},
    {"tabtrocas", "controle, datahora, lkuser, lkest2a, lkest3a, lkcli"},
    {"tabvend", "controle, nome, comissao, tipo"},
    {"tabuser", "controle, nome, senha, nivel, inativo, PVAltPreco, DescMax, LkVend, PVCancItem, PVCancVenda, PvLibDev"},
    {"TabCFe", "Controle, LkEst3a, DataHora, XML, AMBIENTE, Recibo, numero, CHAVE, Emitido, Sessao, Cancelado"},
    {"tabcstcfop", "controle, cst, cfop"},
    {"TabConfig1", "Controle, Descricao"},
    {"TabConfig2", "Controle, LkConfig1, \"Key\", \"Value\""},
    {"TABKOVAINI", "Controle, Secao, Ident, Valor"},
    {"TABLOG", "Controle, Data, Inicio, Fim, LkUser, Nivel, Estacao, Acoes, IP"},
    {"tabmail", "controle, data, hora, tipo, status, mensagem, endereco, assunto, anexos, lkcliente, tpConteudo"},
    {"tabarquivos", "controle, ident, texto, imagem"},
};
// clang-format on

QList<int> digitos(const QString& s) {
    // Collects only the decimal digits, dropping dots, slashes and dashes, so a formatted
    // "529.982.247-25" gives eleven digits.
    QList<int> d;
    for (QChar c : s)
        if (c.isDigit()) d << c.digitValue();
    return d;
}

// Receita Federal check digits: CPF weights 10..2 then 11..2; CNPJ 5..2,9..2 then 6..2,9..2.
bool mod11Valido(const QList<int>& d, int n, const QList<int>& pesos1) {
    if (d.size() != n) return false;
    auto dv = [&](int tam, const QList<int>& pesos) {
        int soma = 0;
        for (int i = 0; i < tam; ++i) soma += d[i] * pesos[i];
        // A remainder of 0 or 1 gives check digit 0, any other remainder r gives 11-r.
        return soma % 11 < 2 ? 0 : 11 - soma % 11;
    };
    // The second weight list is the first with one more weight in front, one higher than its head:
    // CPF 10..2 becomes 11..2, and CNPJ 5,4,3,2,9..2 becomes 6,5,4,3,2,9..2.
    QList<int> pesos2 = pesos1;
    pesos2.prepend(pesos1.first() + 1);
    // Worked CPF 529.982.247-25: the first nine digits weighted 10..2 sum to 295, 295%11=9, so the
    // digit is 2; then ten digits weighted 11..2 sum to 347, 347%11=6, so the digit is 5.
    return dv(n - 2, pesos1) == d[n - 2] && dv(n - 1, pesos2) == d[n - 1];
}
bool cpfValido(const QString& s) {
    return mod11Valido(digitos(s), 11, {10, 9, 8, 7, 6, 5, 4, 3, 2});
}
bool cnpjValido(const QString& s) {
    return mod11Valido(digitos(s), 14, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
}

bool gtinValido(const QString& s) {
    const QList<int> d = digitos(s);
    // Comparing the digit count with the string length rejects any string holding a non-digit;
    // only lengths 8, 12, 13 and 14 pass.
    if (d.size() != s.size() ||
        (d.size() != 8 && d.size() != 12 && d.size() != 13 && d.size() != 14))
        return false;
    int soma = 0;
    // Weights run leftwards from the digit just before the check digit, as 3,1,3,... Worked
    // 7891000315507: the sum is 73, and (10-3)%10=7 matches the last digit.
    for (int i = 0; i < d.size() - 1; ++i) soma += d[d.size() - 2 - i] * (i % 2 == 0 ? 3 : 1);
    return (10 - soma % 10) % 10 == d.last();
}

bool ieSpValida(const QString& s) {
    const QList<int> d = digitos(s);
    // Takes exactly twelve digits, with check digits at index 8 and index 11.
    if (d.size() != 12) return false;
    auto dv = [&](const QList<int>& pesos, const QList<int>& pos) {
        int soma = 0;
        for (int i = 0; i < pesos.size(); ++i) soma += d[pos[i]] * pesos[i];
        // The extra %10 turns a remainder of 10 into check digit 0.
        return soma % 11 % 10;
    };
    // Worked 110042490114: the first sum is 164, 164%11=10, giving 0 as d[8]; the second sum over
    // indices 0..10 is 125, 125%11=4, giving d[11]=4.
    return dv({1, 3, 4, 5, 6, 7, 8, 10}, {0, 1, 2, 3, 4, 5, 6, 7}) == d[8] &&
           dv({3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) == d[11];
}

}  // namespace

class TstEsquema : public QObject {
    Q_OBJECT

    QTemporaryDir m_pasta;
    // Keyed by int(Motor) and filled once in initTestCase, these stores are shared by every later
    // slot, so slots that insert rows delete them again.
    std::map<int, std::unique_ptr<BancoDados>> m_lojas;  // demo store per engine

    // Only callable from a data-driven slot whose data has an int "motor" column; at() throws if
    // no store was built for that engine.
    BancoDados& loja() {
        QFETCH(int, motor);
        return *m_lojas.at(motor);
    }
    QVariant valor(BancoDados& b, const QString& sql) {
        QSqlQuery q = b.executa(sql);
        // Reads the first column of the first row, or an invalid QVariant when the query returns
        // no row.
        return q.next() ? q.value(0) : QVariant();
    }
    void porMotor() {
        // Adds one row per test engine, named after the engine, for slots that need nothing but
        // the engine.
        QTest::addColumn<int>("motor");
        for (Motor m : teste::motoresDeTeste()) QTest::newRow(teste::nomeMotor(m)) << int(m);
    }

private slots:
    // The checks below are only as good as these validators.
    void validadores() {
        // Each validator must accept one known-good value and reject the same value with its last
        // digit raised by one.
        QVERIFY(cpfValido(QStringLiteral("529.982.247-25")) &&
                !cpfValido(QStringLiteral("529.982.247-26")));
        QVERIFY(cnpjValido(QStringLiteral("11.222.333/0001-81")) &&
                !cnpjValido(QStringLiteral("11.222.333/0001-82")));
        QVERIFY(gtinValido(QStringLiteral("7891000315507")) &&
                !gtinValido(QStringLiteral("7891000315508")));
        QVERIFY(ieSpValida(QStringLiteral("110042490114")) &&
                !ieSpValida(QStringLiteral("110042490115")));
    }

    void initTestCase() {
        QVERIFY(m_pasta.isValid());
        // Qt runs initTestCase before every other slot, validadores included, so each engine's
        // demo store exists before loja() is first called.
        for (Motor m : teste::motoresDeTeste())
            QVERIFY_THROWS_NO_EXCEPTION(m_lojas[int(m)] =
                                            teste::novaLoja(m, m_pasta.path(), true, true));
    }

    void tabelasEColunas_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("colunas");
        for (Motor m : teste::motoresDeTeste())
            for (const auto& [tabela, colunas] : kTabelas)
                QTest::addRow("%s/%s", teste::nomeMotor(m), tabela) << int(m) << tabela << colunas;
    }
    void tabelasEColunas() {
        QFETCH(QString, tabela);
        QFETCH(QString, colunas);
        QSqlQuery q;
        QVERIFY_THROWS_NO_EXCEPTION(
            q = loja().executa(QStringLiteral("select %1 from %2 where 1=0").arg(colunas, tabela)));
        // The expected column count is the number of commas plus one; for tabest7, "controle,
        // recebimento, fixo" gives 3.
        QCOMPARE(q.record().count(), colunas.count(QLatin1Char(',')) + 1);
    }

    void nomesEmQualquerCaixa_data() { porMotor(); }
    void nomesEmQualquerCaixa() {
        BancoDados& b = loja();
        // The insert uses the mixed-case spelling, and the reads below use lower, upper and mixed
        // case, so each spelling must reach the same row.
        const qint64 id = b.insereComIdentidade(
            QStringLiteral("insert into TabEst3a(Venda, obs) values(0, 'caixa')"));
        for (const char* nome : {"tabest3a", "TABEST3A", "TabEst3a"})
            QCOMPARE(valor(b, QStringLiteral("select obs from %1 where Controle=%2")
                                  .arg(QLatin1String(nome))
                                  .arg(id))
                         .toString(),
                     QStringLiteral("caixa"));
        // Removes the row so the shared store keeps the content the demo checks expect.
        b.executa(QStringLiteral("delete from tabest3a where controle=%1").arg(id));
    }

    void chaveEValorComCaixa_data() { porMotor(); }
    void chaveEValorComCaixa() {
        QSqlQuery q =
            loja().executa(QStringLiteral("select TabConfig2.\"Key\", TabConfig2.\"Value\" from "
                                          "TabConfig2 where TabConfig2.\"Key\"='CFe.CRT'"));
        QVERIFY(q.next());
        // The reported field names must keep the quoted case, not an engine's folded upper or
        // lower case.
        QCOMPARE(q.record().fieldName(0), QStringLiteral("Key"));
        QCOMPARE(q.record().fieldName(1), QStringLiteral("Value"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("1"));
    }

    void dinheiroIdaEVolta_data() {
        QTest::addColumn<int>("motor");
        QTest::addColumn<qint64>("dezMilesimos");
        for (Motor m : teste::motoresDeTeste())
            for (qint64 v : {qint64(333333), qint64(-1), qint64(1234567890123456)})
                QTest::addRow("%s/%lld", teste::nomeMotor(m), v) << int(m) << v;
    }
    void dinheiroIdaEVolta() {
        QFETCH(qint64, dezMilesimos);
        BancoDados& b = loja();
        const Dinheiro d = Dinheiro::deDezMilesimos(dezMilesimos);
        const qint64 id = b.insereComIdentidade(
            QStringLiteral("insert into tabest3r(LkEst3a, Valor) values(0, :pValor)"),
            {{QStringLiteral("pValor"), b.dialeto().valorDinheiro(d)}});
        QCOMPARE(b.dialeto().leDinheiro(valor(
                     b, QStringLiteral("select Valor from tabest3r where controle=%1").arg(id))),
                 d);
        // Deleting the row keeps sums over tabest3r in demoPedidosAguardando unchanged.
        b.executa(QStringLiteral("delete from tabest3r where controle=%1").arg(id));
    }

    void tablogSemIP_data() { porMotor(); }
    void tablogSemIP() {
        QFETCH(int, motor);
        std::unique_ptr<BancoDados> sem;
        // A store built with false as third argument must lack TABLOG.IP, while the shared store,
        // built with true, true, has it.
        QVERIFY_THROWS_NO_EXCEPTION(sem = teste::novaLoja(Motor(motor), m_pasta.path(), false));
        // The mixed-case name TabLOG must still be found.
        QVERIFY(sem->tabelaExiste(QStringLiteral("TabLOG")));
        QVERIFY(!sem->colunaExiste(QStringLiteral("TABLOG"), QStringLiteral("IP")));
        QVERIFY(loja().colunaExiste(QStringLiteral("TABLOG"), QStringLiteral("IP")));
    }

    void demoFormasDePagamento_data() { porMotor(); }
    void demoFormasDePagamento() {
        BancoDados& b = loja();
        // Payment type 2 is the cash entry; the fixed entries other than it are compared in
        // controle order.
        QCOMPARE(
            valor(b, QStringLiteral("select recebimento from tabest7 where controle=2")).toString(),
            QStringLiteral("Dinheiro"));
        QStringList fixos;
        QSqlQuery q = b.executa(QStringLiteral(
            "select recebimento from tabest7 where fixo=1 and controle<>2 order by controle"));
        while (q.next()) fixos << q.value(0).toString();
        QCOMPARE(fixos,
                 (QStringList{QStringLiteral("Cartão de crédito"),
                              QStringLiteral("Cartão de débito"), QStringLiteral("Cheque"),
                              QStringLiteral("A prazo"), QStringLiteral("Cobrança Bancária")}));
        // Upper-cases the names so no spelling of TROCA or PIX may exist as a payment type.
        QCOMPARE(
            valor(b,
                  QStringLiteral(
                      "select count(*) from tabest7 where upper(recebimento) in ('TROCA', 'PIX')"))
                .toInt(),
            0);
        // Card ids 1, 2 and 4 must map to these names.
        for (auto [id, nome] : {std::pair{1, "VISA"}, {2, "MASTERCARD"}, {4, "AMEX"}})
            QCOMPARE(
                valor(b, QStringLiteral("select cartao from tabcart where controle=%1").arg(id))
                    .toString(),
                QLatin1String(nome));
    }

    void demoUsuarios_data() { porMotor(); }
    void demoUsuarios() {
        BancoDados& b = loja();
        QSet<int> niveisAtivos;
        for (const auto& u : demo::UsuariosDemo()) {
            // Name and password both match case-insensitively, because each side is upper-cased.
            QSqlQuery q = b.executa(QStringLiteral("select nivel, inativo from tabuser where "
                                                   "upper(nome)=:pNome and upper(senha)=:pSenha"),
                                    {{QStringLiteral("pNome"), u.nome.toUpper()},
                                     {QStringLiteral("pSenha"), u.senha.toUpper()}});
            QVERIFY2(q.next(), qPrintable(u.nome));
            QCOMPARE(q.value(0).toInt(), u.nivel);
            // inativo is read as true only when it equals 1.
            QCOMPARE(q.value(1).toInt() == 1, u.inativo);
            QCOMPARE(u.senha.size(), 6);
            if (!u.inativo) niveisAtivos << u.nivel;
        }
        // Together, the active demo users cover exactly levels 1, 2 and 3.
        QCOMPARE(niveisAtivos, (QSet<int>{1, 2, 3}));
    }

    void demoGtins_data() { porMotor(); }
    void demoGtins() {
        QSqlQuery q =
            loja().executa(QStringLiteral("select cEan, codigo from tabest1 where ((inativo is "
                                          "null) or (inativo=0)) and cEan<>''"));
        QStringList invalidos;
        int validos = 0;
        while (q.next()) {
            if (gtinValido(q.value(0).toString()))
                ++validos;
            else
                invalidos << q.value(0).toString();
        }
        QVERIFY(validos > 200);
        // The invalid codes are compared as an ordered list, in the order the query returns them,
        // so they must equal the demo list exactly, with two entries.
        QCOMPARE(invalidos, demo::GtinsInvalidosDemo());
        QCOMPARE(demo::GtinsInvalidosDemo().size(), 2);
        // valor() reads only the first product whose codigo starts with 2, and that codigo must be
        // a valid GTIN.
        QVERIFY(gtinValido(
            valor(loja(), QStringLiteral("select codigo from tabest1 where codigo like '2%'"))
                .toString()));
        QCOMPARE(
            valor(loja(), QStringLiteral("select count(*) from tabest1 where inativo=1")).toInt(),
            1);
    }

    void demoDocumentos_data() { porMotor(); }
    void demoDocumentos() {
        BancoDados& b = loja();
        static const QRegularExpression cpf(QStringLiteral(R"(^\d{3}\.\d{3}\.\d{3}-\d{2}$)"));
        static const QRegularExpression cnpj(
            QStringLiteral(R"(^\d{2}\.\d{3}\.\d{3}/\d{4}-\d{2}$)"));
        QSqlQuery q = b.executa(QStringLiteral("select cgc, tagfisica from tabcli where cgc<>''"));
        int n = 0;
        for (; q.next(); ++n) {
            const QString doc = q.value(0).toString();
            // tagfisica 1 marks a person, so the CPF pattern and check digits apply; any other
            // value requires the CNPJ pattern and digits.
            const bool pessoa = q.value(1).toInt() == 1;
            QVERIFY2(pessoa ? cpf.match(doc).hasMatch() && cpfValido(doc)
                            : cnpj.match(doc).hasMatch() && cnpjValido(doc),
                     qPrintable(doc));
        }
        QVERIFY(n >= 10);
        auto geral = [&](const char* ident) {
            return valor(b, QStringLiteral(
                                "select Valor from TABKOVAINI where Secao='Geral' and Ident='%1'")
                                .arg(QLatin1String(ident)))
                .toString();
        };
        QVERIFY(cnpjValido(geral("Cnpj")));
        QVERIFY(ieSpValida(geral("InscEst")));
        const int cep = geral("CEP").toInt();
        // The size test allows a leading zero: "01000000" has 8 characters and converts to
        // 1000000, the lower bound.
        QVERIFY(geral("CEP").size() == 8 && cep >= 1000000 && cep <= 19999999);
        QCOMPARE(geral("Cidade"), QStringLiteral("São Paulo"));
        QCOMPARE(geral("CodCidade"), QStringLiteral("3550308"));
    }

    void demoPedidosAguardando_data() { porMotor(); }
    void demoPedidosAguardando() {
        BancoDados& b = loja();
        // Picks sales (venda=1) with no nota and, for each one, sums its item totals and its
        // payments.
        QSqlQuery q = b.executa(QStringLiteral(
            "select a.controle, (select sum(totvenda) from tabest3b where lkest3a=a.controle), "
            "(select sum(Valor) from tabest3r where lkest3a=a.controle) "
            "from tabest3a a where (a.venda=1) and ((a.nota is null) or (a.nota=0)) order by "
            "a.controle"));
        int n = 0;
        for (; q.next(); ++n) {
            const Dinheiro itens = b.dialeto().leDinheiro(q.value(1));
            QVERIFY2(itens > Dinheiro(), qPrintable(q.value(0).toString()));
            // For each order, the payments must add up to exactly the item total.
            QCOMPARE(b.dialeto().leDinheiro(q.value(2)), itens);
        }
        QCOMPARE(n, 6);
        QCOMPARE(valor(b, QStringLiteral("select count(*) from tabest4")).toInt(), 4);
    }

    void demoNcmsNaTabelaIbpt() {
        // Not data-driven, so there is no motor column and loja() cannot be used; the SQLite store
        // is taken straight from m_lojas below.
        Q_INIT_RESOURCE(recursos);  // the program's embedded copy, from a static library
        QFile f(QStringLiteral(":/IBPT"));
        QVERIFY2(f.open(QIODevice::ReadOnly), "recurso :/IBPT ausente");
        const QList<QByteArray> linhas = f.readAll().split('\n');
        QVERIFY(linhas.first().startsWith("codigo;ex;tipo;descricao;nacionalfederal;"));
        QSet<QString> ncms;
        for (const QByteArray& l : linhas) {
            if (l.isEmpty()) continue;
            // Every non-empty line must end in a carriage return, since splitting on newline
            // leaves it behind.
            QVERIFY(l.endsWith('\r'));
            // Twelve semicolons mean thirteen fields; the first eight characters are taken as the
            // NCM code, and the header adds one harmless entry to the set.
            QCOMPARE(l.count(';'), 12);
            ncms << QString::fromLatin1(l.left(8));
        }
        // Checks both ways: every demo NCM is in the table, and every codipi used by a product is
        // a demo NCM.
        for (const QString& ncm : demo::NcmsDemo()) QVERIFY2(ncms.contains(ncm), qPrintable(ncm));
        QSqlQuery q = m_lojas.at(int(Motor::Sqlite))
                          ->executa(QStringLiteral("select distinct codipi from tabest1"));
        while (q.next())
            QVERIFY2(demo::NcmsDemo().contains(q.value(0).toString()),
                     qPrintable(q.value(0).toString()));
    }
};

QTEST_GUILESS_MAIN(TstEsquema)
#include "tst_esquema.moc"
