#pragma once
// Turns what the cashier typed or scanned into a product of tabest1: the exact code (or, when
// no code matches, the exact description without regard to case and accents), then the
// scale-label barcode. All the product SQL of the sale screen lives here.
#include "frame/BancoDados.h"
#include "sale/ConfigVenda.h"
#include "sale/ItemVenda.h"

#include <QDate>
#include <QList>
#include <optional>

namespace emissor {

struct ProdutoVenda {
    int controle = 0;
    QString produto;
    Dinheiro precoVenda;
    Dinheiro precoCusto;
    DecimalExato quantidade;  // stock
};

// What a scanned or typed text resolved to.
struct ResolucaoProduto {
    enum Tipo { Nenhum, Produto, ErroEtiqueta } tipo = Nenhum;
    ProdutoVenda produto;
    std::optional<DecimalExato> quantidade;  // from a scale label
    QString erro;                            // ErroEtiqueta: the box's text
};

// The earliest expiry of a product's lots that still hold goods (PegaMelhorValidade).
struct MelhorValidade {
    QDate data;  // null: no lot with a date
    bool unica = true;
};

// The value field of a scale label read as the label's kind says; nothing when unreadable.
// LeEtiBal 1: an amount with two decimals; 2: a weight with EtiBalDecPeso decimals.
std::optional<DecimalExato> LeCampoEtiqueta(const QString& campo, int leEtiBal, int decPeso);
// The product code and value field of a 13-character label starting with "2".
std::optional<std::pair<QString, QString>> PartesEtiqueta(const QString& texto, int tamCod);

class LocalizaProduto {
public:
    explicit LocalizaProduto(BancoDados& banco) : m_banco(banco) {}

    // The grid's product column (the trimmed text).
    ResolucaoProduto resolve(const QString& texto, const ConfigVenda& config);
    // Active products whose code is the text; when none, whose description is the text.
    QList<ProdutoVenda> porCodigoOuDescricao(const QString& texto);
    // Any product (active or not) whose code is the text: the sale by value.
    QList<ProdutoVenda> porCodigo(const QString& texto);
    // The product prompt: code, or description containing the text (wildcards escaped).
    QList<ProdutoVenda> porCodigoOuTrecho(const QString& texto);
    std::optional<ProdutoVenda> porControle(int controle);
    bool existemProdutosAtivos();
    MelhorValidade PegaMelhorValidade(int lkEst1);

private:
    QList<ProdutoVenda> lista(const QString& sql, const QVariantMap& params);
    BancoDados& m_banco;
};

}  // namespace emissor
