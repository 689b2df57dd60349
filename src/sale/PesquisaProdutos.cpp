#include "sale/PesquisaProdutos.h"

#include "frame/GravaLog.h"

#include <QSqlRecord>

namespace emissor {
namespace {

const QString kTabela = QStringLiteral("tabest1");
const QString kOrigem = QStringLiteral("produto");
const QString kBusca = QStringLiteral("DescricaoBusca");

ProdutoPesquisado leProduto(const QSqlQuery& q, const Dialeto& d) {
    ProdutoPesquisado p;
    p.controle = q.value(0).toLongLong();
    p.codigo = q.value(1).toString();
    p.produto = q.value(2).toString();
    p.precoVenda = d.leDinheiro(q.value(3));
    p.quantidade = DecimalExato::deTexto(q.value(4).toString()).value_or(DecimalExato());
    p.precoCusto = d.leDinheiro(q.value(5));
    p.fabricante = q.value(6).toString();
    return p;
}

}  // namespace

QString PesquisaProdutos::ColunaOrdem(const QString& campo) {
    // The grid names the column; only these reach the statement.
    static const QStringList kColunas = {QStringLiteral("codigo"), QStringLiteral("produto"),
                                         QStringLiteral("precovenda"), QStringLiteral("quantidade"),
                                         QStringLiteral("fabricante")};
    const QString c = campo.trimmed().toLower();
    return kColunas.contains(c) ? c : QStringLiteral("produto");
}

// The stored folded description when the store has it: an index orders it and a page stops
// early; an older store that could not get it is compared row by row, as before.
bool PesquisaProdutos::temColunaBusca() {
    if (!m_temColunaBusca) m_temColunaBusca = m_banco.colunaExiste(kTabela, kBusca);
    return *m_temColunaBusca;
}

QList<ProdutoPesquisado> PesquisaProdutos::Pagina(const FiltroProdutos& filtro, int deslocamento,
                                                  int limite) {
    const Dialeto& d = m_banco.dialeto();
    const bool busca = temColunaBusca();
    const QString texto = filtro.texto.trimmed();
    QString sql = QStringLiteral(
        "select controle, codigo, produto, precovenda, quantidade, precocusto, fabricante "
        "from tabest1 where ((inativo is null) or (inativo=0))");
    QVariantMap params{{QStringLiteral("pLimite"), limite},
                       {QStringLiteral("pDeslocamento"), deslocamento}};
    if (!texto.isEmpty()) {
        const QString descricao =
            busca ? kBusca + QStringLiteral(" like :txtDig2 escape '\\'")
                  : d.comparaSemAcento(kOrigem, QStringLiteral(":txtDig2"), true);
        sql += QStringLiteral(" and ((upper(codigo)=:txtDig1) or (") + descricao +
               QStringLiteral("))");
        params[QStringLiteral("txtDig1")] = texto.toUpper();
        const QString padrao = (filtro.todoCampo ? QStringLiteral("%") : QString()) +
                               Dialeto::escapaLike(texto) + QStringLiteral("%");
        params[QStringLiteral("txtDig2")] = busca ? d.dobraTexto(padrao) : padrao;
    }
    QString ordem = ColunaOrdem(filtro.campoOrdenar);
    if (busca && ordem == kOrigem) ordem = kBusca;
    // Controle last: a stable order, so no row is lost or repeated between pages.
    sql += QStringLiteral(" order by ") + ordem + QStringLiteral(", controle") + d.paginacao();
    QSqlQuery q = m_banco.executa(sql, params);
    QList<ProdutoPesquisado> lista;
    while (q.next()) lista << leProduto(q, d);
    return lista;
}

void GaranteIndicesPesquisa(BancoDados& banco) {
    const Dialeto& d = banco.dialeto();
    try {
        Transacao t(banco);
        if (!banco.colunaExiste(kTabela, kBusca))
            banco.executa(d.sqlAdicionaColuna(kTabela, kBusca, d.tipoColunaBusca(kOrigem)));
        for (const QString& sql : d.sqlGatilhosBusca(kTabela, kOrigem, kBusca)) banco.executa(sql);
        // Rows written before the triggers existed: rewriting the description runs them (a
        // computed column is never empty).
        banco.executa(QStringLiteral("update %1 set %2 = %2 where %3 is null and %2 is not null")
                          .arg(kTabela, kOrigem, kBusca));
        t.confirma();
    } catch (const ErroBanco& e) {
        GravaLog(QStringLiteral("Não foi possível criar a coluna de pesquisa de produtos: ") +
                 e.texto());
        return;
    }
    // One at a time: a store that refuses the trigram index (no pg_trgm) keeps the ordered one.
    for (const QString& sql :
         d.sqlIndicesBusca(kTabela, kBusca, QStringLiteral("inativo, codigo"))) {
        try {
            banco.executa(sql);
        } catch (const ErroBanco& e) {
            GravaLog(QStringLiteral("Não foi possível criar o índice de pesquisa de produtos: ") +
                     e.texto());
        }
    }
}

std::pair<QByteArray, QString> PesquisaProdutos::Foto(qint64 controle) {
    QSqlQuery q = m_banco.executa(
        QStringLiteral("select foto, produto from tabest1 where controle=:pControle"),
        {{QStringLiteral("pControle"), controle}});
    if (!q.next()) return {};
    return {q.value(0).toByteArray(), q.value(1).toString()};
}

}  // namespace emissor
