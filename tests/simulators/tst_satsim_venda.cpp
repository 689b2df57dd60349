// SAT simulator: accepted sales (key, values, apportionments, signatures) and the end-to-end
// test.
#include "SatSimTeste.h"
#include "VerificaAssinatura.h"
#include "XmlTeste.h"

#include <QDir>
#include <QTest>

using namespace satsimteste;

// Drives the SAT simulator library through the BancadaVenda bench and checks the CF-e it produces
// for each sale. Every slot first requires an empty answer from ativaEAssocia, then sends a sale
// XML (the venda-simples or venda-normal fixture, often patched by plain byte replacement) through
// vende or TesteFimAFim. It splits the answer into fields, decodes the Base64 CF-e and reads it
// with XPath through valorXml and contaXml. The *_data slots build Qt data tables that the
// matching slots read with QFETCH. init and cleanup wrap every row in prepara and desfaz, so each
// row starts on a fresh bench.
class TesteSatSimVenda : public QObject, protected BancadaVenda {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void vendaAceita();
    void totais_data();
    void totais();
    void arredondamento_data();
    void arredondamento();
    void servicoComIssqn();
    void testeFimAFimNaoNumera();
    void rateioEmTodosOsItens_data();
    void rateioEmTodosOsItens();
};

// Qt runs this before every slot and every data row, so no row sees the sequence number, work
// folder or settings left by another.
void TesteSatSimVenda::init() { prepara(); }

void TesteSatSimVenda::cleanup() { desfaz(); }

// The example sale of a Simples Nacional shop becomes a numbered, keyed and signed CF-e.
void TesteSatSimVenda::vendaAceita() {
    QVERIFY(ativaEAssocia(bib_.f).isEmpty());
    const QStringList r = vende(fixture("venda-simples.xml"));
    // The answer has 12 fields; later checks show that 6 holds the Base64 CF-e, 8 "CFe" plus the
    // key, 9 the total, and 7, 10 and 11 the QR-code data and its signature.
    QCOMPARE(r.size(), 12);
    QCOMPARE(r.mid(0, 6), QStringList({QStringLiteral("000101"),
                                       QStringLiteral("06000"),
                                       QStringLiteral("0000"),
                                       QStringLiteral("Emitido com sucesso + conteúdo notas."),
                                       {},
                                       {}}));
    QCOMPARE(r[7], QStringLiteral("20240612153045"));
    QCOMPARE(r[9], QStringLiteral("19.31"));
    QCOMPARE(r[10], QStringLiteral("11122233396"));

    const QByteArray xml = xmlDaResposta(r);
    QCOMPARE(QString::fromLatin1(xml.toBase64()), r[6]);  // Base64 of the exact bytes
    // The key is field 8 without its three-letter "CFe" prefix.
    const QString chave = r[8].mid(3);
    QVERIFY(r[8].startsWith(QLatin1String("CFe")));
    QCOMPARE(chave.size(), 44);
    QCOMPARE(valorXml(xml, "/CFe/infCFe/@Id"), r[8]);
    const QString serie = valorXml(xml, "/CFe/infCFe/ide/nserieSAT");
    const QString cNF = valorXml(xml, "/CFe/infCFe/ide/cNF");
    // The first 43 key characters are the fixed prefix, the taxpayer CNPJ, model 59, the device
    // serial, the number 000001 of this first sale and cNF, all read back from the same CF-e.
    QCOMPARE(chave.left(43), QStringLiteral("352406") + kCnpjContribuinte + QStringLiteral("59") +
                                 serie + QStringLiteral("000001") + cNF);
    // The 44th character is the check digit that digitoChave computes over the other 43, and cDV
    // must repeat it.
    QCOMPARE(chave.right(1).toInt(), digitoChave(chave.left(43)));
    QCOMPARE(valorXml(xml, "/CFe/infCFe/ide/cDV"), chave.right(1));
    QCOMPARE(valorXml(xml, "/CFe/infCFe/ide/mod"), QStringLiteral("59"));
    QCOMPARE(valorXml(xml, "/CFe/infCFe/ide/dEmi"), QStringLiteral("20240612"));
    QCOMPARE(valorXml(xml, "/CFe/infCFe/ide/hEmi"), QStringLiteral("153045"));
    QCOMPARE(valorXml(xml, "/CFe/infCFe/ide/assinaturaQRCODE"), r[11]);
    // 344 Base64 characters encode 256 bytes, the length the QR signature must have.
    QCOMPARE(r[11].size(), 344);

    QCOMPARE(verificaAssinatura(xml), QString());
    // The signed QR text joins key, timestamp, total and field 10 with '|', in that order.
    const QByteArray qr = (chave + "|" + r[7] + "|" + r[9] + "|" + r[10]).toUtf8();
    QVERIFY(assinaturaConfere(certificadoDoCFe(xml), qr, r[11].toLatin1()));
    // One extra character appended to the text must fail the check, so a match above is not
    // accepted for any input.
    QVERIFY(!assinaturaConfere(certificadoDoCFe(xml), qr + "0", r[11].toLatin1()));

    // A changed value breaks the signature: the check above is not vacuous.
    QByteArray adulterado = xml;
    // If the fixture stopped containing this literal the bytes would stay unchanged and the
    // assertion would fail, so the fixture must keep that element exactly as written.
    adulterado.replace("<vCFe>19.31</vCFe>", "<vCFe>19.32</vCFe>");
    QVERIFY(!verificaAssinatura(adulterado).isEmpty());
}

