// Settings kept in the database, users, salespeople, payment methods, card brands, cash boxes,
// bank accounts and the CST to CFOP table.
#include "DadosDemo.h"
#include "DadosDemoInterno.h"
#include "DigitosDemo.h"
#include "LoteInsercao.h"

#include <QBuffer>
#include <QImage>

namespace emissor::demo {
namespace interno {
namespace {

using Linhas = QList<QVariantList>;

// Built once from twelve digits. The header promises 14, so CompletaCnpj supplies the last two,
// and CnpjEmitenteDemo returns this same value.
const QString kCnpjEmitente = CompletaCnpj(QStringLiteral("394621750001"));
const QString kIeEmitente = CompletaIeSp(QStringLiteral("1164978230"));

// One TABKOVAINI row: section, key and value.
struct Config {
    const char* secao;
    const char* ident;
    QString valor;
};

// Every value is stored as text, with a decimal comma as in "2,5". EtiBalTamCod 6 matches the
// six-digit scale-label product codes.
QList<Config> configuracoes() {
    return {
        {"Geral", "Cnpj", kCnpjEmitente},
        {"Geral", "InscEst", kIeEmitente},
        {"Geral", "RazaoSocial", QStringLiteral("Loja Demonstração Veldar Ltda")},
        {"Geral", "NomeFantasia", QStringLiteral("Loja Demo")},
        {"Geral", "Telefone", QStringLiteral("(11)3255-0000")},
        {"Geral", "Logradouro", QStringLiteral("Rua Augusta")},
        {"Geral", "Numero", QStringLiteral("1500")},
        {"Geral", "Complemento", QStringLiteral("Loja 2")},
        {"Geral", "Bairro", QStringLiteral("Consolação")},
        {"Geral", "Cidade", QStringLiteral("São Paulo")},
        {"Geral", "CodCidade", QStringLiteral("3550308")},
        {"Geral", "CEP", QStringLiteral("01304001")},
        {"Geral", "Estado", QStringLiteral("SP")},
        {"Geral", "Email", QStringLiteral("contato@lojademo.com.br")},
        {"Geral", "AjustaLogo", QStringLiteral("0")},
        {"VIz.uvu", "CSTPIS", QStringLiteral("49")},
        {"VIz.uvu", "CSTCOFINS", QStringLiteral("49")},
        {"Email", "SMTPServer", QStringLiteral("smtp.lojademo.com.br")},
        {"Email", "Password", QStringLiteral("demo1234")},
        {"Email", "LoginServer", QStringLiteral("")},
        {"Email", "PortaSMTP", QStringLiteral("587")},
        {"Email", "RequerSSL", QStringLiteral("0")},
        {"Email", "HomeAddr", QStringLiteral("loja@lojademo.com.br")},
        {"Email", "ReplyTo", QStringLiteral("contato@lojademo.com.br")},
        {"PV", "LeEtiBal", QStringLiteral("2")},
        {"PV", "EtiBalTamCod", QStringLiteral("6")},
        {"PV", "EtiBalDecPeso", QStringLiteral("2")},
        {"PV", "ChkQuantidade", QStringLiteral("0")},
        {"PV", "NCEstNeg", QStringLiteral("0")},
        {"PV", "SempreImprimirCV", QStringLiteral("0")},
        {"PV", "NuncaVenderDevedor", QStringLiteral("0")},
        {"PV", "PermitirValorZero", QStringLiteral("0")},
        {"PV", "PercDesconto", QStringLiteral("10")},
        {"Orcamento", "ApPosVenda", QStringLiteral("1")},
        {"Estoque", "PedAutorizaNeg", QStringLiteral("1")},
        {"Estoque", "UsaValidade", QStringLiteral("0")},
        {"Contas a Receber", "Prazo", QStringLiteral("30")},
        {"Contas a Receber", "Parcela", QStringLiteral("30")},
        {"Contas a Receber", "QuantMaxParcelas", QStringLiteral("3")},
        {"Contas a Receber", "GeraNumDoc", QStringLiteral("1")},
        {"Contas a Receber", "Juros", QStringLiteral("2,5")},
        {"Contas a Receber", "LkBanco", QStringLiteral("1")},
        {"Contas a Receber", "ATCB", QStringLiteral("0")},
        {"Comprovante", "Copias", QStringLiteral("1")},
        {"Comprovante", "ImpMemo", QStringLiteral("0")},
        {"Comprovante", "ImpSubTotal", QStringLiteral("1")},
        {"Comprovante", "ImpUnidade", QStringLiteral("1")},
        {"Comprovante", "chkImpCod", QStringLiteral("1")},
        {"Comprovante", "ImpDadosCli", QStringLiteral("1")},
        {"Comprovante", "ImpFatura", QStringLiteral("1")},
        {"Comprovante", "ImprimeTroco", QStringLiteral("1")},
        {"Comprovante", "ImpPagMisto", QStringLiteral("1")},
        {"Comprovante", "chkImpLogo", QStringLiteral("1")},
        {"Comprovante", "ChkCentro", QStringLiteral("1")},
        {"Comprovante", "ChkCentroObs", QStringLiteral("1")},
        {"Comprovante", "CabTamFonte", QStringLiteral("12")},
        {"Comprovante", "CabBold", QStringLiteral("1")},
        {"Impressao", "AjustaLogotipo", QStringLiteral("1")},
    };
}

// A plain two-colour mark; drawn pixel by pixel so that no font or windowing system is needed.
QByteArray logotipo() {
    QImage img(240, 80, QImage::Format_RGB32);
    // Traced through the loop: rows 56 to 63 are green across the whole width; a blue disc of
    // radius 22 is centred at (40,34); a blue bar covers x 80 to 219 and y 22 to 45; everything
    // else stays white.
    img.fill(QColor(255, 255, 255));
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const bool faixa = y >= 56 && y < 64;
            const int dx = x - 40, dy = y - 34;
            const bool circulo = dx * dx + dy * dy < 22 * 22;
            if (faixa)
                img.setPixelColor(x, y, QColor(0, 102, 51));
            else if (circulo || (x >= 80 && x < 220 && y >= 22 && y < 46))
                img.setPixelColor(x, y, QColor(0, 61, 153));
        }
    QByteArray png;
    // The PNG is encoded into memory through a QBuffer, so the bytes can be bound straight to the
    // image column.
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return png;
}

void insereArquivos(BancoDados& b) {
    const QStringList cols{QStringLiteral("ident"), QStringLiteral("texto"),
                           QStringLiteral("imagem")};
    // A null value typed as QByteArray, so the image column of a text-only row gets a null of
    // byte-array type.
    const QVariant semImagem(QMetaType::fromType<QByteArray>());
    insere(b, QStringLiteral("tabarquivos"), cols,
           {QStringLiteral("LOGOTIPO"), nulo(), logotipo()});
    insere(b, QStringLiteral("tabarquivos"), cols,
           {QStringLiteral("CprVenda"),
            QStringLiteral("LOJA DEMO\r\nRua Augusta, 1500 - Consolação - São Paulo/SP\r\nTelefone "
                           "(11) 3255-0000"),
            semImagem});
    insere(b, QStringLiteral("tabarquivos"), cols,
           {QStringLiteral("ObsVenda"),
            QStringLiteral(
                "Obrigado pela preferência!\r\nTrocas em até 30 dias com este comprovante.\r\n"),
            semImagem});
    insere(b, QStringLiteral("tabarquivos"), cols,
           {QStringLiteral("CprMemo"), QStringLiteral("Entrega:\r\nReferência:"), semImagem});
}

}  // namespace

void insereConfiguracao(BancoDados& b) {
    LoteInsercao kova(b, QStringLiteral("TABKOVAINI"),
                      {QStringLiteral("Secao"), QStringLiteral("Ident"), QStringLiteral("Valor")});
    for (const Config& c : configuracoes())
        kova.adiciona({QString::fromUtf8(c.secao), QString::fromUtf8(c.ident), c.valor});
    kova.descarrega();

    // insere returns the new identity, which ties the three TabConfig2 rows to this set.
    const qint64 conjunto = insere(b, QStringLiteral("TabConfig1"), {QStringLiteral("Descricao")},
                                   {QStringLiteral("CFe.0")});
    // Key and Value are quoted as identifiers, so that every engine reads them as column names.
    const QStringList cols{QStringLiteral("LkConfig1"), QStringLiteral("\"Key\""),
                           QStringLiteral("\"Value\"")};
    insere(b, QStringLiteral("TabConfig2"), cols,
           {conjunto, QStringLiteral("CFe.CRT"), QStringLiteral("1")});
    insere(b, QStringLiteral("TabConfig2"), cols,
           {conjunto, QStringLiteral("CFe.FormaEmissao"), QStringLiteral("")});
    insere(b, QStringLiteral("TabConfig2"), cols,
           {conjunto, QStringLiteral("CFe.Logotipo"), QStringLiteral("")});
    insereArquivos(b);
}

// Payment methods and card brands are inserted with explicit Controle values through insereComIds.
// Every other table below takes its identity from the engine, in insertion order.
void insereCadastros(BancoDados& b) {
    // Cash is always Controle 2; "Troca" and "PIX" are left for the program to create.
    insereComIds(
        b, QStringLiteral("tabest7"),
        {QStringLiteral("Controle"), QStringLiteral("recebimento"), QStringLiteral("fixo")},
        Linhas{{1, QStringLiteral("Cartão de crédito"), 1},
               {2, QStringLiteral("Dinheiro"), 1},
               {3, QStringLiteral("Cartão de débito"), 1},
               {4, QStringLiteral("Cheque"), 1},
               {5, QStringLiteral("A prazo"), 1},
               {6, QStringLiteral("Cobrança Bancária"), 1},
               {7, QStringLiteral("Vale Alimentação"), 0},
               {8, QStringLiteral("Vale Presente"), 0}});
    // The program maps VISA, MASTERCARD and AMEX to these fixed ids.
    insereComIds(b, QStringLiteral("tabcart"),
                 {QStringLiteral("Controle"), QStringLiteral("cartao")},
                 Linhas{{1, QStringLiteral("VISA")},
                        {2, QStringLiteral("MASTERCARD")},
                        {3, QStringLiteral("ELO")},
                        {4, QStringLiteral("AMEX")},
                        {5, QStringLiteral("HIPERCARD")}});

    // The four salespeople are inserted in this order. tabuser's LkVend below links to them by
    // their 1-based position.
    const QStringList vend{QStringLiteral("nome"), QStringLiteral("comissao"),
                           QStringLiteral("tipo")};
    insere(b, QStringLiteral("tabvend"), vend,
           {QStringLiteral("Ana Souza"), 3.0, QStringLiteral("Vendedor")});
    insere(b, QStringLiteral("tabvend"), vend,
           {QStringLiteral("Bruno Lima"), 2.5, QStringLiteral("Vendedor")});
    insere(b, QStringLiteral("tabvend"), vend,
           {QStringLiteral("Carla Dias"), 5.0, QStringLiteral("Gerente")});
    insere(b, QStringLiteral("tabvend"), vend,
           {QStringLiteral("Diego Alves"), 3.0, QStringLiteral("inativo")});

    const QStringList user{QStringLiteral("nome"),        QStringLiteral("senha"),
                           QStringLiteral("nivel"),       QStringLiteral("inativo"),
                           QStringLiteral("PVAltPreco"),  QStringLiteral("DescMax"),
                           QStringLiteral("LkVend"),      QStringLiteral("PVCancItem"),
                           QStringLiteral("PVCancVenda"), QStringLiteral("PvLibDev")};
    // Four discount limits, one for each user in UsuariosDemo order: caixa 5, gerente 15, admin 0,
    // antigo 5.
    const QList<double> descMax{5.0, 15.0, 0.0, 5.0};
    for (int i = 0; i < UsuariosDemo().size(); ++i) {
        const UsuarioDemo& u = UsuariosDemo()[i];
        // Level 2 and above get the price, item-cancel, sale-cancel and PvLibDev rights. Here that
        // is gerente and admin.
        const int direitos = u.nivel >= 2 ? 1 : 0;
        insere(b, QStringLiteral("tabuser"), user,
               {u.nome, u.senha, u.nivel, u.inativo ? 1 : 0, direitos, descMax[i],
                u.nivel < 3 ? i + 1 : 0, direitos, direitos, direitos});
    }

    const QStringList cx2{QStringLiteral("operacao"), QStringLiteral("Descricao")};
    insere(b, QStringLiteral("tabcx2"), cx2,
           {QStringLiteral("C"), QStringLiteral("Vendas à vista")});
    insere(b, QStringLiteral("tabcx2"), cx2,
           {QStringLiteral("C"), QStringLiteral("Suprimento de caixa")});
    insere(b, QStringLiteral("tabcx2"), cx2, {QStringLiteral("D"), QStringLiteral("Sangria")});
    const QStringList cx3{QStringLiteral("saldo"), QStringLiteral("Descricao"),
                          QStringLiteral("Inativo")};
    // dinheiro takes cents, so Caixa 01 opens with 200,00.
    insere(b, QStringLiteral("tabcx3"), cx3, {dinheiro(b, 20000), QStringLiteral("Caixa 01"), 0});
    insere(b, QStringLiteral("tabcx3"), cx3, {dinheiro(b, 0), QStringLiteral("Caixa 02"), 0});
    insere(b, QStringLiteral("tabcx3"), cx3,
           {dinheiro(b, 0), QStringLiteral("Caixa desativado"), 1});

    const QStringList banco{QStringLiteral("banco"), QStringLiteral("taxa"),
                            QStringLiteral("inicial")};
    insere(
        b, QStringLiteral("tabbanco"), banco,
        {QStringLiteral("Banco do Brasil - Cobrança"), dinheiro(b, 250), QStringLiteral("000123")});
    insere(b, QStringLiteral("tabbanco"), banco,
           {QStringLiteral("Caixa Econômica - Cobrança"), dinheiro(b, 320), QStringLiteral("1")});

    LoteInsercao cfop(b, QStringLiteral("tabcstcfop"),
                      {QStringLiteral("cst"), QStringLiteral("cfop")});
    for (const char* par :
         {"102:5102", "500:5405", "060:5405", "00:5102", "20:5102", "40:5102", "260:5405"}) {
        // Each pair is split at the colon; "060:5405" gives cst "060" and cfop "5405". Both stay
        // text, so leading zeros survive.
        const QStringList p = QString::fromLatin1(par).split(QLatin1Char(':'));
        cfop.adiciona({p[0], p[1]});
    }
    cfop.descarrega();
}

// This builds one named placeholder for each column. When there are fewer values than columns,
// valores.value(i) binds a null QVariant, and extra values are ignored. The identity comes from
// insereComIdentidade.
qint64 insere(BancoDados& b, const QString& tabela, const QStringList& colunas,
              const QVariantList& valores) {
    QStringList marcas;
    QVariantMap params;
    for (int i = 0; i < colunas.size(); ++i) {
        // For the columns nome and senha this yields "insert into tabuser(nome,senha)
        // values(:p0,:p1)".
        marcas << QStringLiteral(":p%1").arg(i);
        params.insert(QStringLiteral("p%1").arg(i), valores.value(i));
    }
    return b.insereComIdentidade(
        QStringLiteral("insert into %1(%2) values(%3)")
            .arg(tabela, colunas.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
        params);
}

void insereComIds(BancoDados& b, const QString& tabela, const QStringList& colunas,
                  const Linhas& linhas) {
    // SQL Server refuses explicit identity values unless IDENTITY_INSERT is on, and allows it on
    // only one table per session, so it is switched off again right after the batch.
    if (b.motor() == Motor::SqlServer)
        b.executa(QStringLiteral("set identity_insert %1 on").arg(tabela));
    LoteInsercao lote(b, tabela, colunas);
    for (const QVariantList& l : linhas) lote.adiciona(l);
    lote.descarrega();
    if (b.motor() == Motor::SqlServer)
        b.executa(QStringLiteral("set identity_insert %1 off").arg(tabela));
    // Explicit ids leave PostgreSQL's identity sequence behind; SQLite and SQL Server follow by
    // themselves.
    if (b.motor() == Motor::PostgreSql)
        b.executa(QStringLiteral("select setval(pg_get_serial_sequence('%1', 'controle'), "
                                 "(select max(Controle) from %1))")
                      .arg(tabela.toLower()));
}

}  // namespace interno

// This is the same value stored as Geral/Cnpj.
QString CnpjEmitenteDemo() { return interno::kCnpjEmitente; }

}  // namespace emissor::demo
