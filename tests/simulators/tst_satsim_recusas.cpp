// SAT simulator: the refusals of a sale, by content, by device state and by what satsim.ini
// says of the taxpayer and of the accepted layouts and payment codes.
#include "SatSimTeste.h"
#include "XmlTeste.h"

#include <QDir>
#include <QTest>

using namespace satsimteste;

// Takes bib_, pasta_, sessao_ and vende from BancadaVenda; protected inheritance keeps these
// members out of the test object's public interface.
class TesteSatSimRecusas : public QObject, protected BancadaVenda {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recusasDoConteudo_data();
    void recusasDoConteudo();
    void recusasDoEstado_data();
    void recusasDoEstado();
    void codigoDeRejeicaoConfigurado();
    void dadosDoContribuinteConfigurados_data();
    void dadosDoContribuinteConfigurados();
    void meiosPagamentoDoLeiaute_data();
    void meiosPagamentoDoLeiaute();
};

// prepara and desfaz surround every row, so each row starts on a new device with nothing numbered.
void TesteSatSimRecusas::init() { prepara(); }

void TesteSatSimRecusas::cleanup() { desfaz(); }

void TesteSatSimRecusas::recusasDoConteudo_data() {
    QTest::addColumn<QByteArray>("venda");
    QTest::addColumn<QByteArray>("codigo");
    QTest::addColumn<QString>("eeeee");
    QTest::addColumn<QString>("cccc");
    QTest::addColumn<QString>("trecho");  // part of the message

    const QByteArray base = fixture("venda-simples.xml");
    const QByteArray normal = fixture("venda-normal.xml");
    // xml is taken by value, so replace changes a copy and base and normal stay intact for the
    // next rows.
    const auto troca = [](QByteArray xml, const char* de, const char* para) {
        return xml.replace(de, para);
    };
    const QByteArray codigo(kCodigo);
    // linha always sends kCodigo; only the first row needs another code, so that row calls newRow
    // itself.
    const auto linha = [&](const char* nome, const QByteArray& xml, const char* eeeee,
                           const char* cccc, const char* trecho) {
        QTest::newRow(nome) << xml << codigo << eeeee << cccc << QString::fromUtf8(trecho);
    };
    QTest::newRow("código de ativação errado")
        << base << QByteArray("87654321") << "06001"
        << "0000" << QStringLiteral("Código de ativação inválido");
    // A change to signAC or to the software house's CNPJ breaks the link with the AC and gives
    // 06004 rather than 06010.
    linha("signAC diferente", troca(base, "GESTAO E RETAGUARDA", "GESTAO E RETAGUARDO"), "06004",
          "0000", "Vinculação do AC não confere");
    linha("CNPJ da software house diferente",
          troca(base, "<CNPJ>16716114000172", "<CNPJ>08427847000169"), "06004", "0000",
          "Vinculação do AC não confere");
    // The emitter's CNPJ must be the taxpayer's.
    linha("CNPJ do emitente diferente", troca(base, "<CNPJ>08723218000186", "<CNPJ>61099008000141"),
          "06010", "1999", "difere do CNPJ do contribuinte");
    // Versions on both sides of the accepted range (0.06 and 0.10) are refused, as is a value with
    // no decimal part.
    linha("versão 0.06", troca(base, "versaoDadosEnt=\"0.07\"", "versaoDadosEnt=\"0.06\""), "06010",
          "1999", "versão do leiaute de dados não aceita: 0.06");
    linha("versão 0.10", troca(base, "versaoDadosEnt=\"0.07\"", "versaoDadosEnt=\"0.10\""), "06010",
          "1999", "não aceita: 0.10");
    linha("versão mal formada", troca(base, "versaoDadosEnt=\"0.07\"", "versaoDadosEnt=\"7\""),
          "06010", "1999", "versaoDadosEnt mal formada");
    // base is layout 0.07, where CEST is not allowed.
    linha("CEST no leiaute 0.07",
          troca(base, "<NCM>48202000</NCM>", "<NCM>48202000</NCM><CEST>1900100</CEST>"), "06010",
          "1999", "CEST só existe a partir do leiaute 0.08");
    linha("sem uCom", troca(base, "<uCom>UN</uCom>", ""), "06010", "1999",
          "campo obrigatório ausente: det[1]/prod/uCom");
    linha("sem emit/IE", troca(base, "<IE>149626224113</IE>", ""), "06010", "1999",
          "campo obrigatório ausente: emit/IE");
    // The tags are renamed rather than removed, so the XML stays well formed and only the missing
    // group is reported.
    linha("sem pgto", troca(base, "<pgto>", "<pgtoX>").replace("</pgto>", "</pgtoX>"), "06010",
          "1999", "campo obrigatório ausente: infCFe/pgto");
    // vProd is a field the device fills in itself, so sending it is refused.
    linha("campo do SAT enviado",
          troca(base, "<vUnCom>3.49</vUnCom>", "<vUnCom>3.49</vUnCom><vProd>6.98</vProd>"), "06010",
          "1999", "(encontrado vProd)");
    linha("qCom com 3 decimais", troca(base, "<qCom>2.0000</qCom>", "<qCom>2.000</qCom>"), "06010",
          "1999", "det[1]/prod/qCom deve ter 4 casas decimais");
    linha("vUnCom com 1 decimal", troca(base, "<vUnCom>3.49</vUnCom>", "<vUnCom>3.4</vUnCom>"),
          "06010", "1999", "vUnCom deve ter 2 ou 3 casas decimais");
    linha("vMP sem decimais", troca(base, "<vMP>50.00</vMP>", "<vMP>50</vMP>"), "06010", "1999",
          "pgto/MP/vMP deve ter 2 casas decimais");
    linha("pICMS com 1 decimal", troca(normal, "<pICMS>18.00</pICMS>", "<pICMS>18.0</pICMS>"),
          "06010", "1999", "pICMS deve ter 2 casas decimais");
    linha("vírgula decimal", troca(base, "<vMP>50.00</vMP>", "<vMP>50,00</vMP>"), "06010", "1999",
          "não é um valor decimal válido");
    linha("CSOSN 101 no ICMSSN102", troca(base, "<CSOSN>102</CSOSN>", "<CSOSN>101</CSOSN>"),
          "06010", "1999", "CSOSN 101 não pertence ao grupo ICMSSN102");
    linha("CST 60 no ICMS00", troca(normal, "<CST>00</CST>", "<CST>60</CST>"), "06010", "1999",
          "CST 60 não pertence ao grupo ICMS00");
    linha("CST 01 no PISSN", troca(base, "<PISSN><CST>49</CST>", "<PISSN><CST>01</CST>"), "06010",
          "1999", "CST 01 não pertence ao grupo PISSN");
    // Removing vBC and pPIS from the normal sale leaves PISAliq without its base.
    linha("PISAliq sem base", troca(normal, "<vBC>14.00</vBC><pPIS>0.0165</pPIS>", ""), "06010",
          "1999", "campo obrigatório ausente: det[1]/imposto/PIS/PISAliq/vBC");
    linha("grupo de ICMS desconhecido", troca(base, "ICMSSN102>", "ICMS60>"), "06010", "1999",
          "grupo de ICMS desconhecido");
    // Only the ICMS of the normal sale's item becomes a Simples group; its PISAliq stays, so the
    // item mixes the two regimes.
    linha("regimes misturados",
          troca(normal,
                "<ICMS><ICMS00><Orig>0</Orig><CST>00</CST><pICMS>18.00</pICMS></ICMS00>"
                "</ICMS>\n        <PIS><PISAliq><CST>01</CST><vBC>12.50</vBC>",
                "<ICMS><ICMSSN102><Orig>0</Orig><CSOSN>102</CSOSN></ICMSSN102>"
                "</ICMS>\n        <PIS><PISAliq><CST>01</CST><vBC>12.50</vBC>"),
          "06010", "1999", "Simples Nacional e do regime normal");
    linha("meio de pagamento 07", troca(base, "<cMP>01</cMP>", "<cMP>07</cMP>"), "06010", "1999",
          "meio de pagamento não aceito: cMP 07");
    linha("meio de pagamento 1", troca(base, "<cMP>01</cMP>", "<cMP>1</cMP>"), "06010", "1999",
          "cMP deve ter 2 dígitos");
    // Paying 19.30 against a total of 19.31 is refused for one cent.
    linha("pagamento menor que o total", troca(base, "<vMP>50.00</vMP>", "<vMP>19.30</vMP>"),
          "06010", "1999", "soma dos pagamentos (19.30) menor que o total do CF-e (19.31)");
    linha("desconto e acréscimo no subtotal",
          troca(base, "<total>",
                "<total><DescAcrEntr><vDescSubtot>1.00</vDescSubtot><vAcresSubtot>1.00</"
                "vAcresSubtot></DescAcrEntr>"),
          "06010", "1999", "vDescSubtot e vAcresSubtot informados juntos");
    // A change to the last digit breaks the CPF's check digits.
    linha("CPF inválido", troca(base, "11122233396", "11122233397"), "06010", "1999",
          "CPF do destinatário inválido");
    // An EAN-13 whose last digit does not match the others.
    linha("EAN com dígito errado",
          troca(base, "<xProd>CADERNO", "<cEAN>7891234567890</cEAN><xProd>CADERNO"), "06010",
          "1999", "cEAN com dígito verificador inválido");
    linha("nItem fora de sequência", troca(base, "nItem=\"2\"", "nItem=\"3\""), "06010", "1999",
          "nItem fora de sequência");
    // 99999999999 × 999999999.00 is about 10^20, 21 integer digits against the limit of 13.
    linha("valor do item grande demais",
          troca(base, "<qCom>2.0000</qCom>", "<qCom>99999999999.0000</qCom>")
              .replace("<vUnCom>3.49</vUnCom>", "<vUnCom>999999999.00</vUnCom>"),
          "06010", "1999", "det[1]/prod/vProd excede 13 dígitos inteiros");
    linha("XML mal formado", troca(base, "</CFe>", "</CF>"), "06010", "1999", "XML mal formado");
    linha("raiz errada", troca(base, "<CFe>", "<NFe>").replace("</CFe>", "</NFe>"), "06010", "1999",
          "o elemento raiz deve ser CFe");
}

