// The finish of a sale on both engines, with the payment dialogs scripted and the card and PIX
// through the payment-library simulator: what stops it before anything is written, what it
// records, and a card approval undone when the recording fails.
#include "frame/ContextoAplicacao.h"
#include "sale/FinalizaVenda.h"
#include "sale/LojaVendaTeste.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"
#include "support/payment/InteracaoPagamentoRoteiro.h"
#include "support/tef/BancadaTEF.h"

#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

Dinheiro reais(qint64 r) { return Dinheiro::deCentavos(r * 100); }

// The window's side: the customer search assigns the queued customers in turn.
struct AcoesTeste : AcoesFinalizacao {
    Venda* venda = nullptr;
    QList<int> clientes;
    QStringList chamadas;
    void AtribuirCliente() override {
        chamadas << QStringLiteral("cliente");
        venda->LkCliVenda = clientes.isEmpty() ? 0 : clientes.takeFirst();
        venda->NomeClienteVenda = venda->LkCliVenda > 0 ? QStringLiteral("MARIA") : QString();
    }
    void MostraCliente() override { chamadas << QStringLiteral("mostra"); }
    void FocarPagamento() override { chamadas << QStringLiteral("focar"); }
    void Tela(int estado) override { chamadas << QStringLiteral("tela%1").arg(estado); }
};

struct Balcao {
    BancadaTEF tef{QStringLiteral(TEFSIM_BIBLIOTECA)};
    LogTeste log;
    std::unique_ptr<BancoDados> banco;
    RoteiroInstalado caixas;
    RoteiroPagamentoInstalado pagamento;
    Venda venda;
    AcoesTeste acoes;
    ConfigFinalizacao config;

    explicit Balcao(Motor m, int integrador = 1) {
        reiniciaContexto();
        banco = novaLoja(m, log.pasta());
        populaLojaVenda(*banco);
        instalaBanco(banco.get());
        sessao().usuario = UsuarioLogado{1, QStringLiteral("caixa"), 1};
        acoes.venda = &venda;
        config.integrador = integrador;
        config.cnpj = QStringLiteral("11222333000181");
        config.razaoSocial = QStringLiteral("LOJA DE TESTE LTDA");
        config.tef = tef.config;
        config.lancarNoCaixa = true;
        config.lkConta = kConta;
        config.lkCaixa = kCaixa;
        config.parcelamento = {30, 30, 3};
    }
    ~Balcao() {
        instalaBanco(nullptr);
        reiniciaContexto();
    }
    // `n` units of a product at 10,00 (0: a product the store does not have).
    void linha(int produto, int n) {
        venda.itens.anexa();
        ItemVenda& b = venda.itens.buffer();
        b.LkEst1 = produto > 0 ? produto : 999;
        b.Produto = QStringLiteral("PRODUTO %1").arg(produto);
        b.Quantidade = DecimalExato::inteiro(n);
        b.ValorUnitario = b.ValorOriginal = reais(10);
        b.Custo = reais(6);
        b.ValorTotal = reais(10 * n);
        venda.itens.grava();
    }
    DesfechoFinalizacao finaliza(TelaFinalizacao tela) {
        FinalizacaoVenda f(*banco, venda, config, acoes, formasTeste());
        return f.executa(tela);
    }
    int vendas() {
        return linhas(*banco, QStringLiteral("select count(*) from tabest3a"), "i")[0].toInt();
    }
    QString ultimaCaixa() const {
        return caixas->caixas().isEmpty() ? QString() : caixas->caixas().last().texto;
    }
};

TelaFinalizacao forma(int lk) {
    TelaFinalizacao t;
    t.formaSelecionada = lk;
    return t;
}

TelaFinalizacao misto(QList<LinhaEscolhida> linhas, bool lancaCr = false, Dinheiro saldo = {}) {
    TelaFinalizacao t;
    t.comboVisivel = false;
    PagamentoEscolhido p;
    p.linhas = linhas;
    p.ChkLancaCr = lancaCr;
    p.SaldoAPagar = saldo;
    p.LkReceb = linhas.isEmpty() ? kPrazo : linhas.first().Controle;
    t.misto = p;
    return t;
}

}  // namespace

