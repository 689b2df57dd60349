// The prepared CF-e items: fields, tax codes and approximate taxes of every order item.
#include "fiscal/DadosCFe.h"

#include "fiscal/Documentos.h"
#include "fiscal/GruposICMS.h"
#include "fiscal/IBPT.h"
#include "fiscal/LeiauteCFe.h"
#include "fiscal/ValoresItemCFe.h"
#include "frame/ExibeMensagem.h"
#include "frame/GravaLog.h"
#include "frame/Utilitarios.h"

#include <QHash>
#include <QSqlQuery>

namespace emissor {
namespace {

const DecimalExato kCem = DecimalExato::inteiro(100);

bool normal(RegimeTributario r) { return r == RegimeTributario::Normal; }

// An origin code 0 to 8 from its digits; -1 for anything else.
int codigoOrigem(const QString& digitos) {
    const int o = digitos.isEmpty() || digitos.size() > 2 ? -1 : digitos.toInt();
    return o <= 8 ? o : -1;
}

// The product's own origin column when it holds a code. Without one, under the normal regime,
// a three-character CST beginning with 2 is origin 2 ("260": origin 2, CST 60); a two-character
// CST carries no origin ("20" is CST 20 of a national product). Otherwise 0, national.
int origem(const ItemPedido& item, RegimeTributario regime) {
    if (const int o = codigoOrigem(SomenteNumeros(item.origem)); o >= 0) return o;
    const QString cst = item.cst.trimmed();
    return normal(regime) && cst.size() == 3 && cst.startsWith(QLatin1Char('2')) ? 2 : 0;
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
    const QString codigo = CodigoICMSDoProduto(item.cst, regime);
    if (normal(regime))
        p.CST = codigo;
    else
        p.CSOSN = codigo;
    // A group without pICMS (ICMS40, ICMSSN102) carries no rate.
    const GrupoICMS* grupo = GrupoICMSDoCodigo(regime, codigo);
    if (grupo && !grupo->comAliquota) p.AliquotaICMS = {};
}

// The description as the CF-e takes it: cut to the layout's size, which is logged.
QString descricao(const ItemPedido& item, int nItem) {
    const QString d = TextoParaCFe(item.produto, kTamanhoDescricao);
    if (CaracteresCFe(item.produto.trimmed()) > kTamanhoDescricao)
        GravaLog(QStringLiteral("Descrição do item %1 cortada em %2 caracteres: %3")
                     .arg(nItem)
                     .arg(kTamanhoDescricao)
                     .arg(d));
    return d;
}

TDadosProduto preparaProduto(const ItemPedido& item, int nItem, RegimeTributario regime,
                             const QString& cfop, const DecimalExato& liquido) {
    TDadosProduto p;
    p.nItem = nItem;
    p.CodProduto = CodigoDoProduto(item, kTamanhoCodigoProduto);
    p.EAN = item.cEan.trimmed();
    if (!ValidaGTIN(p.EAN)) p.EAN.clear();
    p.EANTributavel = item.cEanTrib.trimmed();
    p.DesProduto = descricao(item, nItem);
    p.NCM = SomenteNumeros(item.codipi);
    p.CFOP = cfop;
    const QString unidade = TextoParaCFe(item.unidade, kTamanhoUnidade);
    p.UnidadeComercializada = unidade.isEmpty() ? QStringLiteral("UN") : unidade;
    p.UnidadeTributavel = p.UnidadeComercializada;
    preencheValores(p, item, liquido);
    preencheTributacao(p, item, regime);
    p.CEST = SomenteNumeros(item.cest);
    if (p.CEST.size() < kDigitosCEST) p.CEST.clear();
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

// Adds the item's approximate taxes to the order's and keeps them, exact, in the item; an NCM
// without a positive rate adds nothing.
void somaTributos(TotaisProdutos& t, const TabelaIBPT& ibpt, const ItemPedido& item,
                  TDadosProduto& p) {
    const QString ncm = SomenteNumeros(item.codipi);
    const auto soma = [&](DecimalExato& total, const DecimalExato& taxa) {
        if (taxa.sinal() <= 0) return;
        const DecimalExato parte = parteDe(taxa, p.ValorProduto);
        total += parte;
        p.TributosAproximados += parte;
        p.ComTributosAproximados = true;
    };
    soma(t.TributosFederais, AliquotaIBPTFederal(ibpt, ncm));
    soma(t.TributosEstaduais, AliquotaIBPTEstadual(ibpt, ncm));
    soma(t.TributosMunicipais, AliquotaIBPTMunicipal(ibpt, ncm));
}

void somaValores(TotaisProdutos& t, const TDadosProduto& p) {
    t.ValorProdutos += p.ValorProduto;
    t.ValorProdutosOrig += p.ValorProdutoOrig;
    t.ValorDescontos += p.ValorDesconto;
    t.ValorOutros += p.ValorOutros;
}

// The first item that cannot go into a CF-e is shown (and so logged): false.
bool itensAceitos(const QList<ItemPedido>& itens, RegimeTributario regime) {
    const QString recusa = RecusaDosItens(itens, regime);
    if (recusa.isEmpty()) return true;
    ExibeMensagem(recusa, QStringLiteral("ERRO"));
    return false;
}

QList<DecimalExato> liquidosEmCentavos(const QList<ItemPedido>& itens) {
    QList<DecimalExato> exatos;
    exatos.reserve(itens.size());
    for (const ItemPedido& item : itens) exatos.append(DecimalExato::de(item.totvenda));
    return CentavosDosItens(exatos);
}

}  // namespace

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
    if (!itensAceitos(estado.itens, parametros.regime)) return false;
    const std::shared_ptr<const TabelaIBPT> ibpt = TabelaIBPT::carrega(parametros.caminhoIBPT);
    const QList<DecimalExato> liquidos = liquidosEmCentavos(estado.itens);
    try {
        CFOPs cfops(banco, parametros.cfopPadrao);
        TotaisProdutos& t = estado.totais;
        estado.produtos.reserve(estado.itens.size());
        for (qsizetype i = 0; i < estado.itens.size(); ++i) {
            const ItemPedido& item = estado.itens.at(i);
            TDadosProduto p = preparaProduto(item, static_cast<int>(i) + 1, parametros.regime,
                                             cfops.para(item.cst), liquidos.at(i));
            somaValores(t, p);
            somaTributos(t, *ibpt, item, p);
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