// Each family of bad input is refused with its code and message, and nothing is numbered.
void TesteSatSimRecusas::recusasDoConteudo() {
    QFETCH(QByteArray, venda);
    QFETCH(QByteArray, codigo);
    QFETCH(QString, eeeee);
    QFETCH(QString, cccc);
    QFETCH(QString, trecho);
    QVERIFY(ativaEAssocia(bib_.f).isEmpty());
    // vende sends the row's sale with the row's code under the next session number.
    const QStringList r = vende(venda, codigo.constData());
    // A refusal has six fields.
    QCOMPARE(r.size(), 6);
    QCOMPARE(r[1], eeeee);
    QCOMPARE(r[2], cccc);
    QVERIFY2(r[3].contains(trecho), qPrintable(r[3]));
    // Every 06010 refusal without a configured code starts with the generic rejection text.
    if (eeeee == QLatin1String("06010"))
        QVERIFY2(r[3].startsWith(QStringLiteral("Rejeição: Erro não identificado")),
                 qPrintable(r[3]));
    // The cfe folder stays empty, so the refusal numbered nothing.
    QVERIFY(QDir(pasta_->caminho(QStringLiteral("cfe"))).isEmpty());
    // The unchanged sale still goes through, as number 1.
    const QStringList ok = vende(fixture("venda-simples.xml"));
    QCOMPARE(ok.value(1), QStringLiteral("06000"));
    QCOMPARE(valorXml(xmlDaResposta(ok), "/CFe/infCFe/ide/nCFe"), QStringLiteral("000001"));
}

