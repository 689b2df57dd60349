// The emission road against the SAT simulator on the demo store: success, refusal and retry on
// the same TabCFe row, an order already issued, the value ceiling, the repair of an order that
// lost its marks, the last sale without a document and the external call.
#include "EmissaoTeste.h"
#include "config/Configuracoes.h"
#include "fiscal/ChamadaExterna.h"
#include "fiscal/ClienteSAT.h"
#include "fiscal/EmissaoCFe.h"
#include "frame/ContextoAplicacao.h"
#include "frame/Inicializa.h"
#include "frame/InteracaoAutomatica.h"
#include "frame/TKOVAINI.h"
#include "support/AndamentoTeste.h"
#include "support/BancoTeste.h"
#include "support/InteracaoRoteiro.h"
#include "support/LogTeste.h"
#include "support/MotoresTeste.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// What an external call's road left, whose object is gone: the register's numbers and the
// SAT client's own copy of the signed CF-e.
EstadoEmissao doRegistro(LojaComSAT& loja, int pedido) {
    // Reads the order's TabCFe row into an EstadoEmissao. If there is no row the fields stay 0 or
    // empty, and verificaEmitido's numeroCFe > 0 check then fails.
    const QSqlRecord cfe = loja.registro(
        QStringLiteral("select numero, CHAVE, Sessao from TabCFe where LkEst3a=%1").arg(pedido));
    EstadoEmissao e;
    e.numeroCFe = cfe.value(0).toInt();
    e.chaveAcesso = cfe.value(1).toString();
    e.numeroSessao = cfe.value(2).toInt();
    // The AD copy is looked up by the key just read, so a wrong CHAVE also shows up as a missing
    // or different file.
    e.xmlPendente = leArquivo(ambiente().pastaXML + QStringLiteral("AD") + e.chaveAcesso +
                              QStringLiteral(".xml"));
    return e;
}

// Uses the last emission by default; chamadaExterna passes the state rebuilt by doRegistro
// instead.
void verificaEmitido(LojaComSAT& loja, int pedido, const EstadoEmissao& estado = ultimaEmissao()) {
    const QSqlRecord cfe =
        loja.registro(QStringLiteral("select Controle, numero, CHAVE, Sessao, XML, Recibo, Emitido "
                                     "from TabCFe where LkEst3a=%1")
                          .arg(pedido));
    // An empty record means the order has no TabCFe row, and none of the comparisons below would
    // mean anything.
    QVERIFY(!cfe.isEmpty());
    QVERIFY(estado.numeroCFe > 0);
    QCOMPARE(cfe.value(QStringLiteral("numero")).toInt(), estado.numeroCFe);
    QCOMPARE(cfe.value(QStringLiteral("CHAVE")).toString(), estado.chaveAcesso);
    // A 44-digit key is required, so an empty or partial CHAVE fails even when it matches the
    // state.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{44}$")).match(estado.chaveAcesso).hasMatch());
    QCOMPARE(cfe.value(QStringLiteral("Sessao")).toInt(), estado.numeroSessao);
    QVERIFY(estado.numeroSessao > 0);
    // After a successful emission Recibo is empty and Emitido is set; recusaEReemissao checks the
    // reverse after a refusal: a 21-character Recibo and a null Emitido.
    QVERIFY(cfe.value(QStringLiteral("Recibo")).toString().isEmpty());
    QVERIFY(!cfe.value(QStringLiteral("Emitido")).isNull());
    // The signed CF-e byte for byte: in the table, the SAT client's copy and the archive.
    QVERIFY(estado.xmlPendente.contains("<Signature"));
    QCOMPARE(cfe.value(QStringLiteral("XML")).toString().toUtf8(), estado.xmlPendente);
    const QString arquivo =
        PastaXMLFinal() + QStringLiteral("CFe") + estado.chaveAcesso + QStringLiteral(".xml");
    QCOMPARE(leArquivo(arquivo), estado.xmlPendente);
    QCOMPARE(leArquivo(ambiente().pastaXML + QStringLiteral("AD") + estado.chaveAcesso +
                       QStringLiteral(".xml")),
             estado.xmlPendente);
    // The order's own marks: nota and NumCF both carry the CF-e number, TipoDoc is "CE" and
    // DataNota is filled.
    const QSqlRecord p = loja.registro(
        QStringLiteral("select nota, NumCF, TipoDoc, DataNota from tabest3a where controle=%1")
            .arg(pedido));
    QCOMPARE(p.value(0).toInt(), estado.numeroCFe);
    QCOMPARE(p.value(1).toInt(), estado.numeroCFe);
    QCOMPARE(p.value(2).toString(), QStringLiteral("CE"));
    QVERIFY(!p.value(3).isNull());
}

}  // namespace

