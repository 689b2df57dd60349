// Products: a fixed showcase that the orders use and the special cases tests rely on, then
// generated products up to the size asked for.
#include "DadosDemo.h"
#include "DadosDemoInterno.h"
#include "DigitosDemo.h"
#include "LoteInsercao.h"
#include "Sorteio.h"

#include <array>

namespace emissor::demo {
namespace {

// One product family. The generated products draw a variant, a size if the list has any, and a
// price between precoMin and precoMax. The KG families leave tamanhos empty.
struct Categoria {
    const char* ncm;
    const char* nome;
    const char* unidade;
    int precoMin, precoMax;  // centavos
    QStringList variantes;
    QStringList tamanhos;
    const char* cst;  // ICMS CST or CSOSN, as the back office stores it
    int icms;
    const char* origem;
    const char* cest;
};

// clang-format off
const QList<Categoria>& categorias() {
    // Vitrine::categoria and the random draws index this list by position.
    static const QList<Categoria> c = {
        {"10063021", "Arroz", "UN", 1590, 3290, {"Branco Tipo 1", "Parboilizado", "Integral", "Agulhinha"}, {"1kg", "2kg", "5kg"}, "102", 0, "0", ""},
        {"17019900", "Açúcar", "UN", 299, 1290, {"Refinado", "Cristal", "Demerara", "Mascavo"}, {"1kg", "2kg", "5kg"}, "102", 0, "0", ""},
        {"09012100", "Café Torrado e Moído", "UN", 899, 3490, {"Tradicional", "Extraforte", "Gourmet"}, {"250g", "500g", "1kg"}, "102", 0, "0", ""},
        {"04012010", "Leite UHT", "UN", 429, 699, {"Integral", "Semidesnatado", "Zero Lactose"}, {"1L"}, "500", 0, "0", ""},
        {"22021000", "Refrigerante", "UN", 299, 1199, {"Cola", "Guaraná", "Laranja", "Limão", "Uva"}, {"350ml", "600ml", "1,5L", "2L"}, "060", 18, "0", "0300700"},
        {"22011000", "Água Mineral", "UN", 150, 899, {"sem Gás", "com Gás"}, {"500ml", "1,5L", "5L"}, "060", 18, "0", "0300400"},
        {"22030000", "Cerveja", "UN", 289, 1290, {"Pilsen", "Puro Malte", "Lager", "IPA"}, {"Lata 350ml", "Long Neck 355ml", "Garrafa 600ml"}, "060", 18, "0", "0302100"},
        {"19053100", "Biscoito", "UN", 199, 699, {"Recheado Chocolate", "Recheado Morango", "Maisena", "Amanteigado"}, {"100g", "140g", "200g", "400g"}, "00", 18, "0", ""},
        {"15079011", "Óleo de Soja", "UN", 599, 1099, {"Refinado"}, {"900ml"}, "20", 12, "0", ""},
        {"34011190", "Sabonete", "UN", 149, 599, {"Erva-Doce", "Lavanda", "Aveia", "Glicerinado"}, {"85g", "90g", "180g"}, "00", 18, "0", ""},
        {"33061000", "Creme Dental", "UN", 299, 1290, {"Menta", "Branqueador", "Infantil"}, {"50g", "90g", "180g"}, "102", 0, "0", ""},
        {"48181000", "Papel Higiênico", "UN", 599, 3490, {"Folha Simples", "Folha Dupla", "Folha Tripla"}, {"4 rolos", "12 rolos", "16 rolos"}, "102", 0, "0", ""},
        {"96081000", "Caneta Esferográfica", "UN", 99, 1590, {"Azul", "Preta", "Vermelha"}, {"1,0mm", "0,7mm"}, "40", 18, "1", ""},
        {"61091000", "Camiseta Algodão", "UN", 2490, 7990, {"Branca", "Preta", "Azul", "Cinza"}, {"P", "M", "G", "GG"}, "260", 18, "2", ""},
        {"85131010", "Lanterna de Bolso", "UN", 990, 4990, {"LED", "Recarregável"}, {"Pequena", "Média"}, "102", 0, "1", ""},
        {"39241000", "Pote Plástico", "UN", 350, 2990, {"Redondo", "Retangular", "Hermético"}, {"500ml", "1L", "2L"}, "102", 0, "0", ""},
        {"02013000", "Carne Bovina", "KG", 2990, 7990, {"Patinho", "Alcatra", "Contrafilé", "Acém"}, {}, "102", 0, "0", ""},
        {"08039000", "Banana", "KG", 399, 999, {"Prata", "Nanica", "Maçã"}, {}, "102", 0, "0", ""},
        {"04061010", "Queijo Mussarela", "KG", 3490, 6990, {"Fatiado", "Peça", "Ralado"}, {}, "102", 0, "0", ""},
        {"17049020", "Bala", "UN", 150, 699, {"de Goma", "Mastigável", "de Menta"}, {"100g", "150g", "500g"}, "102", 0, "0", ""},
        {"25010020", "Sal Refinado", "UN", 199, 499, {"Iodado", "Light"}, {"1kg"}, "102", 0, "0", ""},
        {"11010010", "Farinha de Trigo", "UN", 399, 899, {"Tipo 1", "Integral"}, {"1kg", "5kg"}, "102", 0, "0", ""},
        {"21011110", "Café Solúvel", "UN", 899, 2490, {"Tradicional", "Extraforte"}, {"50g", "100g", "200g"}, "102", 0, "0", ""},
        {"39232190", "Sacola Plástica", "UN", 10, 399, {"Retornável", "Biodegradável"}, {"Média", "Grande"}, "102", 0, "0", ""},
    };
    return c;
}
// clang-format on

const std::array<const char*, 8> kMarcas = {"Bom Grão", "Serra Azul", "Vale Verde", "Nativa",
                                            "Primor",   "Boa Safra",  "Dona Clara", "Ideal"};

// Selects how linhaVitrine fills codigo and cEan for a showcase entry.
enum class Codigo { Gtin, GtinErrado, Balanca, Interno2, Curto };

// categoria indexes categorias(). variante and tamanho only build the name and are not checked
// against the family's lists.
struct Vitrine {
    int categoria;
    const char* variante;
    const char* tamanho;
    int centavos;
    Codigo codigo;
    bool inativo = false;
};

// Orders and quotes refer to these by position; keep the order.
// clang-format off
const QList<Vitrine>& vitrine() {
    // Position i becomes the i-th row inserted by insereProdutos.
    static const QList<Vitrine> v = {
        {0, "Branco Tipo 1", "5kg", 2790, Codigo::Gtin},
        {1, "Refinado", "1kg", 479, Codigo::Gtin},
        {2, "Tradicional", "500g", 1890, Codigo::Gtin},
        {3, "Integral", "1L", 549, Codigo::Gtin},
        {4, "Cola", "2L", 999, Codigo::Gtin},
        {5, "sem Gás", "500ml", 250, Codigo::Gtin},
        {6, "Pilsen", "Lata 350ml", 389, Codigo::Gtin},
        {7, "Recheado Chocolate", "140g", 329, Codigo::Gtin},
        {8, "Refinado", "900ml", 799, Codigo::Gtin},
        {9, "Erva-Doce", "85g", 219, Codigo::Gtin},
        {10, "Menta", "90g", 459, Codigo::Gtin},
        {11, "Folha Dupla", "12 rolos", 2190, Codigo::Gtin},
        {12, "Azul", "1,0mm", 150, Codigo::Gtin},
        {13, "Branca", "M", 3990, Codigo::Gtin},
        {14, "LED", "Pequena", 2490, Codigo::Gtin},
        {15, "Hermético", "1L", 1250, Codigo::Gtin},
        {16, "Patinho", "", 4490, Codigo::Balanca},
        {17, "Prata", "", 698, Codigo::Balanca},
        {18, "Fatiado", "", 4990, Codigo::Balanca},
        {19, "de Goma", "100g", 349, Codigo::GtinErrado},
        {20, "Iodado", "1kg", 299, Codigo::GtinErrado},
        {21, "Tipo 1", "1kg", 529, Codigo::Gtin, true},
        {22, "Tradicional", "100g", 1490, Codigo::Interno2},
        {23, "Retornável", "Média", 199, Codigo::Curto},
    };
    return v;
}
// clang-format on

QString nomeProduto(const Categoria& c, const QString& variante, const QString& marca,
                    const QString& tamanho) {
    // Joins the family, variant, brand and size, skipping an empty size. Position 0, for example,
    // gives "Arroz Branco Tipo 1 Bom Grão 5kg".
    QStringList partes{QString::fromUtf8(c.nome), variante, marca};
    if (!tamanho.isEmpty()) partes << tamanho;
    return partes.join(QLatin1Char(' '));
}

QString gtinVitrine(int i) {
    // "7896" and the 8-digit value 1000 + i make a 12-digit body, and CompletaGtin appends the
    // 13th digit.
    return CompletaGtin(QStringLiteral("7896%1").arg(1000 + i, 8, 10, QLatin1Char('0')));
}

// Distinct for every k below 10^8 (7919 is prime to 10^8).
QString gtinGerado(qint64 k) {
    // Multiplying by 7919 and reducing mod 10^8 is a bijection. The qint64 keeps the product from
    // overflowing before the modulo.
    return CompletaGtin(
        QStringLiteral("7891%1").arg((k * 7919 + 104729) % 100000000, 8, 10, QLatin1Char('0')));
}

struct Linha {
    QString codigo, produto, cEan;
    qint64 preco, custo;
    double estoque;
    const Categoria* cat;
    QString marca;
    bool inativo;
};

// The values are in kColunasProduto order. cEan fills both cEan and cEanTrib, and the NCM goes
// into codipi.
QVariantList valores(BancoDados& b, const Linha& l) {
    const QString cst = QString::fromLatin1(l.cat->cst);
    // A CST 20 product has its base reduced.
    const double base = cst == QLatin1String("20") ? 61.11 : 100.0;
    return {l.codigo,
            l.produto,
            QString::fromLatin1(l.cat->unidade),
            interno::dinheiro(b, l.preco),
            interno::dinheiro(b, l.custo),
            l.estoque,
            l.marca,
            l.inativo ? 1 : 0,
            cst,
            double(l.cat->icms),
            QString::fromLatin1(l.cat->ncm),
            l.cEan,
            l.cEan,
            base,
            QString::fromLatin1(l.cat->cest),
            QString::fromLatin1(l.cat->origem)};
}

// Cost is 62 % of the price, truncated, so 2790 gives 1729. The brand cycles through kMarcas by i
// % 8.
Linha linhaVitrine(int i) {
    const Vitrine& v = vitrine()[i];
    const Categoria& c = categorias()[v.categoria];
    Linha l{{},
            {},
            {},
            v.centavos,
            v.centavos * 62 / 100,
            0,
            &c,
            QString::fromUtf8(kMarcas[i % kMarcas.size()]),
            v.inativo};
    l.produto =
        nomeProduto(c, QString::fromUtf8(v.variante), l.marca, QString::fromUtf8(v.tamanho));
    // KG products get 25.5. Every other product gets 100 + i, which some quote lines compare
    // against.
    l.estoque = qstrcmp(c.unidade, "KG") == 0 ? 25.5 : 100 + i;
    switch (v.codigo) {
        case Codigo::Gtin:
            l.codigo = l.cEan = gtinVitrine(i);
            break;
        case Codigo::GtinErrado:
            // The code is a valid GTIN with its check digit bumped, which is the same list
            // GtinsInvalidosDemo() returns.
            l.codigo = l.cEan = EstragaGtin(gtinVitrine(i));
            break;
        case Codigo::Balanca:
            // Positions 16 to 18 give scale codes 000101 to 000103. They have no cEan.
            l.codigo = QStringLiteral("%1").arg(101 + i - 16, 6, 10, QLatin1Char('0'));
            break;
        case Codigo::Interno2:
            // This internal code starts with 2 and carries a computed check digit. It leaves cEan
            // empty.
            l.codigo = CompletaGtin(QStringLiteral("200000000001"));
            break;
        case Codigo::Curto:
            // A short codigo with a valid GTIN kept only in cEan.
            l.codigo = QStringLiteral("1001");
            l.cEan = gtinVitrine(i);
            break;
    }
    return l;
}

// The draws come in a fixed sequence: family, brand, variant, size, price, ending, cost, stock,
// then negative stock. Adding or reordering a draw changes every product after it for the same
// seed.
Linha linhaGerada(Sorteio& s, qint64 k) {
    const Categoria& c = categorias()[int(s.entre(0, categorias().size() - 1))];
    Linha l;
    l.cat = &c;
    l.marca = QString::fromUtf8(kMarcas[size_t(s.entre(0, kMarcas.size() - 1))]);
    const QString variante = c.variantes[int(s.entre(0, c.variantes.size() - 1))];
    const QString tamanho =
        c.tamanhos.isEmpty() ? QString() : c.tamanhos[int(s.entre(0, c.tamanhos.size() - 1))];
    l.produto = nomeProduto(c, variante, l.marca, tamanho);
    // Prices end in 9 or 0 cents, as shelves show them.
    l.preco = s.entre(c.precoMin / 10, c.precoMax / 10) * 10 + (s.chance(70) ? 9 : 0);
    // Cost is 50 to 75 % of the price, truncated.
    l.custo = l.preco * s.entre(50, 75) / 100;
    const bool balanca = qstrcmp(c.unidade, "KG") == 0;
    // KG stock is drawn in thousandths, from 0 to 80 kg. Unit stock is drawn from 0 to 400.
    l.estoque = balanca ? double(s.entre(0, 80000)) / 1000.0 : double(s.entre(0, 400));
    if (s.chance(2)) l.estoque = -double(s.entre(1, 5));  // back office lets stock go negative
    l.inativo = false;
    // KG codes are 100000 + k. Since k starts at the showcase size, they never collide with 000101
    // to 000103. The arg width is only a minimum.
    if (balanca)
        l.codigo = QStringLiteral("%1").arg(100000 + k, 6, 10, QLatin1Char('0'));
    else
        l.codigo = l.cEan = gtinGerado(k);
    return l;
}

// The order here must match the list valores() returns.
const QStringList kColunasProduto = {
    QStringLiteral("codigo"),     QStringLiteral("produto"),     QStringLiteral("unidade"),
    QStringLiteral("precovenda"), QStringLiteral("precocusto"),  QStringLiteral("quantidade"),
    QStringLiteral("fabricante"), QStringLiteral("inativo"),     QStringLiteral("cst"),
    QStringLiteral("icms"),       QStringLiteral("codipi"),      QStringLiteral("cEan"),
    QStringLiteral("cEanTrib"),   QStringLiteral("BaseCalculo"), QStringLiteral("cest"),
    QStringLiteral("origem")};

}  // namespace

// insereProdutos never writes fewer rows than this.
int ProdutosMinimos() { return int(vitrine().size()); }

// The codes are rebuilt exactly as linhaVitrine builds them for its GtinErrado entries.
QStringList GtinsInvalidosDemo() {
    QStringList r;
    for (int i = 0; i < vitrine().size(); ++i)
        if (vitrine()[i].codigo == Codigo::GtinErrado) r << EstragaGtin(gtinVitrine(i));
    return r;
}

QStringList NcmsDemo() {
    QStringList r;
    for (const Categoria& c : categorias()) r << QString::fromLatin1(c.ncm);
    return r;
}

namespace interno {

// The list is built once, from the same linhaVitrine rows that insereProdutos inserts, so names,
// codes and prices match the table.
const QList<ProdutoVitrine>& Vitrine() {
    static const QList<ProdutoVitrine> lista = [] {
        QList<ProdutoVitrine> r;
        for (int i = 0; i < vitrine().size(); ++i) {
            const Linha l = linhaVitrine(i);
            r.append({l.produto, l.codigo, QString::fromLatin1(l.cat->unidade), l.preco, l.custo});
        }
        return r;
    }();
    return lista;
}

// The showcase goes first in position order. The generated products follow, from k =
// ProdutosMinimos() up to n - 1. A quantity below the minimum still writes the whole showcase, and
// the fixed seed repeats the same products on every run.
void insereProdutos(BancoDados& b, int quantidade) {
    LoteInsercao lote(b, QStringLiteral("tabest1"), kColunasProduto);
    const int n = std::max(quantidade, ProdutosMinimos());
    for (int i = 0; i < ProdutosMinimos(); ++i) lote.adiciona(valores(b, linhaVitrine(i)));
    Sorteio s(20240610);
    for (int k = ProdutosMinimos(); k < n; ++k) lote.adiciona(valores(b, linhaGerada(s, k)));
    lote.descarrega();
}

}  // namespace interno
}  // namespace emissor::demo
