#include "fiscal/ConstroiCFe.h"

#include "backoffice/FormasRecebimento.h"
#include "fiscal/MeioPagamento.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/TKOVAINI.h"

#include <QSqlQuery>
#include <stdexcept>

namespace emissor {
namespace {

const DecimalExato kCem = DecimalExato::inteiro(100);

DecimalExato abnt2(const DecimalExato& v) { return ArredondaABNT(v, 2); }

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
    if (cst.isEmpty()) cst = regime == RegimeTributario::SimplesNacional ? QStringLiteral("49") : QStringLiteral("01");
    return cst;
}

struct LinhaPagamento {
    int lkEst7 = 0;
    Dinheiro valor;
    Dinheiro troco;
};

QList<LinhaPagamento> lePagamentos(BancoDados& banco, qint64 pedido) {
    QSqlQuery q = banco.executa(
        QStringLiteral("select LkEst7, Valor, pgTroco from tabest3r where lkest3a=:pPedido order by Controle"),
        {{QStringLiteral("pPedido"), pedido}});
    QList<LinhaPagamento> linhas;
    while (q.next())
        linhas.append({q.value(0).toInt(), banco.dialeto().leDinheiro(q.value(1)), banco.dialeto().leDinheiro(q.value(2))});
    return linhas;
}

int recebimentoDoPedido(BancoDados& banco, qint64 pedido) {
    QSqlQuery q = banco.executa(QStringLiteral("select LkReceb from tabest3a where controle=:pPedido"),
                                {{QStringLiteral("pPedido"), pedido}});
    if (!q.next()) throw ErroBanco(QStringLiteral("O pedido %1 não foi localizado no sistema.").arg(pedido));
    return q.value(0).toInt();
}

// Several payment rows: one MP each, and a "99" for what they leave short of the total. One
// row or none: the whole total in one MP, with the change on top for cash so the SAT gives it.
QList<PagamentoCFe> pagamentos(BancoDados& banco, qint64 pedido, const DecimalExato& total, const QString& versao) {
    const QList<LinhaPagamento> linhas = lePagamentos(banco, pedido);
    QList<PagamentoCFe> mps;
    if (linhas.size() > 1) {
        DecimalExato soma;
        for (const LinhaPagamento& l : linhas) {
            mps.append({CodigoMeioPagamento(banco, l.lkEst7, versao), abnt2(DecimalExato::de(l.valor))});
            soma += mps.last().vMP;
        }
        if (total > soma) mps.append({QStringLiteral("99"), abnt2(total - soma)});
        return mps;
    }
    const int metodo = linhas.isEmpty() ? recebimentoDoPedido(banco, pedido) : linhas.first().lkEst7;
    DecimalExato valor = total;
    if (metodo == LkRecebDinheiro && !linhas.isEmpty() && linhas.first().troco > Dinheiro{})
        valor += abnt2(DecimalExato::de(linhas.first().troco));
    mps.append({CodigoMeioPagamento(banco, metodo, versao), valor});
    return mps;
}

DocumentoVendaCFe montaDocumento(BancoDados& banco, const EstadoEmissao& estado, const TDadosDestinatario& destinatario,
                                 const DadosIdentificacaoCFe& identificacao) {
    DocumentoVendaCFe doc;
    doc.identificacao = identificacao;
    doc.destinatario = destinatario;
    doc.cst = CSTPadraoPISCOFINS(identificacao.regime);
    DecimalExato total;
    for (const TDadosProduto& p : estado.produtos) {
        const ItemCFe item{p, ValorUnitarioCFe(p)};
        total += abnt2(p.QuantidadeComercializada * item.vUnCom);
        doc.itens.append(item);
    }
    total = abnt2(total);
    const TotaisProdutos& t = estado.totais;
    doc.vCFeLei12741 = abnt2(t.TributosFederais + t.TributosEstaduais + t.TributosMunicipais);
    doc.pagamentos = pagamentos(banco, estado.pedido, total, identificacao.versaoDadosEnt);
    doc.infCpl = TextoTributosAproximados(t, total);
    return doc;
}

}  // namespace

CSTsPISCOFINS CSTPadraoPISCOFINS(RegimeTributario regime) {
    return {leCST(QStringLiteral("CSTPIS"), regime), leCST(QStringLiteral("CSTCOFINS"), regime)};
}

DecimalExato ValorUnitarioCFe(const TDadosProduto& p) {
    return DecimalExato::divide(p.ValorProduto, p.QuantidadeComercializada, 2, RegraArredondamento::ABNT);
}

QString TextoTributosAproximados(const TotaisProdutos& t, const DecimalExato& total) {
    QString texto = QStringLiteral("Valor aprox. tributos: Federal ") + moedaBR(t.TributosFederais) + QStringLiteral(" (") +
                    percentual(t.TributosFederais, total) + QStringLiteral("%), ") + QStringLiteral("Estadual ") +
                    moedaBR(t.TributosEstaduais) + QStringLiteral(" (") + percentual(t.TributosEstaduais, total) +
                    QStringLiteral("%)");
    if (t.TributosMunicipais.sinal() > 0)
        texto += QStringLiteral(", Municipal ") + moedaBR(t.TributosMunicipais) + QStringLiteral(" (") +
                 percentual(t.TributosMunicipais, total) + QStringLiteral("%)");
    return texto + QStringLiteral(". Fonte: IBPT");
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
    } catch (const ErroBanco& e) {
        GravaLog(QStringLiteral("Erro na rotina ConstroiCFe: ") + e.texto());
        ExibeMensagem(QStringLiteral("Ocorreu um erro na execução deste programa. Mensagem de erro: ") + e.texto());
    } catch (const std::exception& e) {
        const QString erro = QString::fromUtf8(e.what());
        GravaLog(QStringLiteral("Erro na rotina ConstroiCFe: ") + erro);
        ExibeMensagem(QStringLiteral("Ocorreu um erro na execução deste programa. Mensagem de erro: ") + erro);
    }
    estado.xmlPendente.clear();
    return false;
}

}  // namespace emissor