void TesteSatSimRecusas::recusasDoEstado_data() {
    QTest::addColumn<QString>("preparo");
    QTest::addColumn<QString>("eeeee");
    QTest::addColumn<QString>("mensagem");
    // The preparo values are read by recusasDoEstado: "nada" does nothing, "ativa" only activates,
    // and "falha " plus a word writes that blocking kind to falhas.ini.
    QTest::newRow("não ativado") << "nada"
                                 << "06002"
                                 << "SAT ainda não ativado.";
    QTest::newRow("não vinculado") << "ativa"
                                   << "06003"
                                   << "SAT não vinculado ao AC.";
    QTest::newRow("bloqueado pelo contribuinte") << "bloqueia"
                                                 << "06006"
                                                 << "SAT bloqueado pelo contribuinte.";
    QTest::newRow("bloqueado pela SEFAZ") << "falha sefaz"
                                          << "06007"
                                          << "SAT bloqueado pela SEFAZ.";
    QTest::newRow("bloqueio autônomo") << "falha autonomo"
                                       << "06008"
                                       << "SAT bloqueado por falta de comunicação.";
}

// Refusals that come from the device state rather than from the sale.
void TesteSatSimRecusas::recusasDoEstado() {
    QFETCH(QString, preparo);
    QFETCH(QString, eeeee);
    QFETCH(QString, mensagem);
    // Activating without associating the signature leaves the device not linked to the AC, hence
    // 06003.
    if (preparo == QLatin1String("ativa"))
        QCOMPARE(campos(bib_.f.AtivarSAT(1, 1, kCodigo, kCnpjContribuinte, 35)).value(1),
                 QStringLiteral("04000"));
    // All the other states start from a fully activated and associated device.
    if (preparo != QLatin1String("nada") && preparo != QLatin1String("ativa"))
        QVERIFY(ativaEAssocia(bib_.f).isEmpty());
    if (preparo == QLatin1String("bloqueia"))
        QCOMPARE(campos(bib_.f.BloquearSAT(5, kCodigo)).value(1), QStringLiteral("16000"));
    // mid(6) strips "falha ", so "falha sefaz" writes bloqueio=sefaz; with no vezes line the block
    // does not run out.
    if (preparo.startsWith(QLatin1String("falha ")))
        QVERIFY(pasta_->escreve(QStringLiteral("falhas.ini"),
                                "bloqueio=" + preparo.mid(6).toLatin1() + "\n"));
    const QStringList r = vende(fixture("venda-simples.xml"));
    // A state refusal carries the session number, padded to six digits from sessao_, and CCCC 0000
    // with two empty fields.
    QCOMPARE(r, QStringList({QString::number(sessao_).rightJustified(6, QLatin1Char('0')),
                             eeeee,
                             QStringLiteral("0000"),
                             mensagem,
                             {},
                             {}}));
}