Q_DECLARE_METATYPE(emissor::TelaFinalizacao)
Q_DECLARE_METATYPE(emissor::DesfechoFinalizacao)

class TesteFinalizaVenda : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(QFile::exists(TEFSIM_BIBLIOTECA), TEFSIM_BIBLIOTECA); }
    void paraAntesDeGravar_data();
    void paraAntesDeGravar();
    void dinheiroComTroco_data() { adicionaMotores(); }
    void dinheiroComTroco();
    void cartaoAprovadoEConfirmado_data() { adicionaMotores(); }
    void cartaoAprovadoEConfirmado();
    void falhaNaGravacaoDesfazOCartao_data() { adicionaMotores(); }
    void falhaNaGravacaoDesfazOCartao();
    void validadeRecusadaAntesDoCartao_data() { adicionaMotores(); }
    void validadeRecusadaAntesDoCartao();
    void aPrazoPedeClienteEParcelas_data() { adicionaMotores(); }
    void aPrazoPedeClienteEParcelas();
    void pixSemTEFPerguntaAoCaixa_data() { adicionaMotores(); }
    void pixSemTEFPerguntaAoCaixa();
    void misturaComCreditoNaConta_data() { adicionaMotores(); }
    void misturaComCreditoNaConta();
    void trocaCobreAVenda_data() { adicionaMotores(); }
    void trocaCobreAVenda();
    void limiteDeCredito_data();
    void limiteDeCredito();
    void restoNoCartaoSemTEF_data() { adicionaMotores(); }
    void restoNoCartaoSemTEF();
    void gerenteSegueSemCliente_data();
    void gerenteSegueSemCliente();
    void validadeCartao_data();
    void validadeCartao();
};

// Each stop leaves the sale on the screen and writes nothing.
void TesteFinalizaVenda::paraAntesDeGravar_data() {
    QTest::addColumn<TelaFinalizacao>("tela");
    QTest::addColumn<QString>("cenario");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem forma de pagamento")
        << forma(-1) << QString() << QStringLiteral("Selecione a forma de pagamento.");
    QTest::newRow("cartão recusado")
        << forma(kCredito) << QStringLiteral("resultado=recusa\n")
        << QStringLiteral("O pagamento no cartão de crédito não foi aprovado.");
    QTest::newRow("dois cartões com TEF")
        << misto({{kCredito, reais(50)}, {kDebito, reais(50)}}) << QString()
        << QStringLiteral(
               "Com o TEF, a venda aceita um só pagamento em cartão ou PIX. Junte "
               "esses valores em uma forma de pagamento.");
    QTest::newRow("cartão e PIX com TEF")
        << misto({{kDebito, reais(50)}, {kPIX, reais(50)}}) << QString()
        << QStringLiteral(
               "Com o TEF, a venda aceita um só pagamento em cartão ou PIX. Junte "
               "esses valores em uma forma de pagamento.");
}

void TesteFinalizaVenda::paraAntesDeGravar() {
    QFETCH(TelaFinalizacao, tela);
    QFETCH(QString, cenario);
    QFETCH(QString, mensagem);
    Balcao b(Motor::Sqlite);
    if (!cenario.isEmpty()) b.tef.cenario(cenario);
    b.linha(1, 10);
    if (tela.formaSelecionada == kCredito) b.pagamento->esperaCartao(CartaoEscolhido{1, false});
    b.caixas->espera(mrOk);
    QCOMPARE(b.finaliza(tela), DesfechoFinalizacao::Parou);
    QCOMPARE(b.ultimaCaixa(), mensagem);
    QCOMPARE(b.vendas(), 0);
    QCOMPARE(b.venda.itens.quantidade(), 1);
    QVERIFY(b.caixas->verificaSemPendencias());
    QVERIFY(b.pagamento->verificaSemPendencias());
    QVERIFY(!b.tef.transacoesSimulador().contains(QStringLiteral("CONFIRMADA")));
}

