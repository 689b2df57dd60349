// SAT simulator: cancellation of the last sale, its 30-minute window and its refusals.
#include "SatSimTeste.h"
#include "VerificaAssinatura.h"
#include "XmlTeste.h"

#include <QTest>

using namespace satsimteste;

// Each test starts from an activated, associated device in a fresh folder; sessions count up from
// 200, above the literal 9 that recusas passes to BloquearSAT.
class TesteSatSimCancelamento : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cancelamentoAssinado();
    void prazo_data();
    void prazo();
    void recusas_data();
    void recusas();

private:
    // Sells the example at `quando` and answers the sale's access key ("CFe" + 44).
    QString vende(const char* quando) {
        // The clock is set before the sale, so the sale carries that instant; on a refusal the
        // joined answer comes back instead of a key, which fails the callers' CFe check and shows
        // in the message.
        defineAgora(quando);
        const QByteArray venda = fixture("venda-simples.xml");
        const QStringList r =
            campos(bib_.f.EnviarDadosVenda(++sessao_, kCodigo, venda.constData()));
        return r.value(1) == QLatin1String("06000") ? r.value(8) : r.join(QLatin1Char('|'));
    }
    // The example cancellation input for `chave`, the same key passed to the function.
    QStringList cancela(const QString& chave, const QByteArray& xml = {},
                        const char* codigo = kCodigo) {
        // Replaces the fixture's key wherever it occurs, so a chCanc the test has already altered
        // stays different from chave.
        QByteArray dados = xml.isEmpty() ? fixture("cancelamento.xml") : xml;
        dados.replace("CFe35240608723218000186599000040190001233456788", chave.toLatin1());
        return campos(bib_.f.CancelarUltimaVenda(++sessao_, codigo, chave.toLatin1().constData(),
                                                 dados.constData()));
    }
    std::unique_ptr<PastaSat> pasta_;
    BibliotecaSat bib_;
    int sessao_ = 200;
};

void TesteSatSimCancelamento::init() {
    pasta_ = std::make_unique<PastaSat>();
    const QString erro = bib_.carrega();
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    const QString ativacao = ativaEAssocia(bib_.f);
    QVERIFY2(ativacao.isEmpty(), qPrintable(ativacao));
}

void TesteSatSimCancelamento::cleanup() {
    bib_.descarrega();
    pasta_.reset();
}

// The cancellation CF-e: own key and number, the sale's key and time, total and signature.
void TesteSatSimCancelamento::cancelamentoAssinado() {
    // Sale at 15:30:45, cancellation 10 min 17 s later, well within the window.
    const QString venda = vende("2024-06-12T15:30:45");
    QVERIFY2(venda.startsWith(QLatin1String("CFe")), qPrintable(venda));
    defineAgora("2024-06-12T15:41:02");
    const QStringList r = cancela(venda);
    // Twelve fields: r[7] is the cancellation time, r[8] its key, r[9] the total and r[11] the
    // signature of the QR data.
    QCOMPARE(r.size(), 12);
    QCOMPARE(r.mid(1, 3),
             QStringList(
                 {QStringLiteral("07000"), QStringLiteral("0000"),
                  QStringLiteral("Cupom cancelado com sucesso + conteúdo CF-e-SAT cancelado.")}));
    QCOMPARE(r[7], QStringLiteral("20240612154102"));
    QCOMPARE(r[9], QStringLiteral("19.31"));
    QCOMPARE(r[10], QStringLiteral("11122233396"));

    const QByteArray xml = xmlDaResposta(r);
    // The root is CFeCanc; infCFe's own dEmi and hEmi carry the sale's date and time (153045),
    // while ide/hEmi carries the cancellation's time (154102).
    QCOMPARE(valorXml(xml, "name(/*)"), QStringLiteral("CFeCanc"));
    QCOMPARE(valorXml(xml, "/CFeCanc/infCFe/@Id"), r[8]);
    QCOMPARE(valorXml(xml, "/CFeCanc/infCFe/@chCanc"), venda);
    QCOMPARE(valorXml(xml, "/CFeCanc/infCFe/dEmi"), QStringLiteral("20240612"));
    QCOMPARE(valorXml(xml, "/CFeCanc/infCFe/hEmi"), QStringLiteral("153045"));
    QCOMPARE(valorXml(xml, "/CFeCanc/infCFe/ide/hEmi"), QStringLiteral("154102"));
    QCOMPARE(valorXml(xml, "/CFeCanc/infCFe/ide/nCFe"), QStringLiteral("000002"));
    // The cancellation's ide has no tpAmb.
    QCOMPARE(contaXml(xml, "/CFeCanc/infCFe/ide/tpAmb"), 0);
    QCOMPARE(valorXml(xml, "/CFeCanc/infCFe/total/vCFe"), QStringLiteral("19.31"));
    QCOMPARE(valorXml(xml, "/CFeCanc/infCFe/emit/CNPJ"), QLatin1String(kCnpjContribuinte));
    // Drops the CFe prefix: digits 31 to 36 of the 44 hold the number 000002, and the last digit
    // is digitoChave of the first 43.
    const QString chave = r[8].mid(3);
    QCOMPARE(chave.mid(31, 6), QStringLiteral("000002"));
    QCOMPARE(chave.right(1).toInt(), digitoChave(chave.left(43)));
    QCOMPARE(verificaAssinatura(xml), QString());
    // The QR data is key, time, total and field 10 joined by '|', and field 11 must be its
    // signature under the CF-e's certificate.
    const QByteArray qr = (chave + "|" + r[7] + "|" + r[9] + "|" + r[10]).toUtf8();
    QVERIFY(assinaturaConfere(certificadoDoCFe(xml), qr, r[11].toLatin1()));

    // Sales and cancellations share the numbering.
    defineAgora("2024-06-12T15:42:00");
    const QStringList seguinte = campos(
        bib_.f.EnviarDadosVenda(++sessao_, kCodigo, fixture("venda-simples.xml").constData()));
    QCOMPARE(valorXml(xmlDaResposta(seguinte), "/CFe/infCFe/ide/nCFe"), QStringLiteral("000003"));
}