// Each slot whose _data calls adicionaMotores() runs once per test engine, and each run opens a
// fresh store through abreLoja.
class TesteEmissaoCFe : public QObject {
    Q_OBJECT
private slots:
    void identificacao();
    void formataMoeda_data();
    void formataMoeda();
    void emite_data() { adicionaMotores(); }
    void emite();
    void recusaEReemissao_data() { adicionaMotores(); }
    void recusaEReemissao();
    void jaEmitido_data() { adicionaMotores(); }
    void jaEmitido();
    void limiteDeValor_data();
    void limiteDeValor();
    void recusaAntesDoSAT_data();
    void recusaAntesDoSAT();
    void pedidosDemo_data() { adicionaMotores(); }
    void pedidosDemo();
    void reparaPedidoDesmarcado_data() { adicionaMotores(); }
    void reparaPedidoDesmarcado();
    void ultimaVenda_data() { adicionaMotores(); }
    void ultimaVenda();
    void chamadaExterna_data() { adicionaMotores(); }
    void chamadaExterna();
    void chamadaExternaUsuario_data();
    void chamadaExternaUsuario();
};

// Each field of the SAT settings must reach the identification unchanged. The double 0.08 must
// come out as the text "0.08", and the bytes from signAC must come out as text.
void TesteEmissaoCFe::identificacao() {
    ConfiguracaoSAT sat;
    sat.cnpjSoftwareHouse = QStringLiteral("16716114000172");
    sat.cnpjEmitente = QStringLiteral("11111111000191");
    sat.ieEmitente = QStringLiteral("111111111111");
    sat.numeroCaixa = 3;
    sat.versaoDadosEnt = 0.08;
    sat.regime = RegimeTributario::Normal;
    sat.signAC = [] { return QByteArray("ASSINATURA"); };
    const DadosIdentificacaoCFe id = IdentificacaoDoSAT(sat);
    QCOMPARE(id.cnpjSoftwareHouse, sat.cnpjSoftwareHouse);
    QCOMPARE(id.emitCNPJ, sat.cnpjEmitente);
    QCOMPARE(id.emitIE, sat.ieEmitente);
    QCOMPARE(id.numeroCaixa, 3);
    QCOMPARE(id.versaoDadosEnt, QStringLiteral("0.08"));
    QCOMPARE(id.signAC, QStringLiteral("ASSINATURA"));
    QCOMPARE(id.indRatISSQN, QStringLiteral("N"));
    QVERIFY(id.regime == RegimeTributario::Normal);
}

// The ceiling counts as reached at exactly 200000.00. The million row shows rounding to the cent
// and the thousands separator: 1234567.891 becomes "R$ 1.234.567,89".
void TesteEmissaoCFe::formataMoeda_data() {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("acima");
    QTest::newRow("limite") << "200000.00"
                            << "R$ 200.000,00" << true;
    QTest::newRow("abaixo") << "199999.99"
                            << "R$ 199.999,99" << false;
    QTest::newRow("pequeno") << "12.5"
                             << "R$ 12,50" << false;
    QTest::newRow("milhao") << "1234567.891"
                            << "R$ 1.234.567,89" << true;
}