// 100,00 paid with 150,00: the cash row keeps the tender and the change, the cash book 100,00.
void TesteFinalizaVenda::dinheiroComTroco() {
    QFETCH(Motor, motor);
    Balcao b(motor);
    b.linha(1, 10);
    b.pagamento->esperaValorPago({true, reais(150), reais(50), false, {}});
    b.caixas->espera(mrNao);  // CF-e now?
    b.caixas->espera(mrNao);  // sale receipt?
    QCOMPARE(b.finaliza(forma(LkRecebDinheiro)), DesfechoFinalizacao::Gravada);
    QCOMPARE(b.vendas(), 1);
    QCOMPARE(linhas(*b.banco, QStringLiteral("select LkEst7, Valor, pgTroco from TabEst3r"), "idd"),
             QStringList{QStringLiteral("2|150.0000|50.0000")});
    QCOMPARE(linhas(*b.banco, QStringLiteral("select valor from tabcx1"), "d"),
             QStringList{QStringLiteral("100.0000")});
    QCOMPARE(
        linhas(*b.banco, QStringLiteral("select quantidade from tabest1 where controle=1"), "q"),
        QStringList{QStringLiteral("99990.000")});
    QVERIFY(b.caixas->caixas().first().texto.startsWith(
        QStringLiteral("Venda concluída. Nº do pedido: ")));
    QVERIFY(b.caixas->verificaSemPendencias());
}

// The card is charged through the library, confirmed once the sale is recorded, and its
// data and receipt follow the sale.
void TesteFinalizaVenda::cartaoAprovadoEConfirmado() {
    QFETCH(Motor, motor);
    Balcao b(motor);
    b.linha(1, 10);
    b.pagamento->esperaCartao(CartaoEscolhido{3, false});
    b.caixas->espera(mrSim);  // print the card receipt?
    b.caixas->espera(mrNao);  // CF-e now?
    b.caixas->espera(mrNao);  // sale receipt?
    QCOMPARE(b.finaliza(forma(kCredito)), DesfechoFinalizacao::Gravada);
    QVERIFY(b.tef.transacoesSimulador().contains(QStringLiteral("| VENDA | 10000 | CONFIRMADA")));
    const QStringList cartao =
        linhas(*b.banco, QStringLiteral("select Valor, Parcelas, Autoriza from TabCar1"), "dii");
    QCOMPARE(cartao.size(), 1);
    QVERIFY2(cartao[0].startsWith(QStringLiteral("100.0000|3|")) && cartao[0].size() > 13,
             qPrintable(cartao[0]));
    QCOMPARE(b.tef.roteiro->comprovantes().size(), 1);
    const QString comprovante = b.tef.roteiro->comprovantes()[0];
    QVERIFY(comprovante.startsWith(QStringLiteral("Comprovante de pagamento")));
    QVERIFY(comprovante.contains(QStringLiteral("CNPJ: 11.222.333/0001-81")));
    QVERIFY(comprovante.contains(QStringLiteral("CRÉDITO 3 PARCELAS - DOC=")));
    QVERIFY(comprovante.endsWith(QStringLiteral("TOTAL: R$ 100,00")));
    QCOMPARE(b.caixas->caixas()[0].titulo, QStringLiteral("TEF"));
    QVERIFY(b.acoes.chamadas.contains(QStringLiteral("tela2")));
    QVERIFY(b.caixas->verificaSemPendencias());
}

// A product gone from the store fails the recording: nothing is kept and the approved card
// payment is undone, so the customer is not charged for a sale the store does not have.
void TesteFinalizaVenda::falhaNaGravacaoDesfazOCartao() {
    QFETCH(Motor, motor);
    Balcao b(motor);
    b.linha(1, 5);
    b.linha(0, 5);
    b.pagamento->esperaCartao(CartaoEscolhido{1, true});
    b.caixas->espera(mrOk);  // the recording's error
    QCOMPARE(b.finaliza(forma(kDebito)), DesfechoFinalizacao::NaoGravada);
    QVERIFY(b.ultimaCaixa().startsWith(QStringLiteral("Ocorreu um erro na gravação da venda:")));
    QCOMPARE(b.vendas(), 0);
    QVERIFY2(b.tef.transacoesSimulador().contains(QStringLiteral("| VENDA | 10000 | DESFEITA")),
             qPrintable(b.tef.transacoesSimulador()));
    QVERIFY(b.caixas->verificaSemPendencias());
}

