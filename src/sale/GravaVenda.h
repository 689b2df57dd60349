#pragma once
// Recording a finished sale in the store tables: header, payments, card data, items, stock,
// cash book, receivables and the quote it came from, all in one transaction. The sale arrives
// as a plain description (no window, no question left to ask): the sale screen fills it after
// every answer is in.
#include "backoffice/FormasRecebimento.h"
#include "frame/BancoDados.h"
#include "frame/DecimalExato.h"
#include "frame/Dinheiro.h"
#include "platform/Resultado.h"
#include "sale/TrocaDados.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace emissor {

struct ItemParaGravar {
    int lkProduto = 0;  // tabest1 Controle
    QString produto;    // the description, for messages
    DecimalExato quantidade;
    Dinheiro valorUnitario;  // after the line's discount
    Dinheiro valorOriginal;  // list price
    Dinheiro custo;
    Dinheiro desconto;
    Dinheiro valorTotal;  // what the line charges
    QDate validade;       // expiry lot to take from (invalid: none)
};

struct ChequeParaGravar {
    QString banco, agencia, conta, numero;
    QDate bomPara;
};

// One payment line. Instalments apply to on-account and bank-billing lines: one due date each.
struct PagamentoParaGravar {
    int lkEst7 = 0;  // tabest7 Controle (cash is LkRecebDinheiro)
    Dinheiro valor;
    Dinheiro troco;  // change given; cash lines only
    QList<QDate> vencimentos;
    ChequeParaGravar cheque;
    // Card or PIX: what the payment library answered. Empty: no transaction ran.
    QString autorizacao, comprovante, bandeira, numeroCartao, validadeCartao;
    int parcelasCartao = 1;
};

// Where receivables go and how they are numbered (settings of the store and the sale screen).
struct RegrasReceber {
    bool geraNumDoc = false;
    double juros = 0;
    QString nomeFantasia;
    int lkBanco = 0;  // bank billing account (tabbanco Controle)
    QString nomeBanco;
    bool cobrarTaxaBanco = false;
    Dinheiro taxaBanco;
};

struct VendaParaGravar {
    int lkCliente = 0;
    QString nomeCliente;
    int lkUsuario = 0;
    QDateTime momento;  // invalid: the server's or this computer's clock, as the store uses
    int lkReceb = 0;    // the sale's payment method; 0 for a mixed payment
    bool pagamentoMisto = false;
    int lkVendedor = 0;
    double comissaoVendedor = 0;
    QString obs;
    Dinheiro total;
    Dinheiro desconto;
    int lkConta = 0;  // cash-book account (Cx2); 0: no cash-book entry
    int lkCaixa = 0;  // cash box (Cx3); 0: no cash-book entry
    bool lancarNoCaixa = false;
    QList<ItemParaGravar> itens;
    QList<PagamentoParaGravar> pagamentos;
    RegrasReceber receber;
    int orcamento = 0;  // the quote the sale came from, deleted with it (0: none)
    // Cards and PIX go through the payment library: their lines need its authorisation.
    // Without it the store takes them on its own terminal and the cashier's word stands.
    bool exigeAutorizacaoTEF = true;
    // On-account and bank-billing lines become receivables; a manager may record such a sale
    // without a customer, and then none is posted.
    bool lancaReceber = true;
    DadosTroca troca;  // the exchange whose credit the sale spends (empty: none)
};

struct VendaGravada {
    qint64 controle = 0;  // tabest3a Controle, also its pedido: what the CF-e emission takes
    QString aviso;        // something to show that did not stop the sale
};

// The steps, in their order; the seam lets tests fail each one.
enum class EtapaGravacao {
    Cabecalho,
    Pagamentos,
    Cartao,
    Itens,
    Estoque,
    Lotes,
    Caixa,
    Receber,
    Orcamento,
    Troca
};
using ObservaEtapa = std::function<void(EtapaGravacao)>;

// Records the sale in one transaction. A refusal (card without transaction, missing product,
// totals apart) or a database error rolls everything back and answers the text to show,
// already logged.
Resultado<VendaGravada> GravaVenda(BancoDados& banco, const VendaParaGravar& venda,
                                   const TFormasRecebimento& formas = formasRecebimento(),
                                   const ObservaEtapa& observa = {});

// Checks that need no database: what the operator must fix before recording.
Resultado<void> ConfereVenda(const VendaParaGravar& venda, const TFormasRecebimento& formas);

}  // namespace emissor