void TesteEmissaoCFe::formataMoeda() {
    QFETCH(QString, valor);
    QFETCH(QString, texto);
    QFETCH(bool, acima);
    const DecimalExato v = *DecimalExato::deTexto(valor);
    QCOMPARE(FormataMoeda(v), texto);
    QCOMPARE(ValorAcimaDoPermitido(v), acima);
}

// The script answers the boxes in order: Yes to the confirmation, OK to the success box, then
// option 2 in the extract choice.
void TesteEmissaoCFe::emite() {
    QFETCH(Motor, motor);
    auto loja = abreLoja(motor);
    QVERIFY(loja);
    RoteiroInstalado roteiro;
    roteiro->espera(mrSim);   // confirmation
    roteiro->espera(mrOk);    // success
    roteiro->esperaOpcao(2);  // no extract
    QCOMPARE(emitePedido(*loja->banco, 1), DesfechoEmissao::Emitido);
    verificaEmitido(*loja, 1);
    QVERIFY(roteiro->verificaSemPendencias());
    // Box lines are separated by '\r'; the first box opens with the order number and then the date
    // and time.
    const QStringList t = textos(*roteiro);
    QVERIFY2(t.first().startsWith(QStringLiteral("Número do pedido: 1\rData/Hora: ")),
             qPrintable(t.first()));
    QCOMPARE(t.last(), QStringLiteral("O CF-e número %1 foi transmitido para o SAT com sucesso.")
                           .arg(ultimaEmissao().numeroCFe));
    QCOMPARE(roteiro->caixas().last().titulo, QStringLiteral("CF-e transmitido com sucesso"));
    QCOMPARE(roteiro->pedidosSelOpcao().first().tituloJanela,
             QStringLiteral("Selecione o tipo de extrato"));
    // A single TabCFe row: the emission writes no other row.
    QCOMPARE(loja->linhas(QStringLiteral("select count(*) from TabCFe")), 1);
}

void TesteEmissaoCFe::recusaEReemissao() {
    QFETCH(Motor, motor);
    auto loja = abreLoja(motor);
    QVERIFY(loja);
    // Only the next sale is refused, so the retry below goes through.
    loja->falhaNaProximaVenda();
    {
        // The inner block ends this script before emiteConfirmado, so each part of the test has
        // its own expected boxes.
        RoteiroInstalado roteiro;
        roteiro->espera(mrSim);
        roteiro->espera(mrOk);  // the refusal
        QCOMPARE(emitePedido(*loja->banco, 1), DesfechoEmissao::Recusado);
        QVERIFY(roteiro->verificaSemPendencias());
        QVERIFY2(textos(*roteiro).last().startsWith(
                     QStringLiteral("Ocorreu um erro na emissão do CF-e.\r\r")),
                 qPrintable(textos(*roteiro).last()));
    }
    // The refused request, under the key it was known by, in the refused-emission folder.
    const QStringList recusados = QDir(ambiente().pastaXML + QStringLiteral("ErroEmissao"))
                                      .entryList({QStringLiteral("CFe*.xml")}, QDir::Files);
    QCOMPARE(recusados.size(), 1);
    // The refused file is named CFe plus a 44-digit key, and it holds the request's infCFe.
    QVERIFY2(QRegularExpression(QStringLiteral("^CFe35\\d{42}\\.xml$"))
                 .match(recusados.first())
                 .hasMatch(),
             qPrintable(recusados.first()));
    QVERIFY(leArquivo(ambiente().pastaXML + QStringLiteral("ErroEmissao/") + recusados.first())
                .contains("<infCFe"));
    // After the refusal the row keeps a 21-character uppercase hex Recibo and no Emitido, and the
    // order has no nota. The retry must reuse this row's Controle rather than insert another.
    const QSqlRecord antes = loja->registro(
        QStringLiteral("select Controle, Recibo, Emitido from TabCFe where LkEst3a=1"));
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{21}$"))
                .match(antes.value(1).toString())
                .hasMatch());
    QVERIFY(antes.value(2).isNull());
    QCOMPARE(
        loja->linhas(QStringLiteral("select count(*) from tabest3a where controle=1 and nota>0")),
        0);
    emiteConfirmado(*loja->banco, 1);
    QCOMPARE(loja->linhas(QStringLiteral("select count(*) from TabCFe")), 1);
    QCOMPARE(loja->linhas(QStringLiteral("select Controle from TabCFe where LkEst3a=1")),
             antes.value(0).toInt());
    verificaEmitido(*loja, 1);
}

