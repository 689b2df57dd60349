#include "fiscal/ConstroiCFe.h"

#include "backoffice/FormasRecebimento.h"
#include "fiscal/GruposICMS.h"
#include "fiscal/LeiauteCFe.h"
#include "fiscal/MeioPagamento.h"
#include "fiscal/ValoresItemCFe.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/TKOVAINI.h"

#include <QSqlQuery>
#include <stdexcept>

namespace emissor {
namespace {

const DecimalExato kCem = DecimalExato::inteiro(100);
const DecimalExato kCentavo = DecimalExato::de(1, 2);
const QString kNaoEmitido = QStringLiteral(" O CF-e não será emitido.");

DecimalExato abnt2(const DecimalExato& v) { return ArredondaABNT(v, 2); }

// A sale whose values cannot make a CF-e; the text is for the operator.
class RecusaValores : public std::runtime_error {
public:
    explicit RecusaValores(const QString& texto) : std::runtime_error(texto.toStdString()) {}
    QString texto() const { return QString::fromStdString(what()); }
};

// The regional number format: thousands '.', decimals ',', an exact half away from zero.
QString numeroBR(const DecimalExato& v) {
    const QString t = v.arredondado(2, RegraArredondamento::MeioAcima).paraTexto(2);
    const bool negativo = t.startsWith(QLatin1Char('-'));
    QString inteiro = t.mid(negativo ? 1 : 0, t.indexOf(QLatin1Char('.')) - (negativo ? 1 : 0));
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    return (negativo ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') + t.right(2);
}

QString moedaBR(const DecimalExato& v) { return QStringLiteral("R$ ") + numeroBR(v); }

QString percentual(const DecimalExato& valor, const DecimalExato& total) {
    if (total.zero()) return numeroBR(DecimalExato{});
    return numeroBR(DecimalExato::divide(valor * kCem, total, 2, RegraArredondamento::MeioAcima));
}

QString leCST(const QString& ident, RegimeTributario regime) {
    QString cst = kovaini().ReadString(QStringLiteral("VIz.uvu"), ident, QString()).trimmed();
    if (cst.isEmpty())
        cst = regime == RegimeTributario::SimplesNacional ? QStringLiteral("49")
                                                          : QStringLiteral("01");
    return cst;
}

struct LinhaPagamento {
    int lkEst7 = 0;
    Dinheiro valor;
    Dinheiro troco;
};

// The order's payment rows but those of 0.00, which would go as empty MP lines.
QList<LinhaPagamento> lePagamentos(BancoDados& banco, qint64 pedido) {
    QSqlQuery q = banco.executa(
        QStringLiteral(
            "select LkEst7, Valor, pgTroco from tabest3r where lkest3a=:pPedido order by Controle"),
        {{QStringLiteral("pPedido"), pedido}});
    QList<LinhaPagamento> linhas;
    while (q.next()) {
        const LinhaPagamento l{q.value(0).toInt(), banco.dialeto().leDinheiro(q.value(1)),
                               banco.dialeto().leDinheiro(q.value(2))};
        if (abnt2(DecimalExato::de(l.valor)).zero())
            GravaLog(QStringLiteral("Pagamento de R$ 0,00 (LkEst7=%1) não enviado ao SAT")
                         .arg(l.lkEst7));
        else
            linhas.append(l);
    }
    return linhas;
}

void confereTotal(const DecimalExato& total, qint64 pedido) {
    if (total.sinal() <= 0)
        throw RecusaValores(
            QStringLiteral(
                "O pedido %1 tem valor total de %2. Não é possível emitir CF-e sem valor.")
                .arg(pedido)
                .arg(moedaBR(total)));
}

// What two or more payment rows leave short of the total: a cent at most.
DecimalExato diferencaDosPagamentos(const QList<LinhaPagamento>& linhas, const DecimalExato& total,
                                    qint64 pedido) {
    DecimalExato soma;
    for (const LinhaPagamento& l : linhas) soma += abnt2(DecimalExato::de(l.valor));
    const DecimalExato falta = total - soma;
    if (falta > kCentavo)
        throw RecusaValores(
            QStringLiteral(
                "Os pagamentos do pedido %1 somam %2, menos que o total de %3 (faltam %4). "
                "Corrija os pagamentos do pedido.")
                .arg(pedido)
                .arg(moedaBR(soma), moedaBR(total), moedaBR(falta)) +
            kNaoEmitido);
    return falta.sinal() > 0 ? falta : DecimalExato{};
}

// Two or more payment rows carry their own amounts: what they leave short of the total may only
// be a rounding difference (one cent at most), which goes as "Outros". None for one row. The MP
// lines they make stay within the layout's count.
DecimalExato faltaNosPagamentos(const QList<LinhaPagamento>& linhas, const DecimalExato& total,
                                qint64 pedido) {
    if (linhas.size() < 2) return {};
    const DecimalExato falta = diferencaDosPagamentos(linhas, total, pedido);
    const qsizetype mps = linhas.size() + (falta.sinal() > 0 ? 1 : 0);
    if (mps > kMaxPagamentosCFe)
        throw RecusaValores(
            QStringLiteral("Os pagamentos do pedido %1 ocupariam %2 linhas no CF-e, que aceita no "
                           "máximo %3. Junte os pagamentos da mesma forma de pagamento.")
                .arg(pedido)
                .arg(mps)
                .arg(kMaxPagamentosCFe) +
            kNaoEmitido);
    return falta;
}

void recusa(const QString& texto) {
    GravaLog(QStringLiteral("Emissão recusada antes do envio ao SAT: ") + texto);
    ExibeMensagem(texto, QStringLiteral("ERRO"));
}

int recebimentoDoPedido(BancoDados& banco, qint64 pedido) {
    QSqlQuery q =
        banco.executa(QStringLiteral("select LkReceb from tabest3a where controle=:pPedido"),
                      {{QStringLiteral("pPedido"), pedido}});
    if (!q.next())
        throw ErroBanco(QStringLiteral("O pedido %1 não foi localizado no sistema.").arg(pedido));
    return q.value(0).toInt();
}

// Several payment rows: one MP each, and a "99" for the cent they may leave short of the total.
// One row or none: the whole total in one MP, with the change on top for cash so the SAT gives it.
QList<PagamentoCFe> pagamentos(BancoDados& banco, qint64 pedido, const DecimalExato& total,
                               const QString& versao) {
    const QList<LinhaPagamento> linhas = lePagamentos(banco, pedido);
    const DecimalExato falta = faltaNosPagamentos(linhas, total, pedido);
    QList<PagamentoCFe> mps;
    if (linhas.size() > 1) {
        for (const LinhaPagamento& l : linhas)
            mps.append(
                {CodigoMeioPagamento(banco, l.lkEst7, versao), abnt2(DecimalExato::de(l.valor))});
        if (falta.sinal() > 0) mps.append({QStringLiteral("99"), falta});
        return mps;
    }
    const int metodo =
        linhas.isEmpty() ? recebimentoDoPedido(banco, pedido) : linhas.first().lkEst7;
    DecimalExato valor = total;
    if (metodo == LkRecebDinheiro && !linhas.isEmpty() && linhas.first().troco > Dinheiro{})
        valor += abnt2(DecimalExato::de(linhas.first().troco));
    mps.append({CodigoMeioPagamento(banco, metodo, versao), valor});
    return mps;
}

// What PreencheProdutos and PreencheDestinatario refuse already, again for whoever built the
// order another way: nothing reaches the SAT that the layout has no room for.
void confereItensEDestinatario(const QList<TDadosProduto>& itens, RegimeTributario regime,
                               const TDadosDestinatario& destinatario) {
    if (const QString r = RecusaQuantidadeItens(itens.size()); !r.isEmpty()) throw RecusaValores(r);
    for (const TDadosProduto& p : itens) {
        const QString codigo = regime == RegimeTributario::Normal ? p.CST : p.CSOSN;
        if (!GrupoICMSDoCodigo(regime, CodigoICMSDoProduto(codigo, regime)))
            throw RecusaValores(
                QStringLiteral("O produto do item %1 (\"%2\") tem o código de ICMS \"%3\", que "
                               "o CF-e-SAT não aceita. Corrija o cadastro do produto.")
                    .arg(p.nItem)
                    .arg(p.DesProduto, codigo) +
                kNaoEmitido);
    }
    if (const QString r = RecusaDocumentoDestinatario(destinatario); !r.isEmpty())
        throw RecusaValores(r);
}

// Each item with an IBPT rate carries its share of vCFeLei12741 in cents: the shares add up to
// the total, which keeps its own rounding (TributosAproximadosCFe). Written into the prepared
// items themselves, so the document shares them instead of copying every item.
void tributosDosItens(QList<TDadosProduto>& itens, const DecimalExato& total) {
    QList<DecimalExato> exatos;
    exatos.reserve(itens.size());
    for (const TDadosProduto& p : std::as_const(itens))
        exatos.append(p.ComTributosAproximados ? p.TributosAproximados : DecimalExato{});
    const QList<DecimalExato> centavos = DistribuiCentavos(exatos, total);
    for (qsizetype i = 0; i < itens.size(); ++i) itens[i].ValorTributosAproximados = centavos.at(i);
}

DocumentoVendaCFe montaDocumento(BancoDados& banco, EstadoEmissao& estado,
                                 const TDadosDestinatario& destinatario,
                                 const DadosIdentificacaoCFe& identificacao) {
    DocumentoVendaCFe doc;
    doc.identificacao = identificacao;
    doc.destinatario = destinatario;
    doc.cst = CSTPadraoPISCOFINS(identificacao.regime);
    confereItensEDestinatario(estado.produtos, identificacao.regime, destinatario);
    const TotaisProdutos& t = estado.totais;
    // The items' net values add up to it, as the SAT will add them.
    const DecimalExato total = t.ValorProdutos;
    confereTotal(total, estado.pedido);
    doc.vCFeLei12741 = TributosAproximadosCFe(t);
    tributosDosItens(estado.produtos, doc.vCFeLei12741);
    doc.itens = estado.produtos;  // shared, not copied
    doc.pagamentos = pagamentos(banco, estado.pedido, total, identificacao.versaoDadosEnt);
    doc.infCpl = TextoTributosAproximados(t, total);
    return doc;
}

}  // namespace

CSTsPISCOFINS CSTPadraoPISCOFINS(RegimeTributario regime) {
    return {leCST(QStringLiteral("CSTPIS"), regime), leCST(QStringLiteral("CSTCOFINS"), regime)};
}

DecimalExato TributosAproximadosCFe(const TotaisProdutos& t) {
    return abnt2(t.TributosFederais) + abnt2(t.TributosEstaduais) + abnt2(t.TributosMunicipais);
}

QString TextoTributosAproximados(const TotaisProdutos& t, const DecimalExato& total) {
    const DecimalExato federal = abnt2(t.TributosFederais);
    const DecimalExato estadual = abnt2(t.TributosEstaduais);
    const DecimalExato municipal = abnt2(t.TributosMunicipais);
    // The percents come from the exact amounts: they show the table's rates, not a rounding.
    QString texto = QStringLiteral("Valor aprox. tributos: Federal ") + moedaBR(federal) +
                    QStringLiteral(" (") + percentual(t.TributosFederais, total) +
                    QStringLiteral("%), ") + QStringLiteral("Estadual ") + moedaBR(estadual) +
                    QStringLiteral(" (") + percentual(t.TributosEstaduais, total) +
                    QStringLiteral("%)");
    if (municipal.sinal() > 0)
        texto += QStringLiteral(", Municipal ") + moedaBR(municipal) + QStringLiteral(" (") +
                 percentual(t.TributosMunicipais, total) + QStringLiteral("%)");
    return texto + QStringLiteral(". Fonte: IBPT");
}

bool ConfereTotalEPagamentos(BancoDados& banco, const EstadoEmissao& estado) {
    try {
        confereTotal(estado.totais.ValorProdutos, estado.pedido);
        faltaNosPagamentos(lePagamentos(banco, estado.pedido), estado.totais.ValorProdutos,
                           estado.pedido);
        return true;
    } catch (const RecusaValores& r) {
        recusa(r.texto());
    } catch (const ErroBanco& e) {
        GravaLog(QStringLiteral("Erro ao ler os pagamentos do pedido: ") + e.texto());
        ExibeMensagem(
            QStringLiteral("Erro ao acessar o banco de dados, tabela TabEst3r: ") + e.texto(),
            QStringLiteral("ERRO"));
    }
    return false;
}

bool ConstroiCFe(BancoDados& banco, EstadoEmissao& estado, const TDadosDestinatario& destinatario,
                 const DadosIdentificacaoCFe& identificacao) {
    try {
        // The sale data carry no Id: the access key is the SAT's, known from its answer.
        estado.chaveAcesso.clear();
        GravaLog(QStringLiteral("CFe inicializado"));
        const DocumentoVendaCFe doc = montaDocumento(banco, estado, destinatario, identificacao);
        GravaLog(QStringLiteral("Gerando XML..."));
        estado.xmlPendente = EscreveVendaCFe(doc);
        GravaLog(QStringLiteral("XML gerado, tamanho: %1").arg(estado.xmlPendente.size()));
        return true;
    } catch (const RecusaValores& r) {
        recusa(r.texto());
    } catch (const ErroBanco& e) {
        GravaLog(QStringLiteral("Erro na rotina ConstroiCFe: ") + e.texto());
        ExibeMensagem(
            QStringLiteral("Ocorreu um erro na execução deste programa. Mensagem de erro: ") +
            e.texto());
    } catch (const std::exception& e) {
        const QString erro = QString::fromUtf8(e.what());
        GravaLog(QStringLiteral("Erro na rotina ConstroiCFe: ") + erro);
        ExibeMensagem(
            QStringLiteral("Ocorreu um erro na execução deste programa. Mensagem de erro: ") +
            erro);
    }
    estado.xmlPendente.clear();
    return false;
}

}  // namespace emissor