void TesteSatSimCancelamento::prazo_data() {
    QTest::addColumn<QByteArray>("quando");
    QTest::addColumn<QString>("eeeee");
    // Sale at 15:30:45: 16:01:44 is 30 min 59 s later and accepted, 16:01:45 is 31 min and refused
    // with 07099, as is the same time on the next day.
    QTest::newRow("no mesmo segundo") << QByteArray("2024-06-12T15:30:45") << "07000";
    QTest::newRow("30 min 59 s") << QByteArray("2024-06-12T16:01:44") << "07000";
    QTest::newRow("31 min") << QByteArray("2024-06-12T16:01:45") << "07099";
    QTest::newRow("no dia seguinte") << QByteArray("2024-06-13T15:30:45") << "07099";
}

// Whole minutes count: 30 min 59 s is still within the window, 31 min is not.
void TesteSatSimCancelamento::prazo() {
    QFETCH(QByteArray, quando);
    QFETCH(QString, eeeee);
    const QString venda = vende("2024-06-12T15:30:45");
    defineAgora(quando.constData());
    const QStringList r = cancela(venda);
    QCOMPARE(r.value(1), eeeee);
    // Only a refusal is expected to carry the window text, in field 3.
    if (eeeee == QLatin1String("07099"))
        QVERIFY2(r.value(3).contains(QStringLiteral("mais de 30 minutos")), qPrintable(r.value(3)));
}

void TesteSatSimCancelamento::recusas_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("eeeee");
    QTest::addColumn<QString>("trecho");
    QTest::newRow("venda anterior à última") << "anterior"
                                             << "07002"
                                             << "Cupom inválido";
    QTest::newRow("cancelada duas vezes") << "duas vezes"
                                          << "07002"
                                          << "Cupom inválido";
    QTest::newRow("sem venda") << "sem venda"
                               << "07002"
                               << "Cupom inválido";
    QTest::newRow("código de ativação errado") << "codigo"
                                               << "07001"
                                               << "Código de ativação inválido.";
    QTest::newRow("bloqueado") << "bloqueado"
                               << "07003"
                               << "SAT bloqueado pelo contribuinte.";
    QTest::newRow("chCanc diferente da chave") << "chCanc"
                                               << "07007"
                                               << "difere da chave informada";
    QTest::newRow("signAC diferente") << "signAC"
                                      << "07007"
                                      << "Vinculação do AC não confere";
    QTest::newRow("CPF de outro cliente") << "cpf"
                                          << "07007"
                                          << "difere do destinatário do CF-e cancelado";
    QTest::newRow("total preenchido") << "total"
                                      << "07007"
                                      << "elemento inesperado";
}

void TesteSatSimCancelamento::recusas() {
    QFETCH(QString, caso);
    QFETCH(QString, eeeee);
    QFETCH(QString, trecho);
    // The sem venda row makes no sale and cancels a made-up key of CFe followed by 44 ones.
    const QString primeira = caso == QLatin1String("sem venda")
                                 ? QStringLiteral("CFe") + QString(44, QLatin1Char('1'))
                                 : vende("2024-06-12T15:30:45");
    QString alvo = primeira;
    QByteArray xml = fixture("cancelamento.xml");
    const char* codigo = kCodigo;
    // 15:35:00 keeps every case inside the 30-minute window, so only the case's own change decides
    // the answer.
    defineAgora("2024-06-12T15:35:00");
    // A second sale makes the first no longer the last; vende also moves the clock back to
    // 15:33:00.
    if (caso == QLatin1String("anterior")) vende("2024-06-12T15:33:00");
    if (caso == QLatin1String("duas vezes"))
        QCOMPARE(cancela(primeira).value(1), QStringLiteral("07000"));
    if (caso == QLatin1String("codigo")) codigo = "00000000";
    // BloquearSAT with the right code (16000) locks the device by the contribuinte's choice, which
    // cancellation refuses with 07003.
    if (caso == QLatin1String("bloqueado"))
        QCOMPARE(campos(bib_.f.BloquearSAT(9, kCodigo)).value(1), QStringLiteral("16000"));
    // Altered before cancela runs, so cancela's replace no longer matches it and chCanc differs
    // from the key argument.
    if (caso == QLatin1String("chCanc"))
        xml.replace("chCanc=\"CFe35240608723218000186599000040190001233456788\"",
                    "chCanc=\"CFe35240608723218000186599000040190001233456789\"");
    if (caso == QLatin1String("signAC")) xml.replace("RETAGUARDA DO SAT", "RETAGUARDA DO SAT 2");
    if (caso == QLatin1String("cpf")) xml.replace("<dest/>", "<dest><CPF>52998224725</CPF></dest>");
    if (caso == QLatin1String("total"))
        xml.replace("<total/>", "<total><vCFe>19.31</vCFe></total>");
    // The target is always the first sale's key; each case has changed only the device state, the
    // code or the XML.
    const QStringList r = cancela(alvo, xml, codigo);
    QCOMPARE(r.value(1), eeeee);
    QVERIFY2(r.value(3).contains(trecho), qPrintable(r.join(QLatin1Char('|'))));
}

QTEST_GUILESS_MAIN(TesteSatSimCancelamento)
#include "tst_satsim_cancelamento.moc"