void TesteEmissaoCFe::jaEmitido() {
    QFETCH(Motor, motor);
    auto loja = abreLoja(motor);
    QVERIFY(loja);
    emiteConfirmado(*loja->banco, 1);
    // The simulator's state is saved before the second attempt; comparing it at the end shows
    // nothing was sent.
    const QByteArray simulador = loja->estadoSimulador();
    RoteiroInstalado roteiro;
    roteiro->espera(mrOk);   // already issued
    roteiro->espera(mrSim);  // reprint
    // The emission object is used directly so its outcome and cfeDoPedidoEmitido() can be read.
    // IniciarEmissao returning false means the run stopped at the notice, not that it failed.
    EmissaoCFe road(*loja->banco, andamentoNulo(), false);
    QVERIFY(!road.IniciarEmissao(1));
    QCOMPARE(road.desfecho(), DesfechoEmissao::JaEmitido);
    QVERIFY(road.cfeDoPedidoEmitido());
    QVERIFY(roteiro->verificaSemPendencias());
    const QStringList t = textos(*roteiro);
    // The notice carries the emission's date and time as dd/mm/yyyy hh:mm.
    QVERIFY2(
        QRegularExpression(
            QStringLiteral(
                "^Já foi emitido CF-e para esta venda em \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d\\.$"))
            .match(t.at(0))
            .hasMatch(),
        qPrintable(t.at(0)));
    QCOMPARE(t.at(1), QStringLiteral("Deseja imprimir este cupom fiscal?"));
    // The reprint reaches ImprimeCFe (this program has no GUI application, so no drawing).
    QVERIFY(loja->log.mensagens().join(QLatin1Char('\n')).contains(QStringLiteral("ImprimeCFe:")));
    QCOMPARE(loja->linhas(QStringLiteral("select count(*) from TabCFe")), 1);
    QCOMPARE(loja->estadoSimulador(), simulador);
}

// The middle row stores a value below the ceiling that rounds to it, so it is refused just as the
// exact limit is.
void TesteEmissaoCFe::limiteDeValor_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("noCFe");  // the total the CF-e would carry
    QTest::addColumn<bool>("recusado");
    for (Motor m : motoresDeTeste()) {
        const char* n = nomeMotor(m);
        QTest::addRow("%s exatamente o limite", n) << m << "200000.00"
                                                   << "R$ 200.000,00" << true;
        QTest::addRow("%s meio centavo abaixo", n) << m << "199999.995"
                                                   << "R$ 200.000,00" << true;
        QTest::addRow("%s um centavo abaixo", n) << m << "199999.99"
                                                 << "R$ 199.999,99" << false;
    }
}

