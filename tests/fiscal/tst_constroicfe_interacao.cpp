// The CF-e construction where it talks to the operator or to the store: the NCM prompt, the
// ICMS-rate check, the CPF/CNPJ prompt, the customer data with its address dialog, the payment
// codes, the IBPT notices and cache, and the error paths.
#include "PedidoTeste.h"
#include "backoffice/FormasRecebimento.h"
#include "fiscal/DadosCFeEndereco.h"
#include "fiscal/IBPT.h"
#include "fiscal/MeioPagamento.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"
#include "support/fiscal/InteracaoFiscalRoteiro.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include "support/KovainiTeste.h"

#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// The closing sentence of the boxes about the product record, used for both the NCM and the ICMS
// rate.
const QString kReveja =
    QStringLiteral("Reveja os dados do cadastro de produtos do software KOVA e tente novamente.");
// In an answer list this marks a prompt the operator cancels; it is queued as std::nullopt instead
// of as text.
const QString kCancela = QStringLiteral("<cancela>");

// A tabest1 row whose codigo is its id as text. By default it has cst 102 and a rate of 0, a
// Simples Nacional product with no rate.
QJsonObject produto(int id, const QString& nome, const QString& codipi,
                    const QString& cst = QStringLiteral("102"),
                    const QString& icms = QStringLiteral("0")) {
    return {{QStringLiteral("Controle"), id},  {QStringLiteral("codigo"), QString::number(id)},
            {QStringLiteral("produto"), nome}, {QStringLiteral("codipi"), codipi},
            {QStringLiteral("cst"), cst},      {QStringLiteral("icms"), icms}};
}

QJsonObject item(int pedido, int lkproduto, const QString& qtd, const QString& total,
                 const QString& totvenda) {
    return {{QStringLiteral("lkest3a"), pedido},
            {QStringLiteral("lkproduto"), lkproduto},
            {QStringLiteral("quantidade"), qtd},
            {QStringLiteral("total"), total},
            {QStringLiteral("totvenda"), totvenda}};
}

// A complete customer, a natural person with a formatted CPF.
QJsonObject cliente(const QJsonObject& alteracoes) {
    QJsonObject c{{QStringLiteral("Controle"), 1},
                  {QStringLiteral("nome"), QStringLiteral("Maria da Silva")},
                  {QStringLiteral("cgc"), QStringLiteral("111.222.333-96")},
                  {QStringLiteral("tagfisica"), 1},
                  {QStringLiteral("endereco"), QStringLiteral("Rua das Flores")},
                  {QStringLiteral("endnumero"), QStringLiteral("100")},
                  {QStringLiteral("endcomplemento"), QString()},
                  {QStringLiteral("bairro"), QStringLiteral("Centro")},
                  {QStringLiteral("cidade"), QStringLiteral("São Paulo")},
                  {QStringLiteral("estado"), QStringLiteral("SP")},
                  {QStringLiteral("cep"), QStringLiteral("01310-100")},
                  {QStringLiteral("telefone"), QStringLiteral("(11) 3333-4444")},
                  {QStringLiteral("email"), QStringLiteral("maria@exemplo.com.br")}};
    // Each entry of alteracoes replaces the field of that name, so {"bairro", ""} leaves the
    // address incomplete.
    for (auto it = alteracoes.begin(); it != alteracoes.end(); ++it) c.insert(it.key(), it.value());
    return c;
}

// The header of order 1. A lkCliente of 0 means no customer, and the default lkReceb of 2 is the
// cash form.
void inserePedido(BancoDados& b, int lkCliente, int lkReceb = 2) {
    insereLinhas(b, QStringLiteral("tabest3a"),
                 {QJsonObject{{QStringLiteral("Controle"), 1},
                              {QStringLiteral("Venda"), 1},
                              {QStringLiteral("LkCliente"), lkCliente},
                              {QStringLiteral("LkReceb"), lkReceb}}});
}

// The first column of the query's first row as text, or "<nenhum>" when there is no row, so a
// missing row never reads as an empty value.
QString valorTexto(BancoDados& b, const QString& sql) {
    QSqlQuery q = b.executa(sql);
    return q.next() ? q.value(0).toString() : QStringLiteral("<nenhum>");
}

// The texts of every box shown, in the order shown.
QStringList textosCaixas(const InteracaoRoteiro& r) {
    QStringList t;
    for (const CaixaMensagem& c : r.caixas()) t << c.texto;
    return t;
}

}  // namespace

// Tests the steps of the construction that ask the operator something or read and write the store.
// Each test installs its own scripted answers.
class TesteInteracaoCFe : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function and data row: it resets the payment-form table and calls
    // reiniciaContexto, since tests here change process-wide state such as ambiente().iniConfig.
    void cleanup() {
        formasRecebimento() = TFormasRecebimento{};
        reiniciaContexto();
    }
    void ncm_data();
    void ncm();
    void aliquotaICMS_data();
    void aliquotaICMS();
    void cpfCnpj_data();
    void cpfCnpj();
    void pedirCPFConfigurado();
    void destinatario_data();
    void destinatario();
    void enderecoIncompletoSemOperador();
    // adicionaMotores supplies the motor column that these tests fetch.
    void gravaEndereco_data() { adicionaMotores(); }
    void gravaEndereco();
    void codigoMeioPagamento_data();
    void codigoMeioPagamento();
    void codigoMeioPagamentoSemTabela();
    void avisosIBPT();
    void cacheIBPT();
    void cstPadrao_data();
    void cstPadrao();
    void abreEst3b_data() { adicionaMotores(); }
    void abreEst3b();
    void abreEst3bPedidoInvalido();
    void preencheProdutos_data() { adicionaMotores(); }
    void preencheProdutos();
    void recusaItem_data();
    void recusaItem();
    void produtoAusente_data() { adicionaMotores(); }
    void produtoAusente();
    void totalEPagamentos_data();
    void totalEPagamentos();
    void constroiCFeComErro();
};

void TesteInteracaoCFe::ncm_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<int>("nivel");
    QTest::addColumn<QString>("codipi");
    QTest::addColumn<QStringList>("respostas");
    QTest::addColumn<QStringList>("caixas");
    QTest::addColumn<QString>("ncmFinal");
    // The product is stored as " ARROZ ", and every box quotes the name trimmed.
    const QString vazio =
        QStringLiteral("É necessário preencher o campo NCM do cadastro do produto \"ARROZ\".");
    const QString invalido =
        QStringLiteral("O campo NCM no cadastro do produto \"ARROZ\" está inválido.");
    const QString atualizado =
        QStringLiteral("O cadastro do produto foi atualizado. Tente emitir novamente o CF-e.");
    for (Motor m : motoresDeTeste()) {
        const char* n = nomeMotor(m);
        // At level 1 the user is only told. The single box joins the message and kReveja with two
        // carriage returns, and the NCM stays as stored.
        QTest::addRow("%s nivel 1 vazio", n)
            << m << 1 << "" << QStringList{}
            << QStringList{vazio + QStringLiteral("\r\r") + kReveja} << "";
        QTest::addRow("%s nivel 1 invalido", n)
            << m << 1 << "1006.30" << QStringList{}
            << QStringList{invalido + QStringLiteral("\r\r") + kReveja} << "1006.30";
        // A higher level is asked for the NCM. The answer is stored without its dots, "1006.30.21"
        // becoming "10063021", and the box says to emit again.
        QTest::addRow("%s nivel 2 corrige", n) << m << 2 << "1006.30" << QStringList{"1006.30.21"}
                                               << QStringList{atualizado} << "10063021";
        // Cancelling the prompt shows no box and keeps the stored NCM.
        QTest::addRow("%s nivel 2 cancela", n)
            << m << 2 << "1006.30" << QStringList{kCancela} << QStringList{} << "1006.30";
        // A wrong answer shows "NCM inválido." and the prompt comes again; the second, valid
        // answer is kept.
        QTest::addRow("%s nivel 2 errado e certo", n)
            << m << 2 << "" << QStringList{"123", "10063021"}
            << QStringList{"NCM inválido.", atualizado} << "10063021";
        // A blank answer works as a cancel: no box, and the NCM is unchanged.
        QTest::addRow("%s nivel 3 resposta vazia", n)
            << m << 3 << "" << QStringList{"  "} << QStringList{} << "";
    }
}