// Builds each variant by textual replacement on the fixtures, so the replaced snippets, whitespace
// included, must match the fixture files exactly or the row runs on the unchanged sale.
void TesteSatSimVenda::totais_data() {
    QTest::addColumn<QByteArray>("venda");
    QTest::addColumn<QStringList>("vProd");  // per item
    QTest::addColumn<QStringList>("vItem");
    QTest::addColumn<QStringList>(
        "icmsTot");  // vICMS vProd vDesc vPIS vCOFINS vPISST vCOFINSST vOutro
    QTest::addColumn<QString>("vCFe");
    QTest::addColumn<QString>("vTroco");
    QTest::addColumn<QString>("cRegTrib");

    const QByteArray simples = fixture("venda-simples.xml");
    const QByteArray normal = fixture("venda-normal.xml");
    QByteArray simplesT = simples;
    simplesT.replace("<indRegra>A</indRegra>", "<indRegra>T</indRegra>");
    QByteArray normalT = normal;
    normalT.replace("<indRegra>A</indRegra>", "<indRegra>T</indRegra>");
    QByteArray descontoSubtotal = simples;
    descontoSubtotal.replace("<total>",
                             "<total><DescAcrEntr><vDescSubtot>1.00</vDescSubtot></DescAcrEntr>");
    QByteArray acrescimoItem = simples;
    // Glues vOutro right after indRegra on the item priced 9.98, which takes its vItem from 12.33
    // to 12.83 and the total from 19.31 to 19.81.
    acrescimoItem.replace("<vUnCom>9.98</vUnCom>\n        <indRegra>A</indRegra>",
                          "<vUnCom>9.98</vUnCom><indRegra>A</indRegra><vOutro>0.50</vOutro>");

    // tot is reused from row to row and only the changed entries are reassigned, so the order of
    // the rows matters.
    const QStringList zeros8(8, QStringLiteral("0.00"));
    QStringList tot = zeros8;
    tot[1] = QStringLiteral("19.31");
    // Paid amount is the same in every Simples row: 19.31 + 30.69 = 19.30 + 30.70 = 50.00.
    QTest::newRow("Simples Nacional, A")
        << simples << QStringList{"6.98", "12.33"} << QStringList{"6.98", "12.33"} << tot << "19.31"
        << "30.69"
        << "1";
    // Under T the second item truncates to 12.32 instead of rounding to 12.33, so the total and
    // change move by one cent.
    tot[1] = QStringLiteral("19.30");
    QTest::newRow("Simples Nacional, T") << simplesT << QStringList{"6.98", "12.32"}
                                         << QStringList{"6.98", "12.32"} << tot << "19.30"
                                         << "30.70"
                                         << "1";
    // The normal regime shows a 0.70 item discount: vProd 14.70 becomes vItem 14.00, and 14.00 +
    // 12.50 = 26.50 with 10.00 change.
    const QStringList totNormal{"4.77", "27.20", "0.70", "0.44", "2.01", "0.00", "0.00", "0.00"};
    QTest::newRow("regime normal, A") << normal << QStringList{"14.70", "12.50"}
                                      << QStringList{"14.00", "12.50"} << totNormal << "26.50"
                                      << "10.00"
                                      << "3";
    QTest::newRow("regime normal, T") << normalT << QStringList{"14.70", "12.50"}
                                      << QStringList{"14.00", "12.50"} << totNormal << "26.50"
                                      << "10.00"
                                      << "3";
    // Resets the total that the T row lowered to 19.30.
    tot[1] = QStringLiteral("19.31");
    // 1.00 shared by net value: 6.98/19.31 -> 0.36, the rest (0.64) to the last item.
    QTest::newRow("desconto no subtotal") << descontoSubtotal << QStringList{"6.98", "12.33"}
                                          << QStringList{"6.62", "11.69"} << tot << "18.31"
                                          << "31.69"
                                          << "1";
    // tot[7] is vOutro; tot[1] keeps 19.31 because the surcharge does not enter vProd.
    tot[7] = QStringLiteral("0.50");
    QTest::newRow("acréscimo no item") << acrescimoItem << QStringList{"6.98", "12.33"}
                                       << QStringList{"6.98", "12.83"} << tot << "19.81"
                                       << "30.19"
                                       << "1";
}