// The ceiling applies to the total the CF-e carries, the stored one rounded to the cent: an
// order of 199999.995 would go as 200000.00.
void TesteEmissaoCFe::limiteDeValor() {
    QFETCH(Motor, motor);
    QFETCH(QString, valor);
    QFETCH(QString, noCFe);
    QFETCH(bool, recusado);
    auto loja = abreLoja(motor);
    QVERIFY(loja);
    // Order 1 with one item of that value.
    BancoDados& b = *loja->banco;
    // Every item but the first is deleted, so the order's total is that one item's value.
    const int item =
        loja->linhas(QStringLiteral("select min(controle) from tabest3b where lkest3a=1"));
    b.executa(QStringLiteral("delete from tabest3b where lkest3a=1 and controle<>%1").arg(item));
    // The value goes in as a bound parameter in the engine's money type, the same :pValor for
    // total and totvenda, so 199999.995 is stored with its third decimal.
    const QVariant v = b.dialeto().valorDinheiro(Dinheiro::deTexto(valor).value());
    b.executa(
        QStringLiteral("update tabest3b set total=:pValor, totvenda=:pValor where controle=%1")
            .arg(item),
        {{QStringLiteral("pValor"), v}});
    // The row below the ceiling must be emitted, and its CF-e must carry exactly 199999.99.
    if (!recusado) {
        emiteConfirmado(b, 1);
        QVERIFY(ultimaEmissao().xmlPendente.contains("<vCFe>199999.99</vCFe>"));
        return;
    }
    RoteiroInstalado roteiro;
    roteiro->espera(mrSim);
    roteiro->espera(mrOk);
    // Nenhum with the ERRO box and the log line, both quoting the rounded total, and no TabCFe
    // row: the refusal comes before anything is written.
    QCOMPARE(emitePedido(b, 1), DesfechoEmissao::Nenhum);
    QVERIFY(roteiro->verificaSemPendencias());
    QCOMPARE(roteiro->caixas().last().texto,
             QStringLiteral("O valor total do CF-e, %1, não pode ser igual ou superior a R$ "
                            "200.000,00. Este CF-e não "
                            "será emitido.")
                 .arg(noCFe));
    QCOMPARE(roteiro->caixas().last().titulo, QStringLiteral("ERRO"));
    QVERIFY(loja->log.mensagens().contains(
        QStringLiteral("Valor total do CF-e: %1 - VALOR ACIMA DO PERMITIDO, EMISSÃO CANCELADA.")
            .arg(noCFe)));
    QCOMPARE(loja->linhas(QStringLiteral("select count(*) from TabCFe")), 0);
}

void TesteEmissaoCFe::recusaAntesDoSAT_data() {
    QTest::addColumn<Motor>("motor");
    // Each row's statements break demo order 1 in one way. Two payments of 1.00 make 2.00, always
    // below that order's total, so only the start of the message is compared.
    QTest::addColumn<QStringList>(
        "sql");  // applied to demo order 1; {item}: its first item, :pUm 1.00
    QTest::addColumn<QString>("caixa");  // the start of the refusal's box
    for (Motor m : motoresDeTeste()) {
        const char* n = nomeMotor(m);
        QTest::addRow("%s produto ausente", n)
            << m << QStringList{"update tabest3b set lkproduto=99999 where controle={item}"}
            << "O produto do item 1 do pedido (código interno 99999) não está no cadastro de "
               "produtos.";
        QTest::addRow("%s total zero", n)
            << m << QStringList{"update tabest3b set total=0, totvenda=0 where lkest3a=1"}
            << "O pedido 1 tem valor total de R$ 0,00.";
        QTest::addRow("%s pagamentos que faltam", n)
            << m
            << QStringList{"delete from tabest3r where lkest3a=1",
                           "insert into tabest3r(lkest3a, lkest7, valor) values(1, 2, :pUm)",
                           "insert into tabest3r(lkest3a, lkest7, valor) values(1, 3, :pUm)"}
            << "Os pagamentos do pedido 1 somam R$ 2,00, menos que o total de R$ ";
        // The other engines keep 3 decimals in the column.
        if (m == Motor::Sqlite)
            QTest::addRow("%s quantidade de cinco casas", n)
                << m << QStringList{"update tabest3b set quantidade=1.23456 where controle={item}"}
                << "A quantidade do item 1 (";
    }
}

