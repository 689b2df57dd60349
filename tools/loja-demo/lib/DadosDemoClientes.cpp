// Customers: persons and companies with valid documents, some with incomplete addresses, some
// with debts and cheques; their receivables and cheques.
#include "DadosDemoInterno.h"
#include "DigitosDemo.h"
#include "Sorteio.h"

namespace emissor::demo::interno {
namespace {

// One customer row. An empty field stays empty text, and limiteCentavos is given in cents to
// dinheiro.
struct Cliente {
    const char* nome;
    bool empresa;
    bool semDocumento;
    const char* endereco;
    const char* numero;
    const char* complemento;
    const char* bairro;
    const char* cidade;
    const char* estado;
    const char* cep;
    qint64 limiteCentavos;
};

// Rows 5, 6 and 9 lack parts of the address; row 8 lives in another state.
// clang-format off
const QList<Cliente>& clientes() {
    // The position of each row matters. insereDividas names rows [1] and [2] and links them as
    // lkcliente 2 and 3.
    static const QList<Cliente> c = {
        {"Maria Aparecida Santos", false, false, "Rua Vergueiro", "2250", "Apto 42", "Vila Mariana", "São Paulo", "SP", "04102-000", 50000},
        {"José Carlos Pereira", false, false, "Avenida Brigadeiro Faria Lima", "1811", "", "Jardim Paulistano", "São Paulo", "SP", "01452-001", 30000},
        {"Ana Beatriz Oliveira", false, false, "Rua Barão de Jaguara", "655", "", "Centro", "Campinas", "SP", "13015-001", 100000},
        {"Mercadinho Bom Preço Ltda", true, false, "Rua da Mooca", "3100", "", "Mooca", "São Paulo", "SP", "03104-002", 500000},
        {"João da Silva", false, false, "Rua das Flores", "", "", "", "São Paulo", "SP", "", 0},
        {"Fernanda Lima Costa", false, false, "", "", "", "", "", "", "", 0},
        {"Padaria Pão Quente ME", true, false, "Avenida Kennedy", "700", "", "Jardim do Mar", "São Bernardo do Campo", "SP", "09726-263", 200000},
        {"Ricardo Gomes", false, false, "Rua da Assembleia", "10", "Sala 501", "Centro", "Rio de Janeiro", "RJ", "20011-000", 0},
        {"Luciana Ferreira", false, false, "Rua Augusta", "320", "", "Consolação", "São Paulo", "SP", "00000-000", 0},
        {"Construtora Horizonte S/A", true, false, "Avenida Ana Costa", "120", "", "Gonzaga", "Santos", "SP", "11060-000", 1000000},
        {"Paulo Roberto Alves", false, false, "Rua XV de Novembro", "45", "", "Centro", "Ribeirão Preto", "SP", "14010-040", 0},
        {"Consumidor Balcão", false, true, "", "", "", "", "", "", "", 0},
    };
    return c;
}
// clang-format on

QString texto(const char* s) { return QString::fromUtf8(s); }

// Empty parts of the address stay empty text, as the back office leaves them.
QVariantList valoresCliente(BancoDados& b, Sorteio& s, int i) {
    // The draws come from the shared Sorteio in a fixed order. How many digits a customer draws
    // depends on its branch, so reordering rows or draws changes every later customer's numbers.
    const Cliente& c = clientes()[i];
    QString documento, identidade, insc;
    // Companies get a CNPJ built from eight drawn digits plus branch 0001. Those at an even index
    // get ISENTO as state registration: Padaria at index 6. Mercadinho at 3 and Construtora at 9
    // get a drawn SP registration.
    if (!c.semDocumento && c.empresa) {
        documento = MascaraCnpj(CompletaCnpj(s.digitos(8) + QStringLiteral("0001")));
        insc = i % 2 == 0 ? QStringLiteral("ISENTO") : CompletaIeSp(s.digitos(10));
    } else if (!c.semDocumento) {
        // Persons get a CPF and an identity shaped NN.NNN.NNN-N. A customer with semDocumento gets
        // neither.
        documento = MascaraCpf(CompletaCpf(s.digitos(9)));
        identidade = QStringLiteral("%1.%2.%3-%4")
                         .arg(s.digitos(2), s.digitos(3), s.digitos(3), s.digitos(1));
    }
    // Phones are drawn for every row, Consumidor Balcão included.
    const QString telefone = QStringLiteral("(11)3%1-%2").arg(s.digitos(3), s.digitos(4));
    const QString celular = QStringLiteral("(11)9%1-%2").arg(s.digitos(4), s.digitos(4));
    const QString email =
        c.semDocumento
            ? QString()
            : QStringLiteral("cliente%1@exemplo.com.br").arg(i + 1, 2, 10, QLatin1Char('0'));
    // codigo is the 1-based index padded to six digits, so index 0 gives "000001". The
    // registration dates start 200 days before kMomentoBase and advance 7 days per row, so index
    // 11 gives 123 days before.
    return {QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')),
            texto(c.nome),
            documento,
            c.empresa ? 0 : 1,
            identidade,
            insc,
            texto(c.endereco),
            texto(c.numero),
            texto(c.complemento),
            texto(c.bairro),
            texto(c.cidade),
            texto(c.estado),
            texto(c.cep),
            telefone,
            celular,
            email,
            dinheiro(b, c.limiteCentavos),
            dataHora(b, kMomentoBase.addDays(-200 + i * 7)),
            3};
}

void insereDividas(BancoDados& b) {
    const QStringList cr{
        QStringLiteral("data"),      QStringLiteral("numdoc"),     QStringLiteral("devedor"),
        QStringLiteral("lkcliente"), QStringLiteral("tagcliente"), QStringLiteral("valor"),
        QStringLiteral("divida"),    QStringLiteral("vencimento"), QStringLiteral("origem"),
        QStringLiteral("tipocobra"), QStringLiteral("parcela"),    QStringLiteral("local"),
        QStringLiteral("juros")};
    // Customer 2 owes an overdue instalment; customer 3 is over the limit (1000 - 600 - 500).
    insere(b, QStringLiteral("tabcr1"), cr,
           {dataHora(b, kMomentoBase.addDays(-61)), QStringLiteral("9001"),
            texto(clientes()[1].nome), 2, 1, dinheiro(b, 15000), dinheiro(b, 15000),
            dataHora(b, QDateTime(kMomentoBase.date().addDays(-31), {})),
            QStringLiteral("Venda de balcão"), QStringLiteral("Carteira"), QStringLiteral("01/01"),
            QStringLiteral("Loja Demo"), 2.5});
    insere(b, QStringLiteral("tabcr1"), cr,
           {dataHora(b, kMomentoBase.addDays(-5)), QStringLiteral("9002"),
            texto(clientes()[2].nome), 3, 1, dinheiro(b, 60000), dinheiro(b, 60000),
            dataHora(b, QDateTime(kMomentoBase.date().addDays(25), {})),
            QStringLiteral("Venda de balcão"), QStringLiteral("Carteira"), QStringLiteral("01/01"),
            QStringLiteral("Loja Demo"), 2.5});
    // The cheque holds only the customer link and its 500,00 value.
    insere(b, QStringLiteral("tabchq1"), {QStringLiteral("lkcliente"), QStringLiteral("Valor")},
           {3, dinheiro(b, 50000)});
}

}  // namespace

void insereClientes(BancoDados& b) {
    const QStringList cols{
        QStringLiteral("codigo"),    QStringLiteral("nome"),       QStringLiteral("cgc"),
        QStringLiteral("tagfisica"), QStringLiteral("identidade"), QStringLiteral("insc"),
        QStringLiteral("endereco"),  QStringLiteral("endnumero"),  QStringLiteral("endcomplemento"),
        QStringLiteral("bairro"),    QStringLiteral("cidade"),     QStringLiteral("estado"),
        QStringLiteral("cep"),       QStringLiteral("telefone"),   QStringLiteral("celular"),
        QStringLiteral("email"),     QStringLiteral("LimiteCred"), QStringLiteral("data"),
        QStringLiteral("lkuserinc")};
    // A fixed seed makes every run draw the same documents and phones.
    Sorteio s(55030308);
    // Rows are inserted in list order, which the lkcliente values in insereDividas rely on.
    for (int i = 0; i < clientes().size(); ++i)
        insere(b, QStringLiteral("tabcli"), cols, valoresCliente(b, s, i));
    insereDividas(b);
}

}  // namespace emissor::demo::interno