// The rejection code of a rule comes from satsim.ini when configured there.
void TesteSatSimRecusas::codigoDeRejeicaoConfigurado() {
    QVERIFY(ativaEAssocia(bib_.f).isEmpty());
    // The entry is the rejection code, then ';', then the message used for the cMP rule.
    QVERIFY(pasta_->acrescenta(QStringLiteral("satsim.ini"),
                               "\n[rejeicoes]\ncMP=1755;Código do meio de pagamento inválido\n"));
    QByteArray venda = fixture("venda-simples.xml");
    // cMP 08 is not accepted, so the configured rule applies.
    venda.replace("<cMP>01</cMP>", "<cMP>08</cMP>");
    const QStringList r = vende(venda);
    QCOMPARE(r.value(1), QStringLiteral("06010"));
    QCOMPARE(r.value(2), QStringLiteral("1755"));
    // The configured text replaces the generic one, and the detail follows in parentheses.
    QVERIFY2(
        r.value(3).startsWith(QStringLiteral("Rejeição: Código do meio de pagamento inválido (")),
        qPrintable(r.value(3)));
}

void TesteSatSimRecusas::dadosDoContribuinteConfigurados_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QByteArray>("venda");
    QTest::addColumn<QString>("eeeee");
    QTest::addColumn<QString>("trecho");
    const QByteArray simples = fixture("venda-simples.xml");
    const QByteArray normal = fixture("venda-normal.xml");
    // Each line goes under [sat] in satsim.ini. IE must match the emitter's, cRegTrib must agree
    // with the tax groups, versoesAceitas narrows the layouts and meiosPagamento widens the
    // payment codes.
    QTest::newRow("IE diferente") << QByteArray("IE=111111111111") << simples << "06010"
                                  << "IE do emitente 149626224113 difere";
    QTest::newRow("IE igual") << QByteArray("IE=149626224113") << simples << "06000"
                              << "Emitido";
    QTest::newRow("regime normal com grupo do Simples")
        << QByteArray("cRegTrib=3") << simples << "06010"
        << "incompatível com o regime tributário";
    QTest::newRow("Simples com grupo do regime normal")
        << QByteArray("cRegTrib=1") << normal << "06010"
        << "incompatível com o regime tributário";
    QTest::newRow("versões aceitas restritas")
        << QByteArray("versoesAceitas=0.08") << simples << "06010"
        << "não aceita: 0.07";
    QTest::newRow("meio de pagamento acrescentado")
        << QByteArray("meiosPagamento=01,17")
        << QByteArray(simples).replace("<cMP>01</cMP>", "<cMP>17</cMP>") << "06000"
        << "Emitido";
}

// What the device knows of the taxpayer (satsim.ini) is checked against each sale.
void TesteSatSimRecusas::dadosDoContribuinteConfigurados() {
    QFETCH(QByteArray, ini);
    QFETCH(QByteArray, venda);
    QFETCH(QString, eeeee);
    QFETCH(QString, trecho);
    QVERIFY(ativaEAssocia(bib_.f).isEmpty());
    // The ini line is appended under a new [sat] header.
    QVERIFY(pasta_->acrescenta(QStringLiteral("satsim.ini"), "\n[sat]\n" + ini + "\n"));
    const QStringList r = vende(venda);
    QCOMPARE(r.value(1), eeeee);
    QVERIFY2(r.value(3).contains(trecho), qPrintable(r.join(QLatin1Char('|'))));
}

