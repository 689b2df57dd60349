#pragma once
// The data of one CF-e emission: the order's items as read from the store, the prepared items
// and totals, the recipient, and the emission state the road keeps between its steps.
#include "frame/BancoDados.h"
#include "frame/ContextoAplicacao.h"
#include "frame/DecimalExato.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace emissor {

// One row of the item query (tabest3b joined with tabest1), values exactly as stored.
struct ItemPedido {
    qint64 lkproduto = 0;
    bool cadastrado = true;  // its tabest1 row exists
    DecimalExato quantidade;
    Dinheiro total;     // gross value
    Dinheiro totvenda;  // net value
    QString codigo, produto, unidade, cst;
    DecimalExato icms;  // 0 when null
    QString codipi, cEan, cEanTrib;
    DecimalExato baseCalculo;
    QString cest, origem;
};

// A prepared CF-e item.
struct TDadosProduto {
    int nItem = 0;
    QString CodProduto;
    QString EAN;
    QString EANTributavel;
    QString DesProduto;
    QString NCM;
    QString CFOP;
    DecimalExato AliquotaICMS;
    QString UnidadeComercializada;
    QString UnidadeTributavel;
    DecimalExato QuantidadeComercializada;  // as stored, at most 4 decimals
    DecimalExato QuantidadeTributavel;
    // The values as the CF-e carries them (ValoresDoItemCFe), in cents but the unit price.
    DecimalExato ValorProduto;                // net: vProd - vDesc + vOutro
    DecimalExato ValorProdutoOrig;            // gross: vProd
    DecimalExato ValorDesconto;               // vDesc
    DecimalExato ValorOutros;                 // vOutro
    DecimalExato ValorUnidadeComercializada;  // vUnCom
    DecimalExato ValorUnitarioTributavel;
    // Approximate taxes of the item (Federal Law 12.741): none when its NCM has no IBPT rate.
    bool ComTributosAproximados = false;
    DecimalExato TributosAproximados;       // exact
    DecimalExato ValorTributosAproximados;  // vItem12741: its cents of vCFeLei12741
    int OrigemProduto = 0;
    QString CST;    // normal regime
    QString CSOSN;  // Simples Nacional
    QString CEST;
    // Left empty by this system.
    DecimalExato ValorSeguro;
    QString CodigoANP;
    QString InformacoesAdicionais;
};

// Sums of the prepared items and the approximate taxes (Federal Law 12.741) in currency, exact:
// the CF-e rounds each tax once.
struct TotaisProdutos {
    DecimalExato ValorProdutos;  // net total of the order: the CF-e's vCFe
    DecimalExato ValorProdutosOrig;
    DecimalExato ValorDescontos;
    DecimalExato ValorOutros;
    int QuantidadeItens = 0;
    DecimalExato TributosFederais;
    DecimalExato TributosEstaduais;
    DecimalExato TributosMunicipais;
};

// The customer of the document.
struct TDadosDestinatario {
    QString CNPJ;  // CPF or CNPJ
    QString Nome;
    QString Telefone;
    int CEP = 0;
    QString CEPString;
    QString Logradouro;
    QString Numero;
    QString Complemento;
    QString Bairro;
    int CodMunicipio = 0;
    QString Municipio;
    QString UF;
    QString Email;
    int LkCli = 0;
    bool PessoaFisica = false;

    void limpa() { *this = TDadosDestinatario{}; }
};

// What the road keeps between its steps for the order being emitted (each EmissaoCFe its own).
struct EstadoEmissao {
    qint64 pedido = 0;
    QList<ItemPedido> itens;        // the open item query
    QList<TDadosProduto> produtos;  // prepared, nItem from 1
    TotaisProdutos totais;
    QByteArray xmlPendente;  // the sale XML, then the signed CF-e
    QString chaveAcesso;     // 44 digits
    int numeroCFe = 0;
    int numeroSessao = 0;
    QDateTime emissao;
    QString passo;  // the step text of the status bar

    void limpa() { *this = EstadoEmissao{}; }
};