// The first item with a wrong NCM stops the emission: a level-1 user is told, a higher level is
// asked for the NCM; the answer updates the product and the emission still stops. Cancelling
// the prompt stops it too.
void TesteInteracaoCFe::ncm() {
    QFETCH(Motor, motor);
    QFETCH(int, nivel);
    QFETCH(QString, codipi);
    QFETCH(QStringList, respostas);
    QFETCH(QStringList, caixas);
    LogTeste log;
    RoteiroInstalado roteiro;
    auto banco = novaLoja(motor, log.pasta());
    // FEIJAO has a valid NCM and comes first. MACARRAO has none, but its item comes after the one
    // under test.
    insereLinhas(*banco, QStringLiteral("tabest1"),
                 {produto(1, QStringLiteral("FEIJAO"), QStringLiteral("07133319")),
                  produto(2, QStringLiteral(" ARROZ "), codipi),
                  produto(3, QStringLiteral("MACARRAO"), QString())});
    insereLinhas(*banco, QStringLiteral("tabest3b"),
                 {item(1, 1, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")),
                  item(1, 2, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")),
                  item(1, 3, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"))});
    // The text answers are queued in order, with cancels as std::nullopt, then one OK for each
    // expected box.
    for (const QString& r : respostas)
        roteiro->esperaTexto(r == kCancela ? std::nullopt : std::optional<QString>(r));
    for (qsizetype i = 0; i < caixas.size(); ++i) roteiro->espera(mrOk);
    EstadoEmissao estado;
    QVERIFY(AbreEst3b(*banco, QStringLiteral("1"), estado));
    // Every row stops the emission, even when the NCM was corrected.
    QVERIFY(!VerificaProdutos(*banco, estado, nivel, RegimeTributario::Normal));
    QCOMPARE(textosCaixas(*roteiro), caixas);
    // There is one prompt per queued answer, and none at level 1.
    QCOMPARE(roteiro->pedidosTexto().size(), respostas.size());
    for (const PedidoTexto& p : roteiro->pedidosTexto()) {
        QCOMPARE(p.titulo, QStringLiteral("Cadastro do produto"));
        QVERIFY(p.prompt.endsWith(QStringLiteral(" Informe o NCM correto:")));
        // The prompt starts from the stored NCM without dots, so "1006.30" is shown as "100630".
        QCOMPARE(p.valorInicial, codipi.remove(QLatin1Char('.')));
    }
    // The NCM left in the store after the prompt: the corrected one, or the one stored before.
    QTEST(valorTexto(*banco, QStringLiteral("select codipi from tabest1 where controle=2")),
          "ncmFinal");
    // The check stops at the first bad item, so the third product's empty NCM is never asked for
    // or changed.
    QCOMPARE(valorTexto(*banco, QStringLiteral("select codipi from tabest1 where controle=3")),
             QString());
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteInteracaoCFe::aliquotaICMS_data() {
    // In the Simples Nacional a zero rate passes for 102, 300, 400 and 500.
    QTest::addColumn<bool>("simples");
    QTest::addColumn<QString>("cst");
    QTest::addColumn<QString>("icms");
    QTest::addColumn<bool>("aceito");
    // CSOSN 103 has no group in the layout: tst_constroicfe_limites refuses it.
    for (const char* cst : {"102", "300", "400", "500"})
        QTest::addRow("simples %s sem aliquota", cst)
            << true << QString::fromLatin1(cst) << "0" << true;
    // 900, 101 and an empty code are refused at a zero rate, although 101 and empty go as 102 once
    // the rate is set.
    QTest::newRow("simples 900 sem aliquota") << true << "900"
                                              << "0" << false;
    QTest::newRow("simples 101 sem aliquota") << true << "101"
                                              << "0" << false;
    QTest::newRow("simples vazio sem aliquota") << true << ""
                                                << "0" << false;
    // 900 with a rate of 18 passes.
    QTest::newRow("simples 900 com aliquota") << true << "900"
                                              << "18" << true;
    // In the normal regime, CST 000 passes at a zero rate.
    QTest::newRow("normal sem aliquota") << false << "000"
                                         << "0" << true;
}

void TesteInteracaoCFe::aliquotaICMS() {
    QFETCH(bool, simples);
    QFETCH(QString, cst);
    QFETCH(QString, icms);
    QFETCH(bool, aceito);
    LogTeste log;
    RoteiroInstalado roteiro;
    auto banco = novaLoja(Motor::Sqlite, log.pasta());
    EstadoEmissao estado;
    ItemPedido i;
    i.produto = QStringLiteral("ARROZ");
    i.codipi = QStringLiteral("10063021");
    i.cst = cst;
    i.icms = DecimalExato::deTexto(icms).value();
    i.quantidade = DecimalExato::inteiro(1);
    estado.itens = {i};
    // Only a refusal shows a box, and it is answered OK.
    if (!aceito) roteiro->espera(mrOk);
    // Level 3 with an NCM that the NCM tests accept, so the rate is the check under test.
    QCOMPARE(
        VerificaProdutos(*banco, estado, 3,
                         simples ? RegimeTributario::SimplesNacional : RegimeTributario::Normal),
        aceito);
    if (!aceito) {
        // The refusal box has the ERRO title and ends with kReveja.
        QCOMPARE(roteiro->caixas().first().texto,
                 QStringLiteral("Não foi informada a alíquota de ICMS do produto \"ARROZ\". ") +
                     kReveja);
        QCOMPARE(roteiro->caixas().first().titulo, QStringLiteral("ERRO"));
    }
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteInteracaoCFe::cpfCnpj_data() {
    QTest::addColumn<QStringList>("respostas");
    // One answer to the retry box for each invalid document typed.
    QTest::addColumn<QList<int>>("tentarDeNovo");
    QTest::addColumn<QString>("documento");
    QTest::addColumn<bool>("pessoaFisica");
    // A valid CPF keeps its formatting and marks a natural person.
    QTest::newRow("cpf valido") << QStringList{"529.982.247-25"} << QList<int>{} << "529.982.247-25"
                                << true;
    // A CNPJ typed as digits comes back formatted and marks a legal person.
    QTest::newRow("cnpj valido") << QStringList{"11222333000181"} << QList<int>{}
                                 << "11.222.333/0001-81" << false;
    // An invalid number brings the retry box, and No leaves the document empty.
    QTest::newRow("invalido e nao") << QStringList{"123"} << QList<int>{mrNao} << "" << false;
    // After Yes the prompt comes again: "52998224724" is refused and "52998224725" is accepted and
    // formatted as a CPF.
    QTest::newRow("invalido, sim e cpf") << QStringList{"52998224724", "52998224725"}
                                         << QList<int>{mrSim} << "529.982.247-25" << true;
    // Eleven zeros are refused like any other invalid number.
    QTest::newRow("zeros") << QStringList{"00000000000"} << QList<int>{mrNao} << "" << false;
    // A cancelled prompt or an empty answer ends with no document and no retry box.
    QTest::newRow("cancelado") << QStringList{kCancela} << QList<int>{} << "" << false;
    QTest::newRow("vazio") << QStringList{""} << QList<int>{} << "" << false;
}

void TesteInteracaoCFe::cpfCnpj() {
    QFETCH(QStringList, respostas);
    QFETCH(QList<int>, tentarDeNovo);
    LogTeste log;
    RoteiroInstalado roteiro;
    for (const QString& r : respostas)
        roteiro->esperaTexto(r == kCancela ? std::nullopt : std::optional<QString>(r));
    // The retry answers are queued after the texts and used each time an invalid document is seen.
    for (int r : tentarDeNovo) roteiro->espera(r);
    TDadosDestinatario d;
    PedeDocumentoConsumidor(d);
    QTEST(d.CNPJ, "documento");
    QTEST(d.PessoaFisica, "pessoaFisica");
    // Exactly one retry box per invalid answer.
    QCOMPARE(roteiro->caixas().size(), tentarDeNovo.size());
    for (const CaixaMensagem& c : roteiro->caixas()) {
        QCOMPARE(c.texto,
                 QStringLiteral("O CPF/CNPJ informado está inválido. Deseja tentar novamente?"));
        QCOMPARE(c.titulo, QStringLiteral("ERRO"));
        QCOMPARE(c.botoes, BotoesCaixa::SimNao);
        // No is the default button, so accepting the default gives up instead of retrying.
        QCOMPARE(c.botaoPadrao, int(mrNao));
    }
    for (const PedidoTexto& p : roteiro->pedidosTexto()) {
        QCOMPARE(p.titulo, QStringLiteral("CPF/CNPJ do consumidor"));
        QCOMPARE(p.prompt, QStringLiteral("Informe o CPF ou CNPJ do consumidor"));
    }
    QVERIFY(roteiro->verificaSemPendencias());
}

// Unattended (the external call without a display), an incomplete address cannot be completed
// and would make the SAT refuse every attempt: the CF-e keeps the customer, not the delivery.
void TesteInteracaoCFe::enderecoIncompletoSemOperador() {
    LogTeste log;
    RoteiroInstalado roteiro;
    auto banco = novaLoja(Motor::Sqlite, log.pasta());
    // Only the neighbourhood is blank.
    insereLinhas(*banco, QStringLiteral("tabcli"), {cliente(QJsonObject{{"bairro", ""}})});
    inserePedido(*banco, 1);
    TDadosDestinatario d;
    // The false flag is the one PedirCPFConfigurado feeds, so no document is asked for.
    QVERIFY(PreencheDestinatario(*banco, 1, d, false));
    QCOMPARE(d.Nome, QStringLiteral("Maria da Silva"));
    // The name and document stay, while the street, number and CEP are dropped, the CEP reading 0.
    QVERIFY(!d.CNPJ.isEmpty());
    QVERIFY(d.Logradouro.isEmpty());
    QVERIFY(d.Numero.isEmpty());
    QCOMPARE(d.CEP, 0);
    // The log names the customer whose delivery data was left out.
    QVERIFY(log.mensagens().contains(
        QStringLiteral("Endereço do cliente incompleto e sem operador para completá-lo: o CF-e "
                       "será emitido sem os dados de entrega (Maria da Silva)")));
    QVERIFY(roteiro->verificaSemPendencias());
}

// PedirCPF of CFe.Config.ini, off without the file or the key; on, an anonymous order asks.
void TesteInteracaoCFe::pedirCPFConfigurado() {
    LogTeste log;
    RoteiroInstalado roteiro;
    // With no configuration file the setting reads false.
    QVERIFY(!PedirCPFConfigurado());
    ambiente().iniConfig =
        std::make_unique<ArquivoIni>(log.pasta() + QStringLiteral("/CFe.Config.ini"));
    // The file alone, without the key, still reads false.
    QVERIFY(!PedirCPFConfigurado());
    // Writing PedirCPF as true under Emissao turns the setting on.
    QVERIFY(ambiente().iniConfig->WriteBool(QStringLiteral("Emissao"), QStringLiteral("PedirCPF"),
                                            true));
    QVERIFY(PedirCPFConfigurado());

    auto banco = novaLoja(Motor::Sqlite, log.pasta());
    // An order with LkCliente 0, so the only document is the one asked for.
    inserePedido(*banco, 0);
    // The answer is typed as digits and stored formatted.
    roteiro->esperaTexto(QStringLiteral("52998224725"));
    TDadosDestinatario d;
    QVERIFY(PreencheDestinatario(*banco, 1, d, PedirCPFConfigurado()));
    QCOMPARE(d.CNPJ, QStringLiteral("529.982.247-25"));
    // LkCli 0: no customer record is linked.
    QCOMPARE(d.LkCli, 0);
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteInteracaoCFe::destinatario_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QJsonObject>("alteracoes");
    QTest::addColumn<int>("dialogo");  // 0 not shown, 1 completed, 2 given up
    QTest::addColumn<QString>("telefone");
    QTest::addColumn<QString>("bairro");
    QTest::addColumn<int>("cep");
    QTest::addColumn<QString>("cnpj");
    for (Motor m : motoresDeTeste()) {
        const char* n = nomeMotor(m);
        // The stored CEP "01310-100" arrives as the number 1310100, without its leading zero.
        QTest::addRow("%s completo", n) << m << QJsonObject{} << 0 << "(11) 3333-4444"
                                        << "Centro" << 1310100 << "111.222.333-96";
        // A phone of five characters is dropped altogether.
        QTest::addRow("%s telefone curto", n) << m << QJsonObject{{"telefone", "12345"}} << 0 << ""
                                              << "Centro" << 1310100 << "111.222.333-96";
        // A longer phone is cut to its first 14 characters: "(11) 98765-4321 r2" becomes "(11)
        // 98765-432".
        QTest::addRow("%s telefone longo", n)
            << m << QJsonObject{{"telefone", "(11) 98765-4321 r2"}} << 0 << "(11) 98765-432"
            << "Centro" << 1310100 << "111.222.333-96";
        // With street and neighbourhood both blank no dialog opens; the address stays empty with
        // CEP 0, while the document is kept.
        QTest::addRow("%s sem endereco", n)
            << m << QJsonObject{{"endereco", ""}, {"bairro", ""}} << 0 << "(11) 3333-4444"
            << "" << 0 << "111.222.333-96";
        // With only the neighbourhood blank the dialog opens, and what it fills in is what the
        // CF-e gets.
        QTest::addRow("%s sem bairro completado", n)
            << m << QJsonObject{{"bairro", ""}} << 1 << "(11) 3333-4444"
            << "Bela Vista" << 1310200 << "111.222.333-96";
        // Giving up the dialog empties the phone, neighbourhood, CEP and document alike.
        QTest::addRow("%s sem cep desistiu", n) << m << QJsonObject{{"cep", ""}} << 2 << ""
                                                << "" << 0 << "";
    }
}

// The order's customer fills the recipient; an incomplete address opens the dialog, whose
// outcome is what the CF-e gets.
void TesteInteracaoCFe::destinatario() {
    QFETCH(Motor, motor);
    QFETCH(QJsonObject, alteracoes);
    QFETCH(int, dialogo);
    LogTeste log;
    RoteiroInstalado roteiro;
    // The fiscal script answers the address dialog; the other script answers the message boxes and
    // prompts.
    RoteiroFiscalInstalado fiscal;
    auto banco = novaLoja(motor, log.pasta());
    insereLinhas(*banco, QStringLiteral("tabcli"), {cliente(alteracoes)});
    inserePedido(*banco, 1);
    // A confirmed address also goes to the customer's record (the dialog's check box).
    if (dialogo == 1)
        fiscal->esperaEndereco(
            [](TDadosDestinatario& d) {
                d.Bairro = QStringLiteral("Bela Vista");
                d.CEPString = QStringLiteral("01310200");
                return true;
            },
            true);
    // The dialog is closed without confirming.
    if (dialogo == 2) fiscal->esperaEndereco([](TDadosDestinatario&) { return false; });
    TDadosDestinatario d;
    QVERIFY(PreencheDestinatario(*banco, 1, d, false));
    // The dialog opens once, and only on the rows with an incomplete address.
    QCOMPARE(fiscal->pedidosEndereco().size(), dialogo == 0 ? 0 : 1);
    QVERIFY(fiscal->verificaSemPendencias());
    if (dialogo == 1) {
        // The customer row now holds what the dialog confirmed, with the CEP stored formatted:
        // "01310200" as "01310-200".
        QSqlQuery q =
            banco->executa(QStringLiteral("select bairro, cep from tabcli where controle=1"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Bela Vista"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("01310-200"));
    }
    QTEST(d.Telefone, "telefone");
    QTEST(d.Bairro, "bairro");
    QTEST(d.CEP, "cep");
    QTEST(d.CNPJ, "cnpj");
    // The customer's other fields are compared only when the dialog was not given up.
    if (dialogo != 2) {
        QCOMPARE(d.LkCli, 1);
        QCOMPARE(d.Nome, QStringLiteral("Maria da Silva"));
        QVERIFY(d.PessoaFisica);
        QCOMPARE(d.Email, QStringLiteral("maria@exemplo.com.br"));
    }
    QVERIFY(roteiro->verificaSemPendencias());

    // A document typed at the sale keeps the customer record out.
    TDadosDestinatario digitado;
    // With a document already set and the flag true, the order's customer 1 is ignored; no answers
    // are queued for this call.
    digitado.CNPJ = QStringLiteral("11.222.333/0001-81");
    QVERIFY(PreencheDestinatario(*banco, 1, digitado, true));
    QCOMPARE(digitado.LkCli, 0);
    QVERIFY(digitado.Nome.isEmpty());
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteInteracaoCFe::gravaEndereco() {
    QFETCH(Motor, motor);
    LogTeste log;
    auto banco = novaLoja(motor, log.pasta());
    // The record starts without a neighbourhood or CEP.
    insereLinhas(*banco, QStringLiteral("tabcli"), {cliente({{"bairro", ""}, {"cep", ""}})});
    TDadosDestinatario d;
    d.LkCli = 1;
    // The dialog's fields in order: street, number, complement, neighbourhood, city, CEP and
    // state; the CEP is typed with a dot.
    AplicaEnderecoCliente(
        {QStringLiteral("Av. Paulista"), QStringLiteral("1000"), QStringLiteral("cj 5"),
         QStringLiteral("Bela Vista"), QStringLiteral("São Paulo"), QStringLiteral("01310.100"),
         QStringLiteral("SP")},
        d);
    // d.LkCli picks the row that is written.
    QVERIFY_THROWS_NO_EXCEPTION(GravaEnderecoCliente(*banco, d));
    QSqlQuery q =
        banco->executa(QStringLiteral("select endereco, endnumero, endcomplemento, bairro, cidade, "
                                      "cep, estado from tabcli where controle=1"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Av. Paulista"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("cj 5"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("Bela Vista"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("São Paulo"));
    // The CEP typed as "01310.100" is saved as "01310-100".
    QCOMPARE(q.value(5).toString(), QStringLiteral("01310-100"));
    QCOMPARE(q.value(6).toString(), QStringLiteral("SP"));
}

void TesteInteracaoCFe::codigoMeioPagamento_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("cMP");
    QTest::addColumn<QString>("linhaLog");
    // The log lines layout 0.09 writes when it maps a form to a code that 0.07 does not have.
    const QString pix =
        QStringLiteral("LkEst7=9 / Layout=0.09 / Pagamento Instantâneo (PIX) / cMP=17");
    const QString boleto = QStringLiteral("LkEst7=6 / Layout=0.09 / Boleto Bancário / cMP=15");
    struct Linha {
        const char* nome;
        int id;
        const char* layout;
        const char* cMP;
        QString log;
    };
    // PIX and collection take 99 and 05 under layout 0.07, and 17 and 15, each with its log line,
    // under 0.09. Forms added by name are matched on the name trimmed and upper-cased: " vale
    // presente " gives 12, the unaccented "VALE COMBUSTIVEL" 13 and "Cartao de Debito" 04.
    // "Boleto", TROCA and an id with no row give 99, the last logged with an empty name.
    const Linha linhas[] = {
        {"pix 0.07", 9, "0.07", "99", QString()},
        {"pix 0.09", 9, "0.09", "17", pix},
        {"dinheiro", 2, "0.09", "01", QString()},
        {"credito", 1, "0.07", "03", QString()},
        {"debito", 3, "0.07", "04", QString()},
        {"cobranca 0.07", 6, "0.07", "05", QString()},
        {"cobranca 0.09", 6, "0.09", "15", boleto},
        {"a prazo", 5, "0.09", "05", QString()},
        {"cheque", 4, "0.07", "02", QString()},
        {"vale alimentacao", 7, "0.07", "10",
         QStringLiteral("Forma de pagamento: VALE ALIMENTAÇÃO")},
        {"vale refeicao", 8, "0.07", "11", QStringLiteral("Forma de pagamento: VALE REFEIÇÃO")},
        {"vale presente", 11, "0.07", "12", QStringLiteral("Forma de pagamento: VALE PRESENTE")},
        {"vale combustivel sem acento", 12, "0.07", "13",
         QStringLiteral("Forma de pagamento: VALE COMBUSTIVEL")},
        {"debito pelo nome", 13, "0.07", "04",
         QStringLiteral("Forma de pagamento: CARTAO DE DEBITO")},
        {"outro nome", 14, "0.07", "99", QStringLiteral("Forma de pagamento: BOLETO")},
        {"troca", 10, "0.07", "99", QStringLiteral("Forma de pagamento: TROCA")},
        {"inexistente", 99, "0.07", "99", QStringLiteral("Forma de pagamento: ")},
    };
    for (Motor m : motoresDeTeste())
        for (const Linha& l : linhas)
            QTest::addRow("%s %s", nomeMotor(m), l.nome)
                << m << l.id << QString::fromLatin1(l.layout) << QString::fromLatin1(l.cMP)
                << l.log;
}

void TesteInteracaoCFe::codigoMeioPagamento() {
    QFETCH(Motor, motor);
    QFETCH(int, id);
    QFETCH(QString, layout);
    QFETCH(QString, linhaLog);
    LogTeste log;
    RoteiroInstalado roteiro;
    auto banco = novaLoja(motor, log.pasta());
    QJsonArray formas = formasPadrao();
    // The extra forms take ids from 11 on, after the default forms, which the rows use up to id
    // 10.
    int proximo = 11;
    for (const char* nome : {" vale presente ", "VALE COMBUSTIVEL", "Cartao de Debito", "Boleto"})
        formas.append(QJsonObject{
            {"Controle", proximo++}, {"recebimento", QString::fromUtf8(nome)}, {"fixo", 0}});
    insereLinhas(*banco, QStringLiteral("tabest7"), formas);
    PegaLkReceb(*banco);
    // The code returned is compared with the cMP column.
    QTEST(CodigoMeioPagamento(*banco, id, layout), "cMP");
    if (!linhaLog.isEmpty())
        QVERIFY2(log.mensagens().contains(linhaLog),
                 qPrintable(log.mensagens().join(QLatin1Char('|'))));
    // The 0.09 mapping line appears only on the rows that expect a log line, so cash under 0.09
    // writes none.
    QVERIFY(!log.mensagens().join(QLatin1Char('|')).contains(QStringLiteral("Layout=0.09")) ||
            !linhaLog.isEmpty());
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteInteracaoCFe::codigoMeioPagamentoSemTabela() {
    LogTeste log;
    auto banco = novaLoja(Motor::Sqlite, log.pasta());
    // With tabest7 gone the query fails: the code falls back to 99 and the error is logged under
    // TabEst7.
    banco->executa(QStringLiteral("drop table tabest7"));
    QCOMPARE(CodigoMeioPagamento(*banco, 7, QStringLiteral("0.07")), QStringLiteral("99"));
    bool achou = false;
    for (const QString& m : log.mensagens())
        achou = achou || m.startsWith(QStringLiteral("ERRO na consulta de TabEst7: "));
    QVERIFY(achou);
}

// Only the federal lookup tells: a missing NCM with a box, a zeroed rate in the log.
void TesteInteracaoCFe::avisosIBPT() {
    LogTeste log;
    RoteiroInstalado roteiro;
    // Lines in the CSV order of the IBPT table: code, ex, type, description, national federal,
    // imported federal, state and municipal.
    const TabelaIBPT t =
        TabelaIBPT::deLinhas({QStringLiteral("21069090;;0;Zerada;0.00;0;0;0"),
                              QStringLiteral("48202000;;0;Cadernos;4.20;0;18.00;0")});
    // There is one box only, from the federal lookup of the missing NCM.
    roteiro->espera(mrOk);
    // A missing NCM gives 0.00 together with the box.
    QCOMPARE(AliquotaIBPTFederal(t, QStringLiteral("11111111")).paraTexto(2),
             QStringLiteral("0.00"));
    // A zeroed row gives -1.00, which tells it apart from a missing one, and only a log line.
    QCOMPARE(AliquotaIBPTFederal(t, QStringLiteral("21069090")).paraTexto(2),
             QStringLiteral("-1.00"));
    QCOMPARE(AliquotaIBPTFederal(t, QStringLiteral("48202000")).paraTexto(2),
             QStringLiteral("4.20"));
    // The state lookup of the same missing NCM gives 0.00 without a second box.
    QCOMPARE(AliquotaIBPTEstadual(t, QStringLiteral("11111111")).paraTexto(2),
             QStringLiteral("0.00"));
    QCOMPARE(textosCaixas(*roteiro),
             QStringList{"O sistema não conseguiu encontrar o total aproximado de tributos na "
                         "tabela do IBPT (NCM 11111111)."});
    QVERIFY(log.mensagens().contains(
        QStringLiteral("A alíquota do IBPT do NCM 21069090 está zerada.")));
    // A row that has a rate logs nothing.
    QCOMPARE(
        log.mensagens().count(QStringLiteral("A alíquota do IBPT do NCM 48202000 está zerada.")),
        0);
    QVERIFY(roteiro->verificaSemPendencias());
}

// The file is read once per run and again only when it changes.
void TesteInteracaoCFe::cacheIBPT() {
    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    const QString caminho = pasta.filePath(QStringLiteral("ibpt.csv"));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A header line and one row.
    f.write(
        "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal\r\n"
        "48202000;;0;Cadernos;4.20;6.00;18.00;0.00\r\n");
    f.close();
    const auto primeira = TabelaIBPT::carrega(caminho);
    // Loading the unchanged file a second time returns the same table object.
    QCOMPARE(TabelaIBPT::carrega(caminho).get(), primeira.get());
    QCOMPARE(primeira->aliquota(QStringLiteral("48202000"), TabelaIBPT::Federal).paraTexto(2),
             QStringLiteral("4.20"));
    // Rewriting the file makes the next load read it again. The new content has no header line,
    // and its row is still found.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("48202000;;0;Cadernos revistos;5.10;6.00;18.00;0.00\r\n");
    f.close();
    const auto segunda = TabelaIBPT::carrega(caminho);
    QVERIFY(segunda.get() != primeira.get());
    QCOMPARE(segunda->aliquota(QStringLiteral("48202000"), TabelaIBPT::Federal).paraTexto(2),
             QStringLiteral("5.10"));
    // A missing file gives an empty table rather than an error.
    const auto ausente = TabelaIBPT::carrega(pasta.filePath(QStringLiteral("nao-existe.csv")));
    QVERIFY(ausente->vazia());
}

void TesteInteracaoCFe::cstPadrao_data() {
    QTest::addColumn<bool>("simples");
    QTest::addColumn<QString>("pis");
    QTest::addColumn<QString>("cofins");
    QTest::addColumn<QString>("pisEsperado");
    QTest::addColumn<QString>("cofinsEsperado");
    // With nothing configured, the Simples Nacional defaults to 49 for both PIS and COFINS, and
    // the normal regime to 01.
    QTest::newRow("simples vazios") << true << ""
                                    << ""
                                    << "49"
                                    << "49";
    QTest::newRow("normal vazios") << false << ""
                                   << ""
                                   << "01"
                                   << "01";
    // A blank value counts as unset and takes the default.
    QTest::newRow("simples brancos") << true << "04"
                                     << "  "
                                     << "04"
                                     << "49";
    // Values are trimmed, so " 06 " gives 06.
    QTest::newRow("normal configurado") << false << " 06 "
                                        << "99"
                                        << "06"
                                        << "99";
}

void TesteInteracaoCFe::cstPadrao() {
    QFETCH(bool, simples);
    QFETCH(QString, pis);
    QFETCH(QString, cofins);
    LogTeste log;
    auto banco = novaLoja(Motor::Sqlite, log.pasta());
    KovainiInstalado k(*banco);
    // The PIS and COFINS entries use different letter case for the section and key, and both are
    // read back; an empty test value writes nothing at all.
    if (!pis.isEmpty()) k.k().WriteString(QStringLiteral("VIz.uvu"), QStringLiteral("CSTPIS"), pis);
    if (!cofins.isEmpty())
        k.k().WriteString(QStringLiteral("viz.UVU"), QStringLiteral("cstcofins"), cofins);
    const CSTsPISCOFINS c =
        CSTPadraoPISCOFINS(simples ? RegimeTributario::SimplesNacional : RegimeTributario::Normal);
    QTEST(c.pis, "pisEsperado");
    QTEST(c.cofins, "cofinsEsperado");
}

// The items come in the order they were recorded, whatever the server prefers; quantities and
// values exactly as stored.
void TesteInteracaoCFe::abreEst3b() {
    QFETCH(Motor, motor);
    LogTeste log;
    auto banco = novaLoja(motor, log.pasta());
    insereLinhas(*banco, QStringLiteral("tabest1"),
                 {produto(1, QStringLiteral("A"), QStringLiteral("1")),
                  produto(2, QStringLiteral("B"), QStringLiteral("2")),
                  produto(3, QStringLiteral("C"), QStringLiteral("3"))});
    // Order 2's item is mixed in and must not be read. The first gross has four decimal places,
    // 12.3456.
    insereLinhas(
        *banco, QStringLiteral("tabest3b"),
        {item(1, 3, QStringLiteral("1.235"), QStringLiteral("12.3456"), QStringLiteral("12.33")),
         item(2, 1, QStringLiteral("9"), QStringLiteral("9"), QStringLiteral("9")),
         item(1, 1, QStringLiteral("2"), QStringLiteral("20.00"), QStringLiteral("18.00")),
         item(1, 2, QStringLiteral("0.005"), QStringLiteral("0.10"), QStringLiteral("0.10"))});
    EstadoEmissao e;
    QVERIFY(AbreEst3b(*banco, QStringLiteral("1"), e));
    QCOMPARE(e.pedido, 1);
    QCOMPARE(e.itens.size(), 3);
    // The items come in recording order: products 3, 1, 2.
    QCOMPARE(e.itens.at(0).lkproduto, 3);
    QCOMPARE(e.itens.at(1).lkproduto, 1);
    QCOMPARE(e.itens.at(2).lkproduto, 2);
    QCOMPARE(e.itens.at(0).quantidade.paraTexto(3), QStringLiteral("1.235"));
    // The gross keeps its ten-thousandths, 123456 of them.
    QCOMPARE(e.itens.at(0).total, Dinheiro::deDezMilesimos(123456));
    QCOMPARE(e.itens.at(0).totvenda, Dinheiro::deCentavos(1233));
    QCOMPARE(e.itens.at(2).quantidade.paraTexto(3), QStringLiteral("0.005"));
    // The product name comes from tabest1.
    QCOMPARE(e.itens.at(0).produto, QStringLiteral("C"));
}

void TesteInteracaoCFe::abreEst3bPedidoInvalido() {
    LogTeste log;
    RoteiroInstalado roteiro;
    auto banco = novaLoja(Motor::Sqlite, log.pasta());
    roteiro->espera(mrOk);
    EstadoEmissao e;
    // "abc" is no order number: the query fails, a box is shown and a line is logged, and no item
    // is kept.
    QVERIFY(!AbreEst3b(*banco, QStringLiteral("abc"), e));
    QVERIFY(e.itens.isEmpty());
    QCOMPARE(roteiro->caixas().first().titulo, QStringLiteral("ERRO"));
    QVERIFY(roteiro->caixas().first().texto.startsWith(
        QStringLiteral("Erro ao acessar o banco de dados, tabela TabEst3b: ")));
    bool logou = false;
    for (const QString& m : log.mensagens())
        logou = logou || m.startsWith(QStringLiteral("Erro ao abrir TabEst3b: "));
    QVERIFY(logou);
    QVERIFY(roteiro->verificaSemPendencias());
}

// The prepared fields the XML does not show: gross and net values, discounts, unit values, the
// totals and the origin and rate rules of the normal regime.
void TesteInteracaoCFe::preencheProdutos() {
    QFETCH(Motor, motor);
    LogTeste log;
    RoteiroInstalado roteiro;
    auto banco = novaLoja(motor, log.pasta());
    // CST "040" with a rate of 18, a blank unit and a CEST.
    QJsonObject p1 = produto(1, QStringLiteral("DESCONTO"), QStringLiteral("48202000"),
                             QStringLiteral("040"), QStringLiteral("18"));
    p1.insert(QStringLiteral("unidade"), QStringLiteral("  "));
    p1.insert(QStringLiteral("cest"), QStringLiteral("123456"));
    // CST "200", whose first digit would give origin 2, with a rate of 7.005 and an origin column
    // of 5.
    QJsonObject p2 = produto(2, QStringLiteral("ORIGEM"), QStringLiteral("48202000"),
                             QStringLiteral("200"), QStringLiteral("7.005"));
    p2.insert(QStringLiteral("origem"), QStringLiteral("5"));
    insereLinhas(*banco, QStringLiteral("tabest1"), {p1, p2});
    // Item 1 has three units, gross 10.00 and net 9.00; item 2 has a gross of 0 and a net of 5.00.
    insereLinhas(*banco, QStringLiteral("tabest3b"),
                 {item(1, 1, QStringLiteral("3"), QStringLiteral("10.00"), QStringLiteral("9.00")),
                  item(1, 2, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("5.00"))});
    EstadoEmissao e;
    QVERIFY(AbreEst3b(*banco, QStringLiteral("1"), e));
    const QString ibpt = QFINDTESTDATA("dados/ibpt.csv");
    QVERIFY(PreencheProdutos(
        *banco, e, ParametrosProdutos{RegimeTributario::Normal, QStringLiteral("5.405"), ibpt}));
    QCOMPARE(e.produtos.size(), 2);
    const TDadosProduto& a = e.produtos.at(0);
    QCOMPARE(a.nItem, 1);
    // A blank unit becomes UN.
    QCOMPARE(a.UnidadeComercializada, QStringLiteral("UN"));
    QCOMPARE(a.ValorProduto, DecimalExato::inteiro(9));
    QCOMPARE(a.ValorProdutoOrig, DecimalExato::inteiro(10));
    // The discount is the gross less the net: 10 - 9 = 1.
    QCOMPARE(a.ValorDesconto, DecimalExato::inteiro(1));
    QVERIFY(a.ValorOutros.zero());
    // The unit value is the gross over the quantity: 10 / 3 = 3.333.
    QCOMPARE(a.ValorUnidadeComercializada.paraTexto(3), QStringLiteral("3.333"));
    // The stored "040" goes as its code 40, and its rate is zero even though the product has 18.
    QCOMPARE(a.CST, QStringLiteral("40"));
    QVERIFY(a.AliquotaICMS.zero());
    // The stored CEST is not carried.
    QVERIFY(a.CEST.isEmpty());
    // The CFOP loses its dot.
    QCOMPARE(a.CFOP, QStringLiteral("5405"));
    // The product's own origin column wins over the 2 its three-character CST begins with.
    const TDadosProduto& b = e.produtos.at(1);
    QCOMPARE(b.OrigemProduto, 5);
    // "200" goes as 00, and the rate 7.005 prints as 7.00 at two places.
    QCOMPARE(b.CST, QStringLiteral("00"));
    QCOMPARE(b.AliquotaICMS.paraTexto(2), QStringLiteral("7.00"));
    // No gross stored: the net is the gross.
    QCOMPARE(b.ValorProdutoOrig.paraTexto(2), QStringLiteral("5.00"));
    QCOMPARE(b.ValorUnidadeComercializada.paraTexto(2), QStringLiteral("5.00"));
    QVERIFY(b.ValorDesconto.zero());
    QCOMPARE(e.totais.QuantidadeItens, 2);
    // 9.00 + 5.00 net; the gross total is 10.00 + 5.00.
    QCOMPARE(e.totais.ValorProdutos.paraTexto(2), QStringLiteral("14.00"));
    QCOMPARE(e.totais.ValorProdutosOrig.paraTexto(2), QStringLiteral("15.00"));
    QCOMPARE(e.totais.ValorDescontos.paraTexto(2), QStringLiteral("1.00"));
    QVERIFY(e.totais.ValorOutros.zero());
    // 4.20 % of 14.00 and 18 % of 9.00 then of 5.00, kept exact.
    QCOMPARE(e.totais.TributosFederais, DecimalExato::deTexto(QStringLiteral("0.588")).value());
    QCOMPARE(e.totais.TributosEstaduais, DecimalExato::deTexto(QStringLiteral("2.52")).value());
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteInteracaoCFe::recusaItem_data() {
    QTest::addColumn<QString>("quantidade");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("mensagem");
    const QString fim = QStringLiteral(" O CF-e não será emitido.");
    // Up to four decimal places pass, and zeros after the fourth place don't count.
    QTest::newRow("quatro casas") << "1.2345"
                                  << "12.34"
                                  << "";
    QTest::newRow("zeros depois da quarta casa") << "1.234500"
                                                 << "12.34"
                                                 << "";
    // Five places are refused; the box writes the quantity with a decimal comma, as 1,23456.
    QTest::newRow("cinco casas")
        << "1.23456"
        << "12.34"
        << "A quantidade do item 2 (\"QUEIJO KG\"), 1,23456, tem mais casas decimais do que as "
           "4 que o CF-e aceita. Corrija a quantidade na venda." +
               fim;
    // Zero and negative quantities are refused, the value shown with a decimal comma.
    QTest::newRow("zero") << "0"
                          << "12.34"
                          << "A quantidade do item 2 (\"QUEIJO KG\") não é válida: 0." + fim;
    QTest::newRow("negativa") << "-1.5"
                              << "12.34"
                              << "A quantidade do item 2 (\"QUEIJO KG\") não é válida: -1,5." + fim;
    // A negative value is refused whatever the quantity.
    QTest::newRow("valor negativo") << "1"
                                    << "-12.34"
                                    << "O item 2 (\"QUEIJO KG\") tem valor negativo." + fim;
}

// An item the CF-e cannot carry as sold stops the emission at the item checks, and
// PreencheProdutos refuses it too; the box names the item by its place in the order.
void TesteInteracaoCFe::recusaItem() {
    QFETCH(QString, quantidade);
    QFETCH(QString, total);
    QFETCH(QString, mensagem);
    LogTeste log;
    RoteiroInstalado roteiro;
    auto banco = novaLoja(Motor::Sqlite, log.pasta());
    // A valid first item, so the item refused is number 2.
    ItemPedido bom;
    bom.produto = QStringLiteral("PAO");
    bom.codipi = QStringLiteral("48202000");
    bom.quantidade = DecimalExato::inteiro(1);
    bom.total = bom.totvenda = Dinheiro::deCentavos(500);
    ItemPedido i = bom;
    // The name is stored with spaces; the box shows it trimmed.
    i.produto = QStringLiteral(" QUEIJO KG ");
    i.quantidade = DecimalExato::deTexto(quantidade).value();
    i.total = i.totvenda = Dinheiro::deTexto(total).value();
    EstadoEmissao estado;
    estado.itens = {bom, i};
    // RecusaDoItem gives the text directly, empty when the item is accepted.
    QCOMPARE(RecusaDoItem(i, 2), mensagem);
    const bool aceito = mensagem.isEmpty();
    // A refusal shows two boxes, one from each check.
    for (int i = aceito ? 0 : 2; i > 0; --i) roteiro->espera(mrOk);
    QCOMPARE(VerificaProdutos(*banco, estado, 3, RegimeTributario::Normal), aceito);
    const QString ibpt = QFINDTESTDATA("dados/ibpt.csv");
    QCOMPARE(PreencheProdutos(
                 *banco, estado,
                 ParametrosProdutos{RegimeTributario::Normal, QStringLiteral("5.102"), ibpt}),
             aceito);
    const QStringList caixas = aceito ? QStringList() : QStringList({mensagem, mensagem});
    QCOMPARE(textosCaixas(*roteiro), caixas);
    for (const CaixaMensagem& c : roteiro->caixas()) QCOMPARE(c.titulo, QStringLiteral("ERRO"));
    QCOMPARE(log.mensagens().count(QStringLiteral("ERRO: ") + mensagem), aceito ? 0 : 2);
    // On a refusal no product is kept, not even the valid first one.
    QCOMPARE(estado.produtos.size(), aceito ? 2 : 0);
    if (aceito)
        QCOMPARE(estado.produtos.at(1).QuantidadeComercializada,
                 DecimalExato::deTexto(quantidade).value());
    QVERIFY(roteiro->verificaSemPendencias());
}

// The item whose product row is gone still comes from the store, so the emission names it
// instead of leaving it out of the CF-e.
void TesteInteracaoCFe::produtoAusente() {
    QFETCH(Motor, motor);
    LogTeste log;
    RoteiroInstalado roteiro;
    auto banco = novaLoja(motor, log.pasta());
    insereLinhas(*banco, QStringLiteral("tabest1"),
                 {produto(1, QStringLiteral("CADERNO"), QStringLiteral("48202000"))});
    // Product 7 is not in tabest1.
    insereLinhas(*banco, QStringLiteral("tabest3b"),
                 {item(1, 1, QStringLiteral("1"), QStringLiteral("10.00"), QStringLiteral("10.00")),
                  item(1, 7, QStringLiteral("1"), QStringLiteral("5.00"), QStringLiteral("5.00"))});
    EstadoEmissao e;
    QVERIFY(AbreEst3b(*banco, QStringLiteral("1"), e));
    QCOMPARE(e.itens.size(), 2);
    // cadastrado tells the rows that have a product from the one that has none.
    QVERIFY(e.itens.at(0).cadastrado);
    QVERIFY(!e.itens.at(1).cadastrado);
    QCOMPARE(e.itens.at(1).lkproduto, 7);
    // The item without a product keeps its net of 5.00.
    QCOMPARE(e.itens.at(1).totvenda, Dinheiro::deCentavos(500));
    roteiro->espera(mrOk);
    // The check refuses it, naming the item's place in the order and the internal code.
    QVERIFY(!VerificaProdutos(*banco, e, 3, RegimeTributario::SimplesNacional));
    QCOMPARE(textosCaixas(*roteiro),
             QStringList{QStringLiteral("O produto do item 2 do pedido (código interno 7) não está "
                                        "no cadastro de produtos. O CF-e não será emitido.")});
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteInteracaoCFe::totalEPagamentos_data() {
    QTest::addColumn<QString>("total");
    // Each "LkEst7=valor" becomes a payment row of order 1.
    QTest::addColumn<QStringList>("pagamentos");  // "LkEst7=valor"
    QTest::addColumn<QString>("recusa");
    QTest::addColumn<QString>("pgto");
    // One MP element with its code and value.
    const auto mp = [](const char* cMP, const char* vMP) {
        return QStringLiteral("<MP><cMP>%1</cMP><vMP>%2</vMP></MP>")
            .arg(QLatin1String(cMP), QLatin1String(vMP));
    };
    // 50 + 20 = 70 of 100 is refused, and the shortfall of 30,00 is named.
    QTest::newRow("50 e 20 de 100")
        << "100.00" << QStringList{"2=50.00", "1=20.00"}
        << "Os pagamentos do pedido 1 somam R$ 70,00, menos que o total de R$ 100,00 "
           "(faltam R$ 30,00). Corrija os pagamentos do pedido. O CF-e não será emitido."
        << "";
    // Two cents short is refused as well.
    QTest::newRow("dois centavos a menos")
        << "100.00" << QStringList{"2=50.00", "1=49.98"}
        << "Os pagamentos do pedido 1 somam R$ 99,98, menos que o total de R$ 100,00 "
           "(faltam R$ 0,02). Corrija os pagamentos do pedido. O CF-e não será emitido."
        << "";
    // One cent short passes: the payments go as paid, and the missing cent goes as an extra MP
    // with code 99.
    QTest::newRow("um centavo a menos") << "100.00" << QStringList{"2=50.00", "1=49.99"} << ""
                                        << mp("01", "50.00") + mp("03", "49.99") + mp("99", "0.01");
    // Paying more than the total passes, with both rows as paid.
    QTest::newRow("a mais") << "100.00" << QStringList{"2=60.00", "3=50.00"} << ""
                            << mp("01", "60.00") + mp("04", "50.00");
    // A 0.00 row is left out of the payments.
    QTest::newRow("zero entre dois") << "100.00" << QStringList{"2=60.00", "1=0.00", "3=40.00"}
                                     << "" << mp("01", "60.00") + mp("04", "40.00");
    // With the 0.00 row left out one row remains: it pays the whole total.
    QTest::newRow("zero e um") << "100.00" << QStringList{"1=0.00", "2=100.00"} << ""
                               << mp("01", "100.00");
    // A zero total is refused whatever the payments.
    QTest::newRow("total zero")
        << "0.00" << QStringList{"2=0.00"}
        << "O pedido 1 tem valor total de R$ 0,00. Não é possível emitir CF-e sem valor."
        << "";
}

// ConfereTotalEPagamentos and ConstroiCFe refuse alike; what passes goes as MP lines without
// the 0.00 rows, with "Outros" for one cent at most.
void TesteInteracaoCFe::totalEPagamentos() {
    QFETCH(QString, total);
    QFETCH(QStringList, pagamentos);
    QFETCH(QString, recusa);
    LogTeste log;
    RoteiroInstalado roteiro;
    auto banco = novaLoja(Motor::Sqlite, log.pasta());
    KovainiInstalado k(*banco);
    insereLinhas(*banco, QStringLiteral("tabest7"), formasPadrao());
    PegaLkReceb(*banco);
    inserePedido(*banco, 0);
    QJsonArray linhas;
    // The part before "=" is the form id and the part after it the value.
    for (const QString& p : pagamentos)
        linhas.append(
            QJsonObject{{QStringLiteral("LkEst3a"), 1},
                        {QStringLiteral("LkEst7"), p.section(QLatin1Char('='), 0, 0).toInt()},
                        {QStringLiteral("Valor"), p.section(QLatin1Char('='), 1)},
                        {QStringLiteral("pgTroco"), QStringLiteral("0")}});
    insereLinhas(*banco, QStringLiteral("tabest3r"), linhas);
    EstadoEmissao e;
    e.pedido = 1;
    // The order's total is set directly, with no items.
    e.totais.ValorProdutos = DecimalExato::deTexto(total).value();
    // A refusal shows one box from each of the two functions, each answered OK.
    for (int i = recusa.isEmpty() ? 0 : 2; i > 0; --i) roteiro->espera(mrOk);
    QCOMPARE(ConfereTotalEPagamentos(*banco, e), recusa.isEmpty());
    const auto id = identificacaoTeste(RegimeTributario::SimplesNacional, QStringLiteral("0.07"));
    // ConstroiCFe repeats the total and payment check itself.
    QCOMPARE(ConstroiCFe(*banco, e, TDadosDestinatario{}, id), recusa.isEmpty());
    const QStringList caixas = recusa.isEmpty() ? QStringList() : QStringList({recusa, recusa});
    QCOMPARE(textosCaixas(*roteiro), caixas);
    // Each refusal is logged once per box under the pre-SAT refusal prefix.
    QCOMPARE(
        log.mensagens().count(QStringLiteral("Emissão recusada antes do envio ao SAT: ") + recusa),
        recusa.isEmpty() ? 0 : 2);
    QFETCH(QString, pgto);
    // The whole pgto block is compared, so an extra 0.00 row or a missing cent would show.
    if (recusa.isEmpty())
        QVERIFY2(e.xmlPendente.contains(("<pgto>" + pgto + "</pgto>").toUtf8()),
                 e.xmlPendente.constData());
    else
        QVERIFY(e.xmlPendente.isEmpty());
    QVERIFY(roteiro->verificaSemPendencias());
}

void TesteInteracaoCFe::constroiCFeComErro() {
    LogTeste log;
    RoteiroInstalado roteiro;
    auto banco = novaLoja(Motor::Sqlite, log.pasta());
    KovainiInstalado k(*banco);
    // Without tabest3r, reading the payments fails inside ConstroiCFe.
    banco->executa(QStringLiteral("drop table tabest3r"));
    roteiro->espera(mrOk);
    EstadoEmissao e;
    e.pedido = 1;
    e.totais.ValorProdutos = DecimalExato::inteiro(10);
    // An earlier XML is set so the test shows that a failure clears it.
    e.xmlPendente = "antigo";
    QVERIFY(!ConstroiCFe(
        *banco, e, TDadosDestinatario{},
        identificacaoTeste(RegimeTributario::SimplesNacional, QStringLiteral("0.07"))));
    QVERIFY(e.xmlPendente.isEmpty());
    // The failure shows the generic error box and is logged under ConstroiCFe's name.
    QVERIFY(roteiro->caixas().first().texto.startsWith(
        QStringLiteral("Ocorreu um erro na execução deste programa. Mensagem de erro: ")));
    bool logou = false;
    for (const QString& m : log.mensagens())
        logou = logou || m.startsWith(QStringLiteral("Erro na rotina ConstroiCFe: "));
    QVERIFY(logou);
    QVERIFY(roteiro->verificaSemPendencias());
}

QTEST_GUILESS_MAIN(TesteInteracaoCFe)
#include "tst_constroicfe_interacao.moc"