void TesteSatSimRecusas::meiosPagamentoDoLeiaute_data() {
    QTest::addColumn<QByteArray>("versao");  // versaoDadosEnt of the sale
    QTest::addColumn<QByteArray>("cMP");
    QTest::addColumn<QByteArray>("ini");  // [sat] lines added to satsim.ini
    QTest::addColumn<QString>("eeeee");
    QTest::addColumn<QString>("trecho");  // part of the message
    // Each of the codes 15 to 19 is refused in layouts 0.07 and 0.08 and accepted in 0.09, which
    // makes 15 rows.
    for (const char* cMP : {"15", "16", "17", "18", "19"}) {
        for (const char* versao : {"0.07", "0.08"})
            QTest::addRow("cMP %s no leiaute %s", cMP, versao)
                << QByteArray(versao) << QByteArray(cMP) << QByteArray() << "06010"
                << QStringLiteral("cMP %1 só existe a partir do leiaute 0.09")
                       .arg(QLatin1String(cMP));
        QTest::addRow("cMP %s no leiaute 0.09", cMP)
            << QByteArray("0.09") << QByteArray(cMP) << QByteArray() << "06000"
            << "Emitido";
    }
    QTest::newRow("cMP 01 no leiaute 0.09")
        << QByteArray("0.09") << QByteArray("01") << QByteArray() << "06000"
        << "Emitido";
    // 14 is not accepted even in layout 0.09.
    QTest::newRow("cMP 14 no leiaute 0.09")
        << QByteArray("0.09") << QByteArray("14") << QByteArray() << "06010"
        << "meio de pagamento não aceito: cMP 14";
    // A device without 0.09 in versoesAceitas refuses the layout before looking at the payment
    // code.
    QTest::newRow("SAT sem o leiaute 0.09") << QByteArray("0.09") << QByteArray("17")
                                            << QByteArray("versoesAceitas=0.07,0.08\n") << "06010"
                                            << "versão do leiaute de dados não aceita: 0.09";
    // Declaring VER_LAYOUT and versoesAceitas as 0.09 alone still accepts code 17.
    QTest::newRow("SAT no leiaute 0.09")
        << QByteArray("0.09") << QByteArray("17")
        << QByteArray("VER_LAYOUT=00.09\nversoesAceitas=0.09\n") << "06000"
        << "Emitido";
    // meiosPagamento09 narrows the codes added in 0.09 to those listed, so 15 is refused.
    QTest::newRow("códigos do 0.09 restritos")
        << QByteArray("0.09") << QByteArray("15") << QByteArray("meiosPagamento09=17\n") << "06010"
        << "meio de pagamento não aceito: cMP 15";
}

// The payment codes layout 0.09 added (bank billing, deposit, PIX, transfer, loyalty) are
// accepted in sales of that layout only, when the device accepts the layout.
void TesteSatSimRecusas::meiosPagamentoDoLeiaute() {
    QFETCH(QByteArray, versao);
    QFETCH(QByteArray, cMP);
    QFETCH(QByteArray, ini);
    QFETCH(QString, eeeee);
    QFETCH(QString, trecho);
    QVERIFY(ativaEAssocia(bib_.f).isEmpty());
    // When ini is empty only the header is appended, leaving the defaults.
    QVERIFY(pasta_->acrescenta(QStringLiteral("satsim.ini"), "\n[sat]\n" + ini));
    QByteArray venda = fixture("venda-simples.xml");
    // The fixture is 0.07 with cMP 01; both are swapped for the row's values.
    venda.replace("versaoDadosEnt=\"0.07\"", "versaoDadosEnt=\"" + versao + "\"");
    venda.replace("<cMP>01</cMP>", "<cMP>" + cMP + "</cMP>");
    const QStringList r = vende(venda);
    QCOMPARE(r.value(1), eeeee);
    QVERIFY2(r.value(3).contains(trecho), qPrintable(r.join(QLatin1Char('|'))));
    // On success the issued CF-e keeps the payment code and layout version that were sent.
    if (eeeee == QLatin1String("06000")) {
        const QByteArray xml = xmlDaResposta(r);
        QCOMPARE(valorXml(xml, "/CFe/infCFe/pgto/MP/cMP"), QString::fromLatin1(cMP));
        QCOMPARE(valorXml(xml, "/CFe/infCFe/@versaoDadosEnt"), QString::fromLatin1(versao));
    }
}

QTEST_GUILESS_MAIN(TesteSatSimRecusas)
#include "tst_satsim_recusas.moc"
