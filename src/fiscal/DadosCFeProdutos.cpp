// The prepared CF-e items: fields, tax codes and approximate taxes of every order item.
#include "fiscal/DadosCFe.h"

#include "fiscal/Documentos.h"
#include "fiscal/IBPT.h"
#include "fiscal/ValoresItemCFe.h"
#include "frame/ExibeMensagem.h"
#include "frame/Utilitarios.h"

#include <QHash>
#include <QSqlQuery>

namespace emissor {
namespace {

const DecimalExato kCem = DecimalExato::inteiro(100);

bool normal(RegimeTributario r) { return r == RegimeTributario::Normal; }

int origem(const ItemPedido& item, RegimeTributario regime) {
    if (normal(regime) && item.cst.trimmed().startsWith(QLatin1Char('2'))) return 2;
    const QString d = SomenteNumeros(item.origem);
    const int o = d.isEmpty() || d.size() > 2 ? -1 : d.toInt();
    return o >= 0 && o <= 8 ? o : 0;
}

// A decimal as the operator reads it: "1,23456".
QString textoBR(const DecimalExato& v) {
    return v.paraTexto(v.casas()).replace(QLatin1Char('.'), QLatin1Char(','));
}

// liquido: the item's net value in cents; its gross keeps the stored discount, in cents. A zero
// gross means none was stored.
void preencheValores(TDadosProduto& p, const ItemPedido& item, const DecimalExato& liquido) {
    p.QuantidadeComercializada = item.quantidade;
    p.QuantidadeTributavel = p.QuantidadeComercializada;
    const DecimalExato desconto = DecimalExato::de(item.total) - DecimalExato::de(item.totvenda);
    DecimalExato bruto =
        item.total == Dinheiro{} ? DecimalExato{} : liquido + ArredondaABNT(desconto, 2);
    if (bruto.sinal() < 0) bruto = {};
    const ValoresItemCFe v = ValoresDoItemCFe(p.QuantidadeComercializada, bruto, liquido);
    p.ValorProduto = liquido;
    p.ValorProdutoOrig = v.vProd;
    p.ValorDesconto = v.vDesc;
    p.ValorOutros = v.vOutro;
    p.ValorUnidadeComercializada = v.vUnCom;
    p.ValorUnitarioTributavel = v.vUnCom;
}

void preencheTributacao(TDadosProduto& p, const ItemPedido& item, RegimeTributario regime) {
    p.AliquotaICMS = Arredonda(item.icms, 2);
    p.OrigemProduto = origem(item, regime);
    if (normal(regime)) {
        p.CST = CSTDoProduto(item.cst);
        static const QStringList semAliquota{QStringLiteral("40"), QStringLiteral("41"),
                                             QStringLiteral("60")};
        if (semAliquota.contains(p.CST)) p.AliquotaICMS = {};
    } else {
        p.CSOSN = item.cst.trimmed().isEmpty() ? QStringLiteral("102") : CSOSNDoProduto(item.cst);
    }
}

TDadosProduto preparaProduto(const ItemPedido& item, int nItem, RegimeTributario regime,
                             const QString& cfop, const DecimalExato& liquido) {
    TDadosProduto p;
    p.nItem = nItem;
    p.CodProduto = item.codigo.trimmed();
    p.EAN = item.cEan.trimmed();
    if (!ValidaGTIN(p.EAN)) p.EAN.clear();
    p.EANTributavel = item.cEanTrib.trimmed();
    p.DesProduto = item.produto.trimmed();
    p.NCM = SomenteNumeros(item.codipi);
    p.CFOP = cfop;
    p.UnidadeComercializada =
        item.unidade.trimmed().isEmpty() ? QStringLiteral("UN") : item.unidade.trimmed();
    p.UnidadeTributavel = p.UnidadeComercializada;
    preencheValores(p, item, liquido);
    preencheTributacao(p, item, regime);
    p.CEST = SomenteNumeros(item.cest);
    if (p.CEST.size() < 7) p.CEST.clear();
    return p;
}

// The CFOP of a product's cst: tabcstcfop's row for it, else the default.
class CFOPs {
public:
    CFOPs(BancoDados& banco, const QString& padrao)
        : m_banco(banco), m_padrao(SomenteNumeros(padrao)) {}
    QString para(const QString& cst) {
        const QString chave = cst.trimmed();
        auto it = m_cache.constFind(chave);
        if (it != m_cache.constEnd()) return *it;
        QSqlQuery q = m_banco.executa(
            QStringLiteral("select cfop from tabcstcfop where cst=:pCST order by Controle"),
            {{QStringLiteral("pCST"), chave}});
        QString cfop = m_padrao;
        if (q.next() && !SomenteNumeros(q.value(0).toString()).isEmpty())
            cfop = SomenteNumeros(q.value(0).toString());
        m_cache.insert(chave, cfop);
        return cfop;
    }

private:
    BancoDados& m_banco;
    QString m_padrao;
    QHash<QString, QString> m_cache;
};

// taxa percent of valor; exact (a 2-decimal rate of a 3-decimal value has 7 decimals).
DecimalExato parteDe(const DecimalExato& taxa, const DecimalExato& valor) {
    return DecimalExato::divide(taxa * valor, kCem, DecimalExato::kMaxCasas,
                                RegraArredondamento::ABNT);
}

void somaTributos(TotaisProdutos& t, const TabelaIBPT& ibpt, const ItemPedido& item,
                  const DecimalExato& valor) {
    const QString ncm = SomenteNumeros(item.codipi);
    const DecimalExato federal = AliquotaIBPTFederal(ibpt, ncm);
    if (federal.sinal() > 0) t.TributosFederais += parteDe(federal, valor);
    const DecimalExato estadual = AliquotaIBPTEstadual(ibpt, ncm);
    if (estadual.sinal() > 0) t.TributosEstaduais += parteDe(estadual, valor);
    const DecimalExato municipal = AliquotaIBPTMunicipal(ibpt, ncm);
    if (municipal.sinal() > 0) t.TributosMunicipais += parteDe(municipal, valor);
}

void somaValores(TotaisProdutos& t, const TDadosProduto& p) {
    t.ValorProdutos += p.ValorProduto;
    t.ValorProdutosOrig += p.ValorProdutoOrig;
    t.ValorDescontos += p.ValorDesconto;
    t.ValorOutros += p.ValorOutros;
}

// The first item that cannot go into a CF-e is shown (and so logged): false.
bool itensAceitos(const QList<ItemPedido>& itens) {
    for (qsizetype i = 0; i < itens.size(); ++i) {
        const QString recusa = RecusaDoItem(itens.at(i), static_cast<int>(i) + 1);
        if (recusa.isEmpty()) continue;
        ExibeMensagem(recusa, QStringLiteral("ERRO"));
        return false;
    }
    return true;
}

QList<DecimalExato> liquidosEmCentavos(const QList<ItemPedido>& itens) {
    QList<DecimalExato> exatos;
    for (const ItemPedido& item : itens) exatos.append(DecimalExato::de(item.totvenda));
    return CentavosDosItens(exatos);
}

}  // namespace

QString CSTDoProduto(const QString& cst) {
    static const QStringList validos{
        QStringLiteral("00"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"),
        QStringLiteral("40"), QStringLiteral("41"), QStringLiteral("45"), QStringLiteral("50"),
        QStringLiteral("51"), QStringLiteral("60"), QStringLiteral("70"), QStringLiteral("90")};
    const QString finais = cst.trimmed().right(2);
    return validos.contains(finais) ? finais : QStringLiteral("00");
}

QString CSOSNDoProduto(const QString& cst) {
    static const QStringList validos{
        QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("201"),
        QStringLiteral("202"), QStringLiteral("203"), QStringLiteral("300"),
        QStringLiteral("400"), QStringLiteral("500"), QStringLiteral("900")};
    const QString c = cst.trimmed();
    return validos.contains(c) ? c : QStringLiteral("102");
}

QString RecusaDoItem(const ItemPedido& item, int nItem) {
    const QString fim = QStringLiteral(" O CF-e não será emitido.");
    if (!item.cadastrado)
        return QStringLiteral(
                   "O produto do item %1 do pedido (código interno %2) não está no cadastro de "
                   "produtos.")
                   .arg(nItem)
                   .arg(item.lkproduto) +
               fim;
    const QString nome = QStringLiteral("%1 (\"%2\")").arg(nItem).arg(item.produto.trimmed());
    const DecimalExato& q = item.quantidade;
    if (q.sinal() <= 0)
        return QStringLiteral("A quantidade do item %1 não é válida: %2.").arg(nome, textoBR(q)) +
               fim;
    if (q.arredondado(kCasasQuantidadeCFe, RegraArredondamento::ABNT) != q)
        return QStringLiteral(
                   "A quantidade do item %1, %2, tem mais casas decimais do que as %3 que o CF-e "
                   "aceita. "
                   "Corrija a quantidade na venda.")
                   .arg(nome, textoBR(q))
                   .arg(kCasasQuantidadeCFe) +
               fim;
    if (item.total < Dinheiro{} || item.totvenda < Dinheiro{})
        return QStringLiteral("O item %1 tem valor negativo.").arg(nome) + fim;
    return {};
}

ParametrosProdutos ParametrosProdutosDoContexto() {
    ParametrosProdutos p;
    p.regime = ambiente().regime;
    if (ambiente().iniConfig)
        p.cfopPadrao = ambiente().iniConfig->ReadString(QStringLiteral("Emissao"),
                                                        QStringLiteral("CFOP"), p.cfopPadrao);
    p.caminhoIBPT = ambiente().caminhoIBPT;
    return p;
}

bool PreencheProdutos(BancoDados& banco, EstadoEmissao& estado,
                      const ParametrosProdutos& parametros) {
    estado.produtos.clear();
    estado.totais = TotaisProdutos{};
    if (!itensAceitos(estado.itens)) return false;
    const std::shared_ptr<const TabelaIBPT> ibpt = TabelaIBPT::carrega(parametros.caminhoIBPT);
    const QList<DecimalExato> liquidos = liquidosEmCentavos(estado.itens);
    try {
        CFOPs cfops(banco, parametros.cfopPadrao);
        TotaisProdutos& t = estado.totais;
        for (qsizetype i = 0; i < estado.itens.size(); ++i) {
            const ItemPedido& item = estado.itens.at(i);
            TDadosProduto p = preparaProduto(item, static_cast<int>(i) + 1, parametros.regime,
                                             cfops.para(item.cst), liquidos.at(i));
            somaValores(t, p);
            somaTributos(t, *ibpt, item, p.ValorProduto);
            estado.produtos.append(std::move(p));
        }
        t.QuantidadeItens = static_cast<int>(estado.produtos.size());
        return true;
    } catch (const ErroBanco& e) {
        ExibeMensagem(
            QStringLiteral("Erro ao acessar o banco de dados, tabela TabCSTCFOP: ") + e.texto(),
            QStringLiteral("ERRO"));
        return false;
    }
}

}  // namespace emissor
