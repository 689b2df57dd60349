/*
 * Turns typed or scanned text into a tabest1 product and runs the sale's other product queries.
 * resolve looks the whole text up through porCodigoOuDescricao. When that gives no single product,
 * it splits a scale label with PartesEtiqueta, looks up the label's code part and reads its value
 * field into a quantity. All queries select kCampos and go through lista, which reads the columns
 * by index.
 */
#include "sale/LocalizaProduto.h"

#include <QSqlQuery>

namespace emissor {
namespace {

// lista reads these columns by position, so their order must not change without changing lista
// too.
const QString kCampos =
    QStringLiteral("select controle, produto, precovenda, precocusto, quantidade from tabest1 ");
const QString kAtivo = QStringLiteral("((inativo is null) or (inativo=0))");

// Null or unparsable stock gives the default DecimalExato; a double such as 2.5 goes through the
// text "2.500000" before Quantidade3.
DecimalExato leReal(const QVariant& v) {
    if (v.isNull()) return DecimalExato();
    const auto d = DecimalExato::deTexto(QString::number(v.toDouble(), 'f', 6));
    return d ? Quantidade3(*d) : DecimalExato();
}

// LIKE's own characters taken as themselves (the dialects say escape '\').
QString escapaLike(QString t) {
    // Backslashes are escaped first, so the escapes added next are not doubled: "50%_a\b" becomes
    // "50\%\_a\\b".
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return t;
}

// A scanned text holding two carriage returns in a row is cut right after them.
QString cortaRetornos(const QString& texto) {
    // The pair itself is kept: "ABC\r\rXYZ" gives "ABC\r\r", and text without the pair is returned
    // whole.
    const qsizetype p = texto.indexOf(QStringLiteral("\r\r"));
    return p < 0 ? texto : texto.left(p + 2);
}

}  // namespace

std::optional<std::pair<QString, QString>> PartesEtiqueta(const QString& texto, int tamCod) {
    // With tamCod 4, "2123400012345" gives code "1234" and value "0001234": the 11 - tamCod
    // characters after the code, so the last character is in neither part.
    if (texto.size() != 13 || !texto.startsWith(QLatin1Char('2')) || tamCod < 1 || tamCod > 10)
        return std::nullopt;
    return std::make_pair(texto.mid(1, tamCod), texto.mid(tamCod + 1, 11 - tamCod));
}

std::optional<DecimalExato> LeCampoEtiqueta(const QString& campo, int leEtiBal, int decPeso) {
    QString numero;
    if (leEtiBal == 1) {
        if (campo.size() < 3) return std::nullopt;
        // For an amount, the last two characters are decimals, so "0001234" reads "00012.34".
        numero = campo.left(campo.size() - 2) + QLatin1Char('.') + campo.right(2);
    } else if (leEtiBal == 2) {
        if (decPeso < 0 || decPeso > 5 || campo.size() < 5) return std::nullopt;
        // For a weight, only the first five characters count, decPeso of them decimals; with
        // decPeso 3, "0001234" reads "00.012".
        numero = campo.left(5 - decPeso) + QLatin1Char('.') + campo.mid(5 - decPeso, decPeso);
    } else {
        return std::nullopt;
    }
    for (QChar c : numero)
        if (!c.isDigit() && c != QLatin1Char('.')) return std::nullopt;
    return DecimalExato::deTexto(numero);
}

ResolucaoProduto LocalizaProduto::resolve(const QString& textoDigitado, const ConfigVenda& config) {
    const QString texto = cortaRetornos(textoDigitado);
    ResolucaoProduto r;
    QList<ProdutoVenda> achados = porCodigoOuDescricao(texto);
    // Zero or several matches fall through to the label reading; only exactly one match resolves
    // here.
    if (achados.size() == 1) {
        r.tipo = ResolucaoProduto::Produto;
        r.produto = achados.first();
        return r;
    }
    const auto partes =
        config.LeEtiBal >= 1 ? PartesEtiqueta(texto, config.EtiBalTamCod) : std::nullopt;
    // With LeEtiBal 0, or with text that is no label, the result stays Nenhum.
    if (!partes) return r;
    achados = porCodigoOuDescricao(partes->first);
    if (achados.size() != 1) return r;
    r.produto = achados.first();
    r.tipo = ResolucaoProduto::Produto;
    // Label kinds other than 1 and 2 give the product without a quantity.
    if (config.LeEtiBal != 1 && config.LeEtiBal != 2) return r;
    const QString prefixo = QStringLiteral(
        "O software está configurado para ler etiquetas geradas por balança, porém não foi "
        "possível obter o ");
    const auto valor = LeCampoEtiqueta(partes->second, config.LeEtiBal, config.EtiBalDecPeso);
    if (config.LeEtiBal == 1) {
        const DecimalExato preco = ArredondaABNT(DecimalExato::de(r.produto.precoVenda), 3);
        // A product without a price cannot turn an amount into a quantity.
        if (!valor || preco.sinal() <= 0) {
            // The product found stays in the result beside the error.
            r.tipo = ResolucaoProduto::ErroEtiqueta;
            r.erro = prefixo + QStringLiteral(" valor do produto da etiqueta.");
            return r;
        }
        // Example: an amount of 12.34 over a price of 4.50 gives 2.742, rounded to three decimals
        // by the ABNT rule.
        r.quantidade = DecimalExato::divide(*valor, preco, 3, RegraArredondamento::ABNT);
    } else {
        if (!valor) {
            r.tipo = ResolucaoProduto::ErroEtiqueta;
            r.erro = prefixo + QStringLiteral(" peso do produto da etiqueta.");
            return r;
        }
        r.quantidade = Quantidade3(*valor);
    }
    return r;
}

QList<ProdutoVenda> LocalizaProduto::porCodigoOuDescricao(const QString& texto) {
    // The code first: an index answers it; the description needs a scan of every product.
    QList<ProdutoVenda> r = lista(kCampos + QStringLiteral("where ") + kAtivo +
                                      QStringLiteral(" and (upper(codigo)=:txtDig)"),
                                  {{QStringLiteral(":txtDig"), texto.toUpper()}});
    // The description is compared only when no active code matches. It is compared as a whole
    // text, without wildcards and without regard to accents, so all products with that description
    // come back.
    if (!r.isEmpty()) return r;
    return lista(kCampos + QStringLiteral("where ") + kAtivo + QStringLiteral(" and (") +
                     m_banco.dialeto().comparaSemAcento(QStringLiteral("produto"),
                                                        QStringLiteral(":txtDig")) +
                     QLatin1Char(')'),
                 {{QStringLiteral(":txtDig"), texto}});
}

QList<ProdutoVenda> LocalizaProduto::porCodigo(const QString& texto) {
    // Unlike porCodigoOuDescricao, the text is trimmed and inactive products are found too.
    return lista(kCampos + QStringLiteral("where upper(codigo)=:pCod"),
                 {{QStringLiteral(":pCod"), texto.trimmed().toUpper()}});
}

QList<ProdutoVenda> LocalizaProduto::porCodigoOuTrecho(const QString& texto) {
    // Inactive products are included; the code must equal the text, while the description only has
    // to contain it.
    return lista(
        kCampos + QStringLiteral("where (upper(codigo)=:pCod) or (") +
            m_banco.dialeto().comparaSemAcento(QStringLiteral("produto"),
                                               QStringLiteral(":pTrecho"), true) +
            QStringLiteral(") order by produto"),
        {{QStringLiteral(":pCod"), texto.toUpper()},
         {QStringLiteral(":pTrecho"), QLatin1Char('%') + escapaLike(texto) + QLatin1Char('%')}});
}

std::optional<ProdutoVenda> LocalizaProduto::porControle(int controle) {
    const QList<ProdutoVenda> r = lista(kCampos + QStringLiteral("where controle=:pControle"),
                                        {{QStringLiteral(":pControle"), controle}});
    if (r.isEmpty()) return std::nullopt;
    return r.first();
}

bool LocalizaProduto::existemProdutosAtivos() {
    QSqlQuery q = m_banco.executa(QStringLiteral("select controle from tabest1 where ") + kAtivo);
    return q.next();
}

MelhorValidade LocalizaProduto::PegaMelhorValidade(int lkEst1) {
    MelhorValidade m;
    QSqlQuery q = m_banco.executa(
        QStringLiteral("select Quantidade, Saiu, Validade from tabest2b where lkproduto=:pProduto"),
        {{QStringLiteral(":pProduto"), lkEst1}});
    while (q.next()) {
        // A lot whose output has reached its quantity holds nothing and is skipped, as is a lot
        // without a readable date.
        if (q.value(0).toDouble() <= q.value(1).toDouble()) continue;
        const QDate data = m_banco.dialeto().leDataHora(q.value(2)).date();
        if (!data.isValid()) continue;
        // Lots dated the 10th and the 5th give the 5th with unica false; lots that share one date
        // keep unica true, and no lot at all leaves a null date.
        if (m.data.isValid() && data != m.data) m.unica = false;
        if (!m.data.isValid() || data < m.data) m.data = data;
    }
    return m;
}

QList<ProdutoVenda> LocalizaProduto::lista(const QString& sql, const QVariantMap& params) {
    QList<ProdutoVenda> r;
    QSqlQuery q = m_banco.executa(sql, params);
    const Dialeto& d = m_banco.dialeto();
    while (q.next())
        r.append(ProdutoVenda{q.value(0).toInt(), q.value(1).toString().trimmed(),
                              d.leDinheiro(q.value(2)), d.leDinheiro(q.value(3)),
                              leReal(q.value(4))});
    return r;
}

}  // namespace emissor