// With expiry control on, a lot the store does not hold is asked about before the card is
// charged; No keeps the sale on the screen and records nothing.
void TesteFinalizaVenda::validadeRecusadaAntesDoCartao() {
    QFETCH(Motor, motor);
    Balcao b(motor);
    b.config.controleValidade = true;
    b.linha(1, 10);
    b.venda.itens.edita();
    b.venda.itens.buffer().Validade = QDate(2027, 1, 31);
    b.venda.itens.grava();
    b.caixas->espera(mrNao);  // go on without that lot?
    b.caixas->espera(mrOk);   // "Redigite..."
    QCOMPARE(b.finaliza(forma(kDebito)), DesfechoFinalizacao::Parou);
    QCOMPARE(b.caixas->caixas().first().titulo, QStringLiteral("Controle de validade"));
    QCOMPARE(b.ultimaCaixa(), QStringLiteral("Redigite a quantidade ou a validade deste produto"));
    QCOMPARE(b.vendas(), 0);
    QVERIFY(!b.acoes.chamadas.contains(QStringLiteral("tela2")));
    QVERIFY(b.tef.transacoesSimulador().isEmpty());
    QVERIFY(b.caixas->verificaSemPendencias());
    QVERIFY(b.pagamento->verificaSemPendencias());
}

// On account without a customer: a level-1 cashier is told and asked again until one is
// chosen; the instalments are asked before recording (5 is refused, 3 taken).
void TesteFinalizaVenda::aPrazoPedeClienteEParcelas() {
    QFETCH(Motor, motor);
    Balcao b(motor);
    b.linha(2, 3);
    b.acoes.clientes = {0, kCliente};
    b.caixas->espera(mrOk);  // a customer is needed
    b.caixas->esperaTexto(QStringLiteral("5"));
    b.caixas->espera(mrOk);  // between 1 and 3
    b.caixas->esperaTexto(QStringLiteral("3"));
    b.caixas->espera(mrNao);
    b.caixas->espera(mrNao);
    QCOMPARE(b.finaliza(forma(kPrazo)), DesfechoFinalizacao::Gravada);
    QCOMPARE(b.acoes.chamadas.count(QStringLiteral("cliente")), 2);
    const QList<CaixaMensagem> c = b.caixas->caixas();
    QVERIFY(c[0].texto.startsWith(QStringLiteral("O lançamento em contas à receber somente")));
    QCOMPARE(c[1].texto, QStringLiteral("Informe o número de parcelas, entre 1 e 3."));
    QCOMPARE(b.caixas->pedidosTexto()[0].titulo, QStringLiteral("Inclusão de contas a receber"));
    QCOMPARE(linhas(*b.banco,
                    QStringLiteral("select lkcliente, parcela, valor from tabcr1 order by parcela"),
                    "iid"),
             (QStringList{QStringLiteral("1|01/03|10.0000"), QStringLiteral("1|02/03|10.0000"),
                          QStringLiteral("1|03/03|10.0000")}));
    QVERIFY(b.caixas->verificaSemPendencias());
}

// Without the payment library, a PIX payment is recorded only when the cashier confirms it
// arrived.
void TesteFinalizaVenda::pixSemTEFPerguntaAoCaixa() {
    QFETCH(Motor, motor);
    Balcao b(motor, 0);
    b.linha(1, 2);
    b.caixas->espera(mrNao);
    QCOMPARE(b.finaliza(forma(kPIX)), DesfechoFinalizacao::Parou);
    QCOMPARE(b.ultimaCaixa(), QStringLiteral("Confirma o recebimento de R$ 20,00 por PIX?"));
    QCOMPARE(b.vendas(), 0);
    b.caixas->espera(mrSim);
    b.caixas->espera(mrNao);
    b.caixas->espera(mrNao);
    QCOMPARE(b.finaliza(forma(kPIX)), DesfechoFinalizacao::Gravada);
    QCOMPARE(linhas(*b.banco, QStringLiteral("select LkEst7, Valor from TabEst3r"), "id"),
             QStringList{QStringLiteral("7|20.0000")});
    QVERIFY(b.caixas->verificaSemPendencias());
}