// Item and total values under indRegra A (round) and T (truncate), discounts and surcharges.
void TesteSatSimVenda::totais() {
    QFETCH(QByteArray, venda);
    QFETCH(QStringList, vProd);
    QFETCH(QStringList, vItem);
    QFETCH(QStringList, icmsTot);
    QFETCH(QString, vCFe);
    QFETCH(QString, vTroco);
    QFETCH(QString, cRegTrib);
    QVERIFY(ativaEAssocia(bib_.f).isEmpty());
    const QStringList r = vende(venda);
    // On a refused sale the whole answer is printed joined by '|', so the failure shows the code
    // and message.
    QVERIFY2(r.value(1) == QLatin1String("06000"), qPrintable(r.join(QLatin1Char('|'))));
    const QByteArray xml = xmlDaResposta(r);
    // XPath positions are 1-based, hence det[i + 1] for list index i.
    for (int i = 0; i < vProd.size(); ++i) {
        QCOMPARE(valorXml(xml, QStringLiteral("/CFe/infCFe/det[%1]/prod/vProd").arg(i + 1)),
                 vProd[i]);
        QCOMPARE(valorXml(xml, QStringLiteral("/CFe/infCFe/det[%1]/prod/vItem").arg(i + 1)),
                 vItem[i]);
    }
    QStringList lidos;
    // Read in the same order as the icmsTot column, so the two lists compare as a whole.
    for (const char* campo :
         {"vICMS", "vProd", "vDesc", "vPIS", "vCOFINS", "vPISST", "vCOFINSST", "vOutro"})
        lidos << valorXml(xml, QStringLiteral("/CFe/infCFe/total/ICMSTot/") + QLatin1String(campo));
    QCOMPARE(lidos, icmsTot);
    QCOMPARE(valorXml(xml, "/CFe/infCFe/total/vCFe"), vCFe);
    // The total in answer field 9 must equal vCFe inside the XML.
    QCOMPARE(r[9], vCFe);
    QCOMPARE(valorXml(xml, "/CFe/infCFe/pgto/vTroco"), vTroco);
    QCOMPARE(valorXml(xml, "/CFe/infCFe/emit/cRegTrib"), cRegTrib);
    QCOMPARE(verificaAssinatura(xml), QString());
}

