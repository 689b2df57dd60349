/*
 * Builds the fixed store the sale tests record into and the inputs they record. populaLojaVenda
 * fills a fresh database with payment methods 1 to 8, whose ids match the k constants and
 * formasTeste. It also adds products 1 to kProdutos priced 10,00 with cost 6,00 and
 * kEstoqueInicial in stock, one cash account and box, a bank, customer 1, and order 7 with one
 * item. itemTeste, pagamento and vendaTeste build sale records at those same prices, so expected
 * totals follow by multiplication. linhas and conta read results back as text for comparison with
 * literal rows.
 */
#pragma once
// A small store for the recording tests: a few products with stock, the payment methods, a
// cash box, a bank account and a customer; and sales described as the sale screen fills them.
#include "frame/Dialeto.h"
#include "sale/CaixaVenda.h"
#include "sale/GravaVenda.h"
#include "support/BancoTeste.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace emissor::teste {

inline const QDateTime kMomentoVenda(QDate(2026, 3, 10), QTime(14, 25, 30));
// The ids follow the order of the names in populaLojaVenda, counting from 1; Dinheiro, which has
// no constant, is 2.
constexpr int kCheque = 1, kCredito = 3, kDebito = 4, kPrazo = 5, kCobranca = 6, kPIX = 7,
              kTroca = 8;
constexpr int kProdutos = 10;
constexpr int kEstoqueInicial = 100000;
constexpr int kConta = 1, kCaixa = 1, kBanco = 1, kCliente = 1;

inline TFormasRecebimento formasTeste() {
    TFormasRecebimento f;
    f.LkRecebCheque = kCheque;
    f.LkRecebCartaoCredito = kCredito;
    f.LkRecebCartaoDebito = kDebito;
    f.LkRecebPrazo = kPrazo;
    f.LkRecebCobranca = kCobranca;
    f.LkRecebPIX = kPIX;
    f.LkRecebTroca = kTroca;
    return f;
}

inline void populaLojaVenda(BancoDados& b) {
    const Dialeto& d = b.dialeto();
    const QStringList formas{QStringLiteral("Cheque"),
                             QStringLiteral("Dinheiro"),
                             QStringLiteral("Cartão de crédito"),
                             QStringLiteral("Cartão de débito"),
                             QStringLiteral("A prazo"),
                             QStringLiteral("Cobrança Bancária"),
                             QStringLiteral("PIX"),
                             QStringLiteral("Troca")};
    // Controle is the index plus one, so Cheque is 1 and Troca is 8.
    for (int i = 0; i < formas.size(); ++i)
        b.executa(QStringLiteral("insert into tabest7(Controle,recebimento,fixo) values(:c,:r,1)"),
                  {{QStringLiteral("c"), i + 1}, {QStringLiteral("r"), formas[i]}});
    // The code is 1000 plus the id, so product 3 gets code 1003; money values pass through the
    // dialect so each engine stores them in its own form.
    for (int i = 1; i <= kProdutos; ++i)
        b.executa(QStringLiteral("insert into tabest1(Controle,codigo,produto,unidade,precovenda,"
                                 "precocusto,quantidade) values(:c,:cod,:p,'UN',:pv,:pc,:q)"),
                  {{QStringLiteral("c"), i},
                   {QStringLiteral("cod"), QString::number(1000 + i)},
                   {QStringLiteral("p"), QStringLiteral("PRODUTO %1").arg(i)},
                   {QStringLiteral("pv"), d.valorDinheiro(Dinheiro::deCentavos(1000))},
                   {QStringLiteral("pc"), d.valorDinheiro(Dinheiro::deCentavos(600))},
                   {QStringLiteral("q"), kEstoqueInicial}});
    b.executa(
        QStringLiteral("insert into tabcx2(Controle,operacao,Descricao) values(1,'C','Vendas')"));
    // Box 1 starts with a balance of 200,00.
    b.executa(QStringLiteral("insert into tabcx3(Controle,saldo,Descricao,Inativo) "
                             "values(1,:s,'Caixa 01',0)"),
              {{QStringLiteral("s"), d.valorDinheiro(Dinheiro::deCentavos(20000))}});
    b.executa(
        QStringLiteral("insert into tabbanco(Controle,banco,taxa,inicial) "
                       "values(1,'Banco Teste',0,'000123')"));
    b.executa(
        QStringLiteral("insert into tabcli(Controle,codigo,nome,cgc,LimiteCred) "
                       "values(1,'1','MARIA DA SILVA','12345678909',0)"));
    // Row 7 of tabest4 for customer 1, with one unit of product 1 in tabest5.
    b.executa(QStringLiteral("insert into tabest4(Controle,LkCliente,obs) values(7,1,'orc')"));
    b.executa(
        QStringLiteral("insert into tabest5(LkOrcamento,LkProduto,Produto,Quantidade) "
                       "values(7,1,'PRODUTO 1',1)"));
}