// Mixed: 40,00 in cash and the balance of 60,00 on the customer's account in 3 instalments.
void TesteFinalizaVenda::misturaComCreditoNaConta() {
    QFETCH(Motor, motor);
    Balcao b(motor);
    b.linha(3, 10);
    b.venda.LkCliVenda = kCliente;
    b.caixas->esperaTexto(QStringLiteral("3"));
    b.caixas->espera(mrNao);
    b.caixas->espera(mrNao);
    TelaFinalizacao t = misto({{LkRecebDinheiro, reais(40)}}, true, reais(60));
    QCOMPARE(b.finaliza(t), DesfechoFinalizacao::Gravada);
    QCOMPARE(linhas(*b.banco, QStringLiteral("select LkEst7, Valor from TabEst3r order by LkEst7"),
                    "id"),
             (QStringList{QStringLiteral("2|40.0000"), QStringLiteral("5|60.0000")}));
    QCOMPARE(linhas(*b.banco, QStringLiteral("select LkReceb, LkTipo from tabest3a"), "ii"),
             QStringList{QStringLiteral("2|3")});
    QCOMPARE(linhas(*b.banco, QStringLiteral("select valor from tabcr1 order by parcela"), "d"),
             (QStringList{QStringLiteral("20.0000"), QStringLiteral("20.0000"),
                          QStringLiteral("20.0000")}));
    QVERIFY(b.caixas->verificaSemPendencias());
}

// An exchange credit equal to the total: no payment method is needed, the exchange
// confirmation is shown, and the sale is paid by the exchange alone.
void TesteFinalizaVenda::trocaCobreAVenda() {
    QFETCH(Motor, motor);
    Balcao b(motor);
    b.linha(4, 2);
    b.venda.CreditoTroca = reais(20);
    b.pagamento->esperaConfirmacao(true);
    b.caixas->espera(mrNao);
    b.caixas->espera(mrNao);
    QCOMPARE(b.finaliza(forma(-1)), DesfechoFinalizacao::Gravada);
    const PedidoConfirmacao c = b.pagamento->pedidosConfirmacao().at(0);
    QCOMPARE(c.CreditoTroca, reais(20));
    QCOMPARE(c.ValorAReceber, Dinheiro());
    QCOMPARE(linhas(*b.banco, QStringLiteral("select LkEst7, Valor from TabEst3r"), "id"),
             QStringList{QStringLiteral("8|20.0000")});
    QCOMPARE(linhas(*b.banco, QStringLiteral("select LkReceb from tabest3a"), "i"),
             QStringList{QStringLiteral("8")});
}

// A sale of 100,00 on account for a customer with a limit of 300,00: refused with what is
// left, or as used up; the customer leaves the sale.
void TesteFinalizaVenda::limiteDeCredito_data() {
    QTest::addColumn<qint64>("divida");
    QTest::addColumn<QString>("fim");
    QTest::newRow("resta pouco") << qint64(250) << ".\r\rCrédito permitido: R$ 50,00";
    QTest::newRow("esgotado") << qint64(300) << " (já foi esgotado).";
}

void TesteFinalizaVenda::limiteDeCredito() {
    QFETCH(qint64, divida);
    QFETCH(QString, fim);
    Balcao b(Motor::Sqlite);
    const Dialeto& d = b.banco->dialeto();
    b.banco->executa(QStringLiteral("update tabcli set LimiteCred=:l where controle=1"),
                     {{QStringLiteral("l"), d.valorDinheiro(reais(300))}});
    b.banco->executa(QStringLiteral("insert into tabcr1(lkcliente,divida,valor) values(1,:d,:d)"),
                     {{QStringLiteral("d"), d.valorDinheiro(reais(divida))}});
    b.linha(1, 10);
    b.venda.LkCliVenda = kCliente;
    b.venda.NomeClienteVenda = QStringLiteral("MARIA DA SILVA");
    b.caixas->espera(mrOk);
    QCOMPARE(b.finaliza(forma(kPrazo)), DesfechoFinalizacao::Parou);
    QCOMPARE(b.ultimaCaixa(), QStringLiteral("Não é possível vender a prazo para este cliente, "
                                             "pois seu limite de crédito é R$ 300,00") +
                                  fim);
    QCOMPARE(b.venda.LkCliVenda, 0);
    QVERIFY(b.venda.NomeClienteVenda.isEmpty());
    QVERIFY(b.acoes.chamadas.contains(QStringLiteral("mostra")));
    QCOMPARE(b.vendas(), 0);
}