void TesteSatSimVenda::arredondamento_data() {
    QTest::addColumn<QByteArray>("modo");
    QTest::addColumn<QByteArray>("qCom");
    QTest::addColumn<QByteArray>("vUnCom");
    QTest::addColumn<QString>("vProd");
    // 0.98505 is above the half cent, so abnt gives 0.99, while trunca3 gives 0.98.
    QTest::newRow("abnt, 0.98505")
        << QByteArray("abnt") << QByteArray("0.9950") << QByteArray("0.990") << "0.99";
    QTest::newRow("trunca3, 0.98505")
        << QByteArray("trunca3") << QByteArray("0.9950") << QByteArray("0.990") << "0.98";
    // On the exact half 0.125 abnt keeps the even 0.12 and acima goes up to 0.13; 0.135 goes to
    // 0.14, again the even neighbour.
    QTest::newRow("abnt, metade exata")
        << QByteArray("abnt") << QByteArray("0.5000") << QByteArray("0.25") << "0.12";
    QTest::newRow("acima, metade exata")
        << QByteArray("acima") << QByteArray("0.5000") << QByteArray("0.25") << "0.13";
    QTest::newRow("abnt, metade para o par")
        << QByteArray("abnt") << QByteArray("0.5000") << QByteArray("0.27") << "0.14";
}

// vProd under indRegra A follows the configured rounding (the device quirk included).
void TesteSatSimVenda::arredondamento() {
    QFETCH(QByteArray, modo);
    QFETCH(QByteArray, qCom);
    QFETCH(QByteArray, vUnCom);
    QFETCH(QString, vProd);
    QVERIFY(ativaEAssocia(bib_.f).isEmpty());
    // The rounding mode is appended to satsim.ini after activation and before the sale, so the
    // sale is the call that must follow it.
    QVERIFY(
        pasta_->acrescenta(QStringLiteral("satsim.ini"), "\n[sat]\narredondamento=" + modo + "\n"));
    QByteArray venda = fixture("venda-simples.xml");
    // Changes only the first item, whose 2.0000 × 3.49 is replaced by the row's quantity and
    // price.
    venda.replace("<qCom>2.0000</qCom>", "<qCom>" + qCom + "</qCom>");
    venda.replace("<vUnCom>3.49</vUnCom>", "<vUnCom>" + vUnCom + "</vUnCom>");
    const QStringList r = vende(venda);
    QVERIFY2(r.value(1) == QLatin1String("06000"), qPrintable(r.join(QLatin1Char('|'))));
    QCOMPARE(valorXml(xmlDaResposta(r), "/CFe/infCFe/det[1]/prod/vProd"), vProd);
}

namespace {

// The example sale with its first item a service (ISSQN) instead of goods.
QByteArray vendaComServico() {
    // Replaces the whole tax block of item 1 up to the start of item 2, dropping ICMS and adding
    // an ISSQN group with a 0.98 deduction and a 5.00 rate; on any mismatch in the literal the
    // fixture is returned unchanged.
    QByteArray venda = fixture("venda-simples.xml");
    return venda.replace(
        "<ICMS><ICMSSN102><Orig>0</Orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>\n"
        "        <PIS><PISSN><CST>49</CST></PISSN></PIS>\n"
        "        <COFINS><COFINSSN><CST>49</CST></COFINSSN></COFINS>\n      </imposto>\n    "
        "</det>\n"
        "    <det nItem=\"2\">",
        "<PIS><PISSN><CST>49</CST></PISSN></PIS><COFINS><COFINSSN><CST>49</CST></COFINSSN></COFINS>"
        "<ISSQN><vDeducISSQN>0.98</vDeducISSQN><vAliq>5.00</vAliq><cMunFG>3550308</cMunFG>"
        "<cListServ>14.01</cListServ><cNatOp>01</cNatOp><indIncFisc>2</indIncFisc></ISSQN>"
        "</imposto></det><det nItem=\"2\">");
}

}  // namespace