// "0.07" (default), "0.08", "0.09" as hundredths (7, 8, 9); anything unreadable is 7.
int VersaoLayout(const QString& versaoDadosEnt);

// Opens the item query of the order, ordered by the items' Controle; on failure logs and
// shows the error and answers false.
bool AbreEst3b(BancoDados& banco, const QString& pedido, EstadoEmissao& estado);

// What the preparation of the items takes from the settings.
struct ParametrosProdutos {
    RegimeTributario regime = RegimeTributario::SimplesNacional;
    QString cfopPadrao = QStringLiteral("5.102");  // CFOP of section Emissao
    QString caminhoIBPT;                           // the IBPT table file
};
// From the application context (regime, CFe.Config.ini, the IBPT path).
ParametrosProdutos ParametrosProdutosDoContexto();

// cProd: the product's code, or its internal number (lkproduto) when the code is empty, since
// the layout takes no empty cProd.
QString CodigoDoProduto(const ItemPedido& item, int maximo);

// The document's ICMS CST (normal regime) and CSOSN (Simples Nacional) of a product's cst
// (CodigoICMSDoProduto); whether the layout takes it is RecusaICMSDoItem's question.
QString CSTDoProduto(const QString& cst);
QString CSOSNDoProduto(const QString& cst);

// Why an item cannot go into a CF-e, naming it (nItem: its place in the order): its product is
// not in the register; its quantity is not above zero, has more decimals or integer digits than
// qCom takes; a value is negative; its code is too long, its description empty, its unit too
// long, or its CEST longer than 7 digits. Empty when it can.
QString RecusaDoItem(const ItemPedido& item, int nItem);
// Why the item's ICMS code cannot go into a CF-e: the layout has no group for it (GruposICMS.h).
QString RecusaICMSDoItem(const ItemPedido& item, int nItem, RegimeTributario regime);
// An order of more items than a CF-e takes.
QString RecusaQuantidadeItens(qsizetype itens);
// The first of the refusals above over the order's items; empty when none.
QString RecusaDosItens(const QList<ItemPedido>& itens, RegimeTributario regime);

// Prepares every item of the open item query, the totals and the approximate taxes: the items'
// net values in cents add up to the order's total rounded once. An order RecusaDosItens refuses
// and a database error are logged and shown, and answer false.
bool PreencheProdutos(BancoDados& banco, EstadoEmissao& estado,
                      const ParametrosProdutos& parametros);

// The checks run over every item before anything else (the item count, then per item
// RecusaDoItem, the NCM, RecusaICMSDoItem, the ICMS rate); the first failure stops the emission
// (false). A user of level 2 or more may correct a wrong NCM here.
bool VerificaProdutos(BancoDados& banco, const EstadoEmissao& estado, int nivelUsuario,
                      RegimeTributario regime);

// Customer data of the order: with the recipient's document still empty, the order's customer
// (its address completed in the customer-address dialog when incomplete); then, when asked,
// the consumer's CPF/CNPJ. A database error and a document RecusaDocumentoDestinatario refuses
// are logged and shown, and answer false.
bool PreencheDestinatario(BancoDados& banco, qint64 pedido, TDadosDestinatario& destinatario,
                          bool pedirCPF);
// Why the recipient's document cannot go into a CF-e: filled, but neither a CPF nor a CNPJ with
// right check digits. Empty when it can (or there is none).
QString RecusaDocumentoDestinatario(const TDadosDestinatario& destinatario);
// The order's customer id and e-mail (LkCli, Email), nothing else: the extract's address is
// proposed from it. Throws ErroBanco.
TDadosDestinatario ContatoClienteDoPedido(BancoDados& banco, qint64 pedido);
// Setting PedirCPF of section Emissao of CFe.Config.ini (false without the file).
bool PedirCPFConfigurado();
// The CPF/CNPJ prompt: a valid document is kept formatted; an empty answer leaves none.
void PedeDocumentoConsumidor(TDadosDestinatario& destinatario);

}  // namespace emissor
