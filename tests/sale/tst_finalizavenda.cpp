// The finish of a sale on both engines, with the payment dialogs scripted and the card and PIX
// through the payment-library simulator: what stops it before anything is written, what it
// records, and a card approval undone when the recording fails.
#include "sale/BalcaoFinalizacao.h"

#include <QTest>

using namespace emissor;
using namespace emissor::teste;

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
    void passoDoTEF_data();
    void passoDoTEF();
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

// The card and PIX step by the library's setting and answers: an integration number the
// program does not have stops before any charge; an acquirer the capture point does not serve
// is forgotten; a PIX goes through the library; a receipt that does not print is an "ERRO"
// box and the sale stays recorded.
void TesteFinalizaVenda::passoDoTEF_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<int>("integrador");
    QTest::addColumn<int>("lkForma");
    QTest::addColumn<QString>("adquirente");
    QTest::addColumn<bool>("falhaImpressao");
    QTest::addColumn<QList<int>>("respostas");
    QTest::addColumn<DesfechoFinalizacao>("desfecho");
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<bool>("cobrado");
    const QString naoSuportado = QStringLiteral(
        "O integrador de TEF configurado (%1) não é suportado. Escolha outra forma de pagamento.");
    for (Motor m : motoresDeTeste()) {
        const QByteArray motor = m == Motor::Sqlite ? "sqlite: " : "postgresql: ";
        QTest::newRow(motor + "integrador 2")
            << m << 2 << kCredito << QString() << false << QList<int>{mrOk}
            << DesfechoFinalizacao::Parou << naoSuportado.arg(2) << false;
        QTest::newRow(motor + "integrador 9 no débito")
            << m << 9 << kDebito << QString() << false << QList<int>{mrOk}
            << DesfechoFinalizacao::Parou << naoSuportado.arg(9) << false;
        QTest::newRow(motor + "adquirente não servido")
            << m << 1 << kCredito << QStringLiteral("-1") << false << QList<int>{mrOk}
            << DesfechoFinalizacao::Parou
            << QStringLiteral(
                   "Entre em contato com a empresa PayGo para verificar as adquirentes "
                   "disponíveis.")
            << false;
        QTest::newRow(motor + "PIX pela biblioteca")
            << m << 1 << kPIX << QString() << false << QList<int>{mrNao, mrNao}
            << DesfechoFinalizacao::Gravada
            << QStringLiteral("Deseja imprimir o comprovante de venda?") << true;
        QTest::newRow(motor + "comprovante não impresso")
            << m << 1 << kCredito << QString() << true << QList<int>{mrSim, mrOk, mrNao, mrNao}
            << DesfechoFinalizacao::Gravada
            << QStringLiteral(
                   "Ocorreu um erro ao imprimir o comprovante de pagamento do TEF: o comprovante "
                   "não foi impresso.")
            << true;
    }
}

void TesteFinalizaVenda::passoDoTEF() {
    QFETCH(Motor, motor);
    QFETCH(int, integrador);
    QFETCH(int, lkForma);
    QFETCH(QString, adquirente);
    QFETCH(bool, falhaImpressao);
    QFETCH(QList<int>, respostas);
    QFETCH(DesfechoFinalizacao, desfecho);
    QFETCH(QString, caixa);
    QFETCH(bool, cobrado);
    Balcao b(motor, integrador);
    ArquivoIni ini(b.tef.config.pastaTEF + QStringLiteral("TEF.ini"));
    if (!adquirente.isEmpty()) {
        ini.WriteString(QStringLiteral("GERAL"), QStringLiteral("Adquirente"), adquirente);
        ini.WriteString(QStringLiteral("GERAL"), QStringLiteral("CartaoNomeAdquirente"),
                        QStringLiteral("REDE"));
    }
    b.tef.roteiro->falhaImpressao(falhaImpressao);
    b.linha(1, 3);
    if (lkForma == kPIX)
        b.tef.roteiro->esperaAppPIX(true);
    else
        b.pagamento->esperaCartao(CartaoEscolhido{1, lkForma == kDebito});
    for (int r : respostas) b.caixas->espera(r);
    QCOMPARE(b.finaliza(forma(lkForma)), desfecho);
    QStringList vistas;
    for (const CaixaMensagem& c : b.caixas->caixas()) vistas << c.texto;
    QVERIFY2(vistas.contains(caixa), qPrintable(vistas.join(u'\n')));
    const bool gravada = desfecho == DesfechoFinalizacao::Gravada;
    QCOMPARE(b.vendas(), gravada ? 1 : 0);
    QCOMPARE(linhas(*b.banco, QStringLiteral("select count(*) from TabCar1"), "i"),
             QStringList{QString::number(gravada ? 1 : 0)});
    QCOMPARE(b.tef.transacoesSimulador().contains(QStringLiteral("CONFIRMADA")), cobrado);
    if (integrador != 1) QVERIFY(b.tef.transacoesSimulador().isEmpty());
    if (!adquirente.isEmpty()) {
        QVERIFY(b.tef.ini(QStringLiteral("GERAL"), QStringLiteral("Adquirente")).isEmpty());
        QVERIFY(!b.tef.ini(QStringLiteral("GERAL"), QStringLiteral("DLLPayGo")).isEmpty());
    }
    if (lkForma == kPIX)
        QCOMPARE(linhas(*b.banco, QStringLiteral("select Nome, Parcelas from TabCar1"), "ii"),
                 QStringList{QStringLiteral("PIX|1")});
    // A card receipt is printed only when asked and the printer works: never in these rows.
    QVERIFY(b.tef.roteiro->comprovantes().isEmpty());
    QVERIFY(b.caixas->verificaSemPendencias());
    QVERIFY(b.pagamento->verificaSemPendencias());
    QVERIFY(b.tef.roteiro->verificaSemPendencias());
}

QTEST_GUILESS_MAIN(TesteFinalizaVenda)
#include "tst_finalizavenda.moc"
