#include "sale/PesquisaProdutos.h"

#include "frame/GravaLog.h"

#include <QSqlRecord>

namespace emissor {
namespace {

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

QList<ProdutoPesquisado> PesquisaProdutos::Pagina(const FiltroProdutos& filtro, int deslocamento,
                                                  int limite) {
    const Dialeto& d = m_banco.dialeto();
    const QString texto = filtro.texto.trimmed();
    QString sql = QStringLiteral(
        "select controle, codigo, produto, precovenda, quantidade, precocusto, fabricante "
        "from tabest1 where ((inativo is null) or (inativo=0))");
    QVariantMap params{{QStringLiteral("pLimite"), limite},
                       {QStringLiteral("pDeslocamento"), deslocamento}};
    if (!texto.isEmpty()) {
        sql += QStringLiteral(" and ((upper(codigo)=:txtDig1) or (") +
               d.comparaSemAcento(QStringLiteral("produto"), QStringLiteral(":txtDig2"), true) +
               QStringLiteral("))");
        params[QStringLiteral("txtDig1")] = texto.toUpper();
        params[QStringLiteral("txtDig2")] = (filtro.todoCampo ? QStringLiteral("%") : QString()) +
                                            Dialeto::escapaLike(texto) + QStringLiteral("%");
    }
    // Controle last: a stable order, so no row is lost or repeated between pages.
    sql += QStringLiteral(" order by ") + ColunaOrdem(filtro.campoOrdenar) +
           QStringLiteral(", controle") + d.paginacao();
    QSqlQuery q = m_banco.executa(sql, params);
    QList<ProdutoPesquisado> lista;
    while (q.next()) lista << leProduto(q, d);
    return lista;
}

void GaranteIndicesPesquisa(BancoDados& banco) {
    try {
        for (const QString& sql : banco.dialeto().sqlIndicePesquisa(
                 QStringLiteral("ix_tabest1_produto_pesquisa"), QStringLiteral("tabest1"),
                 QStringLiteral("produto")))
            banco.executa(sql);
    } catch (const ErroBanco& e) {
        GravaLog(QStringLiteral("Não foi possível criar o índice de pesquisa de produtos: ") +
                 e.texto());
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