// A sale the CF-e cannot carry as sold stops with its box before anything reaches the SAT: no
// TabCFe row, the device's state untouched.
void TesteEmissaoCFe::recusaAntesDoSAT() {
    QFETCH(Motor, motor);
    QFETCH(QStringList, sql);
    QFETCH(QString, caixa);
    auto loja = abreLoja(motor);
    QVERIFY(loja);
    // The first item of order 1, substituted for {item} in the statements.
    const int item =
        loja->linhas(QStringLiteral("select min(controle) from tabest3b where lkest3a=1"));
    // 100 cents, converted to the engine's money type, bound as :pUm.
    const QVariant um = loja->banco->dialeto().valorDinheiro(Dinheiro::deCentavos(100));
    // Each command is copied, so the {item} replacement does not change the row's data. Only
    // statements that name :pUm get the parameter map; the others get an empty one.
    for (QString comando : sql) {
        comando.replace(QLatin1String("{item}"), QString::number(item));
        loja->banco->executa(comando, comando.contains(QLatin1String(":pUm"))
                                          ? QVariantMap{{QStringLiteral("pUm"), um}}
                                          : QVariantMap{});
    }
    const QByteArray simulador = loja->estadoSimulador();
    RoteiroInstalado roteiro;
    roteiro->espera(mrSim);
    roteiro->espera(mrOk);
    QCOMPARE(emitePedido(*loja->banco, 1), DesfechoEmissao::Nenhum);
    QVERIFY(roteiro->verificaSemPendencias());
    const CaixaMensagem recusa = roteiro->caixas().last();
    QVERIFY2(recusa.texto.startsWith(caixa), qPrintable(recusa.texto));
    QCOMPARE(recusa.titulo, QStringLiteral("ERRO"));
    // The refusal is logged as the box text prefixed with "ERRO: ".
    QVERIFY(loja->log.mensagens().contains(QStringLiteral("ERRO: ") + recusa.texto));
    QCOMPARE(loja->linhas(QStringLiteral("select count(*) from TabCFe")), 0);
    QCOMPARE(loja->estadoSimulador(), simulador);
}

// Every demo order awaiting emission goes to the SAT with the total and item values it was
// sold for (one of 81.31 went as 81.30 when the discount was in the unit price).
void TesteEmissaoCFe::pedidosDemo() {
    QFETCH(Motor, motor);
    auto loja = abreLoja(motor);
    QVERIFY(loja);
    // Anonymous orders: the customers' addresses are not what this is about.
    loja->banco->executa(QStringLiteral("update tabest3a set LkCliente=0"));
    QList<int> pedidos;
    QSqlQuery q =
        loja->banco->executa(QStringLiteral("select controle from tabest3a where venda=1 and (nota "
                                            "is null or nota=0) order by controle"));
    while (q.next()) pedidos << q.value(0).toInt();
    // More than three pending orders are required, so the loop covers several sales and not just
    // one.
    QVERIFY(pedidos.size() > 3);
    for (int pedido : pedidos) {
        emiteConfirmado(*loja->banco, pedido);
        // Failing checks inside emiteConfirmado only return from that helper; this stops the loop
        // at the first failed order instead of running the next ones on top of it.
        if (QTest::currentTestFailed()) return;
        QStringList vendidos;
        DecimalExato total;
        QSqlQuery itens = loja->banco->executa(
            QStringLiteral("select totvenda from tabest3b where lkest3a=%1 order by controle")
                .arg(pedido));
        while (itens.next()) {
            // The stored money is read through the engine's dialect, then summed exactly; the CF-e
            // total must match that sum rounded to the cent.
            const DecimalExato v =
                DecimalExato::de(loja->banco->dialeto().leDinheiro(itens.value(0)));
            vendidos << v.paraTexto(2);
            total += v;
        }
        const QByteArray& cfe = ultimaEmissao().xmlPendente;
        QStringList vItem;
        // Each <vItem> is found after the previous one; the value starts 7 characters on, past the
        // tag, and ends at the next '<'. For example, "<vItem>81.31</vItem>" gives "81.31". The
        // list must match the sold values item by item, in controle order.
        for (qsizetype i = cfe.indexOf("<vItem>"); i >= 0; i = cfe.indexOf("<vItem>", i + 1))
            vItem << QString::fromLatin1(cfe.mid(i + 7, cfe.indexOf('<', i + 7) - i - 7));
        QVERIFY2(
            vItem == vendidos,
            qPrintable(
                QStringLiteral("pedido %1: %2").arg(pedido).arg(vItem.join(QLatin1Char(' ')))));
        QVERIFY2(
            cfe.contains("<vCFe>" + total.paraTexto(2).toLatin1() + "</vCFe>"),
            qPrintable(QStringLiteral("pedido %1, total %2").arg(pedido).arg(total.paraTexto(2))));
    }
}