// A service item: ISSQN base and value, and the ISSQNtot group beside ICMSTot.
void TesteSatSimVenda::servicoComIssqn() {
    QVERIFY(ativaEAssocia(bib_.f).isEmpty());
    const QStringList r = vende(vendaComServico());
    QVERIFY2(r.value(1) == QLatin1String("06000"), qPrintable(r.join(QLatin1Char('|'))));
    const QByteArray xml = xmlDaResposta(r);
    // Base is vProd minus the deduction, 6.98 − 0.98 = 6.00, and the tax is 5% of it, 0.30.
    QCOMPARE(valorXml(xml, "/CFe/infCFe/det[1]/imposto/ISSQN/vBC"), QStringLiteral("6.00"));
    QCOMPARE(valorXml(xml, "/CFe/infCFe/det[1]/imposto/ISSQN/vISSQN"), QStringLiteral("0.30"));
    QCOMPARE(valorXml(xml, "/CFe/infCFe/total/ISSQNtot/vISS"), QStringLiteral("0.30"));
    // ICMSTot vProd counts only the goods item (12.33), while vCFe still totals both items, 19.31.
    QCOMPARE(valorXml(xml, "/CFe/infCFe/total/ICMSTot/vProd"), QStringLiteral("12.33"));
    QCOMPARE(valorXml(xml, "/CFe/infCFe/total/vCFe"), QStringLiteral("19.31"));
    QCOMPARE(verificaAssinatura(xml), QString());
}

// TesteFimAFim checks and signs a sale without taking a number from the sequence: its CF-e
// and its answer carry number 000000.
void TesteSatSimVenda::testeFimAFimNaoNumera() {
    QVERIFY(ativaEAssocia(bib_.f).isEmpty());
    const QByteArray venda = fixture("venda-simples.xml");
    // Two calls with sessions 7 and 8 show that repeating the test does not advance the number
    // either.
    for (int vez = 0; vez < 2; ++vez) {
        const QStringList t = campos(bib_.f.TesteFimAFim(7 + vez, kCodigo, venda.constData()));
        QCOMPARE(t.size(), 9);
        QCOMPARE(t[1], QStringLiteral("09000"));
        const QByteArray xml = QByteArray::fromBase64(t[5].toLatin1());
        QCOMPARE(verificaAssinatura(xml), QString());
        QCOMPARE(t[6], QStringLiteral("20240612153045"));
        QCOMPARE(t[7], QStringLiteral("000000"));
        QCOMPARE(valorXml(xml, "/CFe/infCFe/ide/nCFe"), QStringLiteral("000000"));
        QVERIFY(t[8].startsWith(QLatin1String("CFe")));
        // After the 3-character prefix, the number sits at key offset 31, right after prefix,
        // CNPJ, model and serial.
        QCOMPARE(t[8].mid(3 + 31, 6), QStringLiteral("000000"));  // nCFe inside the key
        QCOMPARE(valorXml(xml, "/CFe/infCFe/@Id"), t[8]);
    }
    // The test calls must leave no CF-e stored in the work folder.
    QVERIFY(QDir(pasta_->caminho(QStringLiteral("cfe"))).isEmpty());
    const QStringList r = vende(venda);
    // The first real sale still gets 000001, so neither test call consumed a number.
    QCOMPARE(valorXml(xmlDaResposta(r), "/CFe/infCFe/ide/nCFe"), QStringLiteral("000001"));
}