// `quantidade` units of product `produto` at 10,00 each (list price 10,00, cost 6,00).
inline ItemParaGravar itemTeste(int produto, int quantidade, Dinheiro desconto = {}) {
    ItemParaGravar i;
    i.lkProduto = produto;
    i.produto = QStringLiteral("PRODUTO %1").arg(produto);
    i.quantidade = DecimalExato::inteiro(quantidade);
    i.valorOriginal = Dinheiro::deCentavos(1000);
    i.custo = Dinheiro::deCentavos(600);
    i.desconto = desconto;
    // The total is 10,00 per unit less the discount. The unit price is that total divided by the
    // quantity to 4 places with ABNT rounding, then turned into money: 3 units with 1,00 off give
    // 29,00 and 9,6667 before conversion.
    i.valorTotal = Dinheiro::deCentavos(1000 * quantidade) - desconto;
    i.valorUnitario = DecimalExato::divide(DecimalExato::de(i.valorTotal), i.quantidade, 4,
                                           RegraArredondamento::ABNT)
                          .paraDinheiro();
    return i;
}

inline PagamentoParaGravar pagamento(int forma, qint64 centavos, qint64 trocoCentavos = 0,
                                     int parcelas = 0) {
    PagamentoParaGravar p;
    p.lkEst7 = forma;
    p.valor = Dinheiro::deCentavos(centavos);
    p.troco = Dinheiro::deCentavos(trocoCentavos);
    // Due dates start from the sale's date for `parcelas` instalments, with 30 passed as both
    // spacing arguments.
    p.vencimentos = VencimentosParcelas(kMomentoVenda.date(), parcelas, 30, 30);
    return p;
}

// A sale of 10 units of product 1 (100,00) by user 1, cash book on.
inline VendaParaGravar vendaTeste() {
    VendaParaGravar v;
    v.lkUsuario = 1;
    v.momento = kMomentoVenda;
    // 2 is Dinheiro in populaLojaVenda's order.
    v.lkReceb = 2;
    v.itens = {itemTeste(1, 10)};
    // Matches the single item's total, 10 units at 10,00.
    v.total = Dinheiro::deCentavos(10000);
    v.lancarNoCaixa = true;
    v.lkConta = kConta;
    v.lkCaixa = kCaixa;
    v.receber.nomeFantasia = QStringLiteral("LOJA DE TESTE COM NOME LONGO");
    return v;
}

// Rows of a statement as text, one kind letter per column: i integer or text as it is,
// r real, d money, q quantity (3 decimals), t date (yyyy-MM-dd), h time (hh:mm:ss), n null or not.
inline QStringList linhas(BancoDados& b, const QString& sql, const QString& tipos,
                          const QVariantMap& params = {}) {
    QStringList r;
    QSqlQuery q = b.executa(sql, params);
    const Dialeto& d = b.dialeto();
    while (q.next()) {
        QStringList campos;
        // Only as many columns as there are letters are read; further columns of the select are
        // ignored.
        for (int c = 0; c < tipos.size(); ++c) {
            const QVariant v = q.value(c);
            switch (tipos[c].toLatin1()) {
                case 'd':
                    campos << d.leDinheiro(v).paraTexto();
                    break;
                case 'q':
                    // Quantity text that does not parse becomes a default DecimalExato before it
                    // is formatted.
                    campos << DecimalExato::deTexto(v.toString())
                                  .value_or(DecimalExato{})
                                  .paraTexto(3);
                    break;
                case 't':
                    campos << d.leDataHora(v).date().toString(Qt::ISODate);
                    break;
                case 'h':
                    campos << d.leDataHora(v).time().toString(Qt::ISODate);
                    break;
                case 'r':
                    campos << QString::number(v.toDouble());
                    break;
                case 'n':
                    // Tells SQL null apart from empty text, which the default branch would print
                    // the same way.
                    campos << (v.isNull() ? QStringLiteral("null") : v.toString());
                    break;
                default:
                    // Any other letter, i included, gives the text trimmed, so padded character
                    // columns still compare equal.
                    campos << v.toString().trimmed();
            }
        }
        // Fields are joined by '|': a row read with kinds "in" from values 7 and null gives
        // "7|null".
        r << campos.join(QLatin1Char('|'));
    }
    return r;
}

inline int conta(BancoDados& b, const QString& tabela) {
    QSqlQuery q = b.executa(QStringLiteral("select count(*) from ") + tabela);
    // -1 when the count query yields no row.
    return q.next() ? q.value(0).toInt() : -1;
}

}  // namespace emissor::teste
