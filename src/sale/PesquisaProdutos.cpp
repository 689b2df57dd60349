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

// The trigram index finds a word anywhere in the description without reading every row; it
// needs three characters, and a description that must start with the text is already a range
// of the ordered index.
bool PesquisaProdutos::usaTrigramas(const FiltroProdutos& filtro, const QString& texto) {
    const QString trigramas = m_banco.dialeto().tabelaTrigramas(kTabela);
    if (!filtro.todoCampo || texto.size() < 3 || trigramas.isEmpty() || !temColunaBusca())
        return false;
    if (!m_temTrigramas) m_temTrigramas = m_banco.tabelaExiste(trigramas);
    return *m_temTrigramas;
}

QList<ProdutoPesquisado> PesquisaProdutos::Pagina(const FiltroProdutos& filtro, int deslocamento,
                                                  int limite) {
    const Dialeto& d = m_banco.dialeto();
    const QString texto = filtro.texto.trimmed();
    const bool busca = temColunaBusca();
    QString ordem = ColunaOrdem(filtro.campoOrdenar);
    if (busca && ordem == kOrigem) ordem = kBusca;
    Consulta c{
        kTabela,
        QStringLiteral("((inativo is null) or (inativo=0))"),
        ordem,
        {{QStringLiteral("pLimite"), limite}, {QStringLiteral("pDeslocamento"), deslocamento}}};
    if (texto.isEmpty()) return lePagina(c);
    c.condicao += QStringLiteral(" and ((upper(codigo)=:txtDig1) or (");
    c.params[QStringLiteral("txtDig1")] = texto.toUpper();
    if (!usaTrigramas(filtro, texto)) {
        const QString padrao = (filtro.todoCampo ? QStringLiteral("%") : QString()) +
                               Dialeto::escapaLike(texto) + QStringLiteral("%");
        c.condicao += (busca ? kBusca + QStringLiteral(" like :txtDig2 escape '\\'")
                             : d.comparaSemAcento(kOrigem, QStringLiteral(":txtDig2"), true)) +
                      QStringLiteral("))");
        c.params[QStringLiteral("txtDig2")] = busca ? d.dobraTexto(padrao) : padrao;
        return lePagina(c);
    }
    // A word that many rows hold fills the page within the first rows of the order: the
    // ordered index, walked that far, answers it exactly. Only a rarer word needs the
    // trigrams, whose cost grows with the rows found.
    if (ordem == kBusca) {
        Consulta janela = c;
        janela.fonte = QStringLiteral(
            "(select Controle, DescricaoBusca, inativo, codigo from tabest1 order by "
            "DescricaoBusca, Controle limit :pJanela) janela");
        janela.condicao += kBusca + QStringLiteral(" like :txtDig2 escape '\\'))");
        janela.params[QStringLiteral("pJanela")] = m_janelaOrdenada;
        janela.params[QStringLiteral("txtDig2")] =
            d.dobraTexto(QStringLiteral("%") + Dialeto::escapaLike(texto) + QStringLiteral("%"));
        QList<ProdutoPesquisado> pagina = lePagina(janela);
        if (pagina.size() == limite) return pagina;
    }
    c.condicao += d.condicaoTrigramas(kTabela, QStringLiteral(":txtDig2")) + QStringLiteral("))");
    c.params[QStringLiteral("txtDig2")] = d.fraseTrigramas(texto);
    return lePagina(c);
}

// The page's keys first, from the columns the indexes hold (the ordered one can answer
// alone), then the other columns of those rows only.
QList<ProdutoPesquisado> PesquisaProdutos::lePagina(const Consulta& c) {
    const Dialeto& d = m_banco.dialeto();
    // Controle last: a stable order, so no row is lost or repeated between pages.
    const QString sql =
        QStringLiteral(
            "select t.controle, t.codigo, t.produto, t.precovenda, t.quantidade, t.precocusto, "
            "t.fabricante from tabest1 t join (select Controle, %1 as chave from %2 where %3 "
            "order by %1, Controle%4) p on p.Controle = t.Controle order by p.chave, p.Controle")
            .arg(c.ordem, c.fonte, c.condicao, d.paginacao());
    QSqlQuery q = m_banco.executa(sql, c.params);
    QList<ProdutoPesquisado> lista;
    while (q.next()) lista << leProduto(q, d);
    return lista;
}

namespace {

// The table of trigrams where the engine needs one (SQLite), filled once, when it is made.
void garanteTrigramas(BancoDados& banco) {
    const Dialeto& d = banco.dialeto();
    const QString trigramas = d.tabelaTrigramas(kTabela);
    if (trigramas.isEmpty()) return;
    try {
        Transacao t(banco);
        for (const QString& sql : d.sqlTrigramas(kTabela, kBusca, !banco.tabelaExiste(trigramas)))
            banco.executa(sql);
        t.confirma();
    } catch (const ErroBanco& e) {
        GravaLog(QStringLiteral(
                     "Não foi possível criar o índice de trigramas da pesquisa de produtos: ") +
                 e.texto());
    }
}

}  // namespace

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
    // One at a time, until one is refused: a store without pg_trgm keeps the ordered index
    // and is told once.
    for (const QString& sql :
         d.sqlIndicesBusca(kTabela, kBusca, QStringLiteral("inativo, codigo"))) {
        try {
            banco.executa(sql);
        } catch (const ErroBanco& e) {
            GravaLog(QStringLiteral("Não foi possível criar o índice de pesquisa de produtos: ") +
                     e.texto());
            break;
        }
    }
    garanteTrigramas(banco);
}

std::pair<QByteArray, QString> PesquisaProdutos::Foto(qint64 controle) {
    QSqlQuery q = m_banco.executa(
        QStringLiteral("select foto, produto from tabest1 where controle=:pControle"),
        {{QStringLiteral("pControle"), controle}});
    if (!q.next()) return {};
    return {q.value(0).toByteArray(), q.value(1).toString()};
}

}  // namespace emissor