void TesteSatSimVenda::rateioEmTodosOsItens_data() {
    QTest::addColumn<QString>("funcao");  // EnviarDadosVenda or TesteFimAFim
    QTest::addColumn<QByteArray>("venda");
    QTest::addColumn<QString>("campo");        // vRatDesc or vRatAcr
    QTest::addColumn<QStringList>("valores");  // per item; empty: no share on any item
    // Takes the XML by value, so each call patches its own copy and the fixture stays intact for
    // the next row.
    const auto subtotal = [](QByteArray xml, const char* grupo) {
        return xml.replace("<total>", QByteArray("<total><DescAcrEntr><") + grupo + ">1.00</" +
                                          grupo + "></DescAcrEntr>");
    };
    const QByteArray simples = fixture("venda-simples.xml");
    for (const char* funcao : {"EnviarDadosVenda", "TesteFimAFim"}) {
        const QString f = QString::fromLatin1(funcao);
        // With the service item, the whole 1.00 goes to the goods item and the service item
        // carries 0.00.
        QTest::addRow("%s, desconto com serviço fora do rateio", funcao)
            << f << subtotal(vendaComServico(), "vDescSubtot") << "vRatDesc"
            << QStringList{"0.00", "1.00"};
        QTest::addRow("%s, acréscimo com serviço fora do rateio", funcao)
            << f << subtotal(vendaComServico(), "vAcresSubtot") << "vRatAcr"
            << QStringList{"0.00", "1.00"};
        // 6.98 / 19.31 × 1.00 rounds to 0.36 and the last item takes the rest, 0.64.
        QTest::addRow("%s, desconto em todos os itens", funcao)
            << f << subtotal(simples, "vDescSubtot") << "vRatDesc" << QStringList{"0.36", "0.64"};
        // No subtotal group: vRatDesc only names the field whose absence is counted.
        QTest::addRow("%s, sem desconto nem acréscimo", funcao)
            << f << simples << "vRatDesc" << QStringList{};
    }
}

// With a subtotal discount or surcharge every item of the CF-e carries its share (0.00 when it
// takes none), in a sale and in the end-to-end test alike; without one, no item carries any.
void TesteSatSimVenda::rateioEmTodosOsItens() {
    QFETCH(QString, funcao);
    QFETCH(QByteArray, venda);
    QFETCH(QString, campo);
    QFETCH(QStringList, valores);
    QVERIFY(ativaEAssocia(bib_.f).isEmpty());
    QByteArray xml;
    if (funcao == QLatin1String("TesteFimAFim")) {
        // ++sessao_ gives every call a session number not used before in this test.
        const QStringList t = campos(bib_.f.TesteFimAFim(++sessao_, kCodigo, venda.constData()));
        QVERIFY2(t.value(1) == QLatin1String("09000"), qPrintable(t.join(QLatin1Char('|'))));
        xml = QByteArray::fromBase64(t.value(5).toLatin1());
    } else {
        const QStringList r = vende(venda);
        QVERIFY2(r.value(1) == QLatin1String("06000"), qPrintable(r.join(QLatin1Char('|'))));
        xml = xmlDaResposta(r);
    }
    QCOMPARE(contaXml(xml, "/CFe/infCFe/det"), 2);
    const char* outro = campo == QLatin1String("vRatDesc") ? "vRatAcr" : "vRatDesc";
    // The field of the other kind must appear on no item at all.
    QCOMPARE(contaXml(xml, (QByteArray("/CFe/infCFe/det/prod/") + outro).constData()), 0);
    // For the empty list this requires zero occurrences of the field.
    QCOMPARE(contaXml(xml, ("/CFe/infCFe/det/prod/" + campo).toLatin1().constData()),
             valores.size());
    for (int i = 0; i < valores.size(); ++i) {
        const QString item = QStringLiteral("/CFe/infCFe/det[%1]/prod/").arg(i + 1);
        QCOMPARE(valorXml(xml, item + campo), valores[i]);
        // Right after vItem, as the layout orders them.
        QCOMPARE(
            valorXml(xml, QStringLiteral("local-name(%1vItem/following-sibling::*[1])").arg(item)),
            campo);
    }
    QCOMPARE(verificaAssinatura(xml), QString());
}

// QTEST_GUILESS_MAIN builds main with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TesteSatSimVenda)
#include "tst_satsim_venda.moc"