// Without the payment library, cash with the rest on a debit card: both rows, the card one on
// the debit method the cashier chose.
void TesteFinalizaVenda::restoNoCartaoSemTEF() {
    QFETCH(Motor, motor);
    Balcao b(motor, 0);
    b.linha(1, 10);
    b.pagamento->esperaValorPago({true, reais(30), {}, true, reais(70)});
    b.caixas->espera(mrNao);
    b.caixas->espera(mrNao);
    QCOMPARE(b.finaliza(forma(LkRecebDinheiro)), DesfechoFinalizacao::Gravada);
    QCOMPARE(linhas(*b.banco, QStringLiteral("select LkEst7, Valor from TabEst3r order by LkEst7"),
                    "id"),
             (QStringList{QStringLiteral("2|30.0000"), QStringLiteral("3|70.0000")}));
    QCOMPARE(linhas(*b.banco, QStringLiteral("select count(*) from TabCar1"), "i"),
             QStringList{QStringLiteral("0")});
}

// A manager may go on without a customer (Yes/No/Cancel, No the default): Cancel stops; Yes
// records the sale on account with no receivable, as nobody can be charged.
void TesteFinalizaVenda::gerenteSegueSemCliente_data() {
    QTest::addColumn<int>("resposta");
    QTest::addColumn<DesfechoFinalizacao>("desfecho");
    QTest::newRow("cancelar") << int(mrCancelar) << DesfechoFinalizacao::Parou;
    QTest::newRow("sim") << int(mrSim) << DesfechoFinalizacao::Gravada;
}

void TesteFinalizaVenda::gerenteSegueSemCliente() {
    QFETCH(int, resposta);
    QFETCH(DesfechoFinalizacao, desfecho);
    Balcao b(Motor::Sqlite);
    sessao().usuario.nivel = 3;
    b.linha(1, 1);
    b.caixas->espera(resposta);
    if (resposta == mrSim) {
        b.caixas->espera(mrNao);
        b.caixas->espera(mrNao);
    }
    QCOMPARE(b.finaliza(forma(kPrazo)), desfecho);
    const CaixaMensagem c = b.caixas->caixas().at(0);
    QCOMPARE(c.botoes, BotoesCaixa::SimNaoCancelar);
    QCOMPARE(c.botaoPadrao, int(mrNao));
    QVERIFY(c.texto.endsWith(QStringLiteral("Deseja continuar sem selecionar um cliente?")));
    QCOMPARE(b.acoes.chamadas.count(QStringLiteral("cliente")), 1);
    QCOMPARE(b.vendas(), resposta == mrSim ? 1 : 0);
    QCOMPARE(linhas(*b.banco, QStringLiteral("select count(*) from tabcr1"), "i"),
             QStringList{QStringLiteral("0")});
    QVERIFY(b.caixas->verificaSemPendencias());
}

void TesteFinalizaVenda::validadeCartao_data() {
    QTest::addColumn<QString>("lida");
    QTest::addColumn<QString>("gravada");
    QTest::newRow("MMAA") << "1227"
                          << "12/2027";
    QTest::newRow("MMAAAA") << "122027"
                            << "12/2027";
    QTest::newRow("vazia") << ""
                           << "";
    QTest::newRow("outro tamanho") << "12345"
                                   << "12/345";
}

void TesteFinalizaVenda::validadeCartao() {
    QFETCH(QString, lida);
    QFETCH(QString, gravada);
    QCOMPARE(ValidadeCartao(lida), gravada);
}

QTEST_GUILESS_MAIN(TesteFinalizaVenda)
#include "tst_finalizavenda.moc"