void TesteEmissaoCFe::reparaPedidoDesmarcado() {
    QFETCH(Motor, motor);
    auto loja = abreLoja(motor);
    QVERIFY(loja);
    emiteConfirmado(*loja->banco, 1);
    const int numero = ultimaEmissao().numeroCFe;
    // Clears every order mark while the TabCFe row stays, which is the state the repair must
    // detect.
    loja->banco->executa(QStringLiteral(
        "update tabest3a set nota=null, NumCF=null, TipoDoc=null, DataNota=null where controle=1"));
    const QByteArray simulador = loja->estadoSimulador();
    RoteiroInstalado roteiro;
    roteiro->espera(mrOk);  // the repair notice; no confirmation, nothing sent
    // Reparado with one OK box and no confirmation; the unchanged simulator shows the CF-e was not
    // sent again. The marks are rewritten from the row, and DataNota equals Emitido.
    QCOMPARE(emitePedido(*loja->banco, 1), DesfechoEmissao::Reparado);
    QVERIFY(roteiro->verificaSemPendencias());
    QVERIFY(textos(*roteiro).first().startsWith(
        QStringLiteral("O CF-e número %1 já havia sido emitido").arg(numero)));
    QCOMPARE(loja->estadoSimulador(), simulador);
    QCOMPARE(loja->linhas(QStringLiteral("select count(*) from TabCFe")), 1);
    const QSqlRecord p = loja->registro(
        QStringLiteral("select nota, NumCF, TipoDoc from tabest3a where controle=1"));
    QCOMPARE(p.value(0).toInt(), numero);
    QCOMPARE(p.value(1).toInt(), numero);
    QCOMPARE(p.value(2).toString(), QStringLiteral("CE"));
    QCOMPARE(loja->linhas(
                 QStringLiteral("select count(*) from tabest3a a, TabCFe c where a.controle=1 and "
                                "c.LkEst3a=1 and a.DataNota=c.Emitido")),
             1);
}

void TesteEmissaoCFe::ultimaVenda() {
    QFETCH(Motor, motor);
    auto loja = abreLoja(motor);
    QVERIFY(loja);
    // The highest pending order, which the -1 call must offer: its box starts with that number.
    // Answering No leaves the outcome Nenhum.
    const int ultima = loja->linhas(QStringLiteral(
        "select max(controle) from tabest3a where venda=1 and (nota is null or nota=0)"));
    QVERIFY(ultima > 1);
    {
        RoteiroInstalado roteiro;
        roteiro->espera(mrNao);
        QCOMPARE(emitePedido(*loja->banco, -1), DesfechoEmissao::Nenhum);
        QVERIFY(roteiro->verificaSemPendencias());
        QVERIFY2(textos(*roteiro).first().startsWith(
                     QStringLiteral("Número do pedido: %1\r").arg(ultima)),
                 qPrintable(textos(*roteiro).first()));
    }
    // With every order marked, the call finds no pending sale and shows a single box with that
    // text.
    loja->banco->executa(QStringLiteral("update tabest3a set nota=1"));
    RoteiroInstalado roteiro;
    roteiro->espera(mrOk);
    QCOMPARE(emitePedido(*loja->banco, 0), DesfechoEmissao::Nenhum);
    QVERIFY(roteiro->verificaSemPendencias());
    QCOMPARE(textos(*roteiro),
             QStringList{
                 QStringLiteral("Não foram encontradas vendas sem emissão de documento fiscal.")});
}

void TesteEmissaoCFe::chamadaExterna() {
    QFETCH(Motor, motor);
    auto loja = abreLoja(motor);
    QVERIFY(loja);
    // InteracaoAutomatica answers the boxes without a script; it is removed after each call so
    // later tests never inherit it.
    instalaInteracao(std::make_shared<InteracaoAutomatica>());
    execucao().chamadaExterna = true;
    // No user is logged in. The caller's user id and level come from the execution settings, the
    // way an external call provides them.
    sessao().usuario = UsuarioLogado{};
    execucao().pedidoAtual = 1;
    execucao().usuarioChamada =
        loja->linhas(QStringLiteral("select controle from tabuser where nome='admin'"));
    execucao().nivelChamada = 3;
    AndamentoGravado acoes;
    // A reference, so it shows the labels acoes recorded during the call.
    const QStringList& rotulos = acoes.textos;
    QCOMPARE(ExecutaChamadaExterna(*loja->banco, acoes), int(kChamadaEmitida));
    instalaInteracao({});
    // The road's object is gone by now, so the state is rebuilt from the register and the AD copy,
    // and checked like any emission.
    const EstadoEmissao estado = doRegistro(*loja, 1);
    verificaEmitido(*loja, 1, estado);
    QCOMPARE(rotulos, (QStringList{QStringLiteral("Iniciando emissão do CF-e"),
                                   QStringLiteral("Aguarde, emitindo CF-e..."),
                                   QStringLiteral("CF-e emitido!")}));
    QVERIFY(acoes.aguardes.isEmpty());  // no waiting window and no buttons in an external call
    QVERIFY(acoes.botoes.isEmpty());
    const ArquivosCFe arquivos = ArquivosCFeDoPedido(*loja->banco, 1);
    QCOMPARE(arquivos.xml,
             PastaXMLFinal() + QStringLiteral("CFe") + estado.chaveAcesso + QStringLiteral(".xml"));
    QCOMPARE(arquivos.extrato, QString());  // the unattended extract choice is "none"
    // A second call finds the CF-e issued: nothing sent, still success for the caller.
    const QByteArray simulador = loja->estadoSimulador();
    instalaInteracao(std::make_shared<InteracaoAutomatica>());
    QCOMPARE(ExecutaChamadaExterna(*loja->banco, acoes), int(kChamadaEmitida));
    instalaInteracao({});
    QCOMPARE(loja->estadoSimulador(), simulador);
}

void TesteEmissaoCFe::chamadaExternaUsuario_data() {
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<int>("nivelLinha");
    QTest::addColumn<bool>("aceito");
    QTest::addColumn<int>("nivel");
    // The level the session ends with is not simply the one asked for: caixa asking for 3 ends at
    // 1, while admin asking for 2 keeps 2. An inactive user or a missing one is refused with an OK
    // box and level 0.
    QTest::newRow("caixa pede 3") << "caixa" << 3 << true << 1;
    QTest::newRow("admin pede 2") << "admin" << 2 << true << 2;
    QTest::newRow("inativo") << "antigo" << 3 << false << 0;
    QTest::newRow("inexistente") << "" << 3 << false << 0;
}

void TesteEmissaoCFe::chamadaExternaUsuario() {
    QFETCH(QString, usuario);
    QFETCH(int, nivelLinha);
    QFETCH(bool, aceito);
    QFETCH(int, nivel);
    LogTeste log;
    auto banco = novaLoja(Motor::Sqlite, log.pasta(), true, true);
    // The global context is reset before and after, so the session user set here never leaks into
    // other tests.
    reiniciaContexto();
    // Stays in place when no row matches, as with the empty name.
    execucao().usuarioChamada = 9999;  // no such user
    QSqlQuery q = banco->executa(QStringLiteral("select controle from tabuser where nome=:n"),
                                 {{QStringLiteral("n"), usuario}});
    if (q.next()) execucao().usuarioChamada = q.value(0).toInt();
    execucao().nivelChamada = nivelLinha;
    RoteiroInstalado roteiro;
    if (!aceito) roteiro->espera(mrOk);
    // Accepted or not, the session's user level must equal the expected one; level 0 means no user
    // was set.
    QCOMPARE(ValidaUsuarioChamada(*banco), aceito);
    QCOMPARE(sessao().usuario.nivel, nivel);
    QVERIFY(roteiro->verificaSemPendencias());
    reiniciaContexto();
}

QTEST_GUILESS_MAIN(TesteEmissaoCFe)
#include "tst_emissaocfe.moc"
