// SAT simulator: the ICP-Brasil activation and its renewal, and the activation code: its check
// before anything else and the lock after repeated wrong codes.
#include "CertificadoTeste.h"
#include "SatSimTeste.h"
#include "VerificaAssinatura.h"
#include "XmlTeste.h"

#include <QTest>

#include <functional>
#include <map>

using namespace satsimteste;

namespace {

// Clock start for every test; the lock tests move the clock by offsets in seconds from it, e.g. 5
// * 60 - 1 = 299 s, to land just inside and just after a lock.
constexpr const char* kInicio = "2024-06-12T15:30:45";
// A code the tests expect to be refused: each call with it is checked against a wrong-code answer
// such as 06001 or 15001.
constexpr const char* kErrado = "87654321";

// The CSR inside an AtivarSAT answer: one '|'-free field of Base64.
QByteArray requisicaoDaResposta(const QStringList& resposta) {
    // Field 5 carries the request; with AbortOnBase64DecodingErrors a malformed field decodes to
    // an empty array, so the callers' check for the PEM header fails instead of matching garbage.
    return QByteArray::fromBase64(resposta.value(5).toLatin1(),
                                  QByteArray::AbortOnBase64DecodingErrors);
}

}  // namespace

// Each test starts with a fresh folder, a freshly loaded library and the clock at kInicio; tests
// that need an active device call ativaEAssocia themselves, since some rows must start from a
// device that was never activated.
class TesteSatSimAtivacao : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void ativacaoComCertificadoIcpBrasil();
    void renovacaoIcpBrasil();
    void comunicarCertificadoConfereCodigoAntes_data();
    void comunicarCertificadoConfereCodigoAntes();
    void bloqueioPorCodigo_data();
    void bloqueioPorCodigo();
    void bloqueioConfigurado_data();
    void bloqueioConfigurado();
    void codigoCertoZeraTentativas();
    void codigoDeEmergenciaSaiDoBloqueio();

private:
    // One call of `funcao` with `codigo`; answers its fields.
    QStringList chama(const QString& funcao, const char* codigo);
    // Sells the simple fixture under a new session number; the default kCodigo lets the lock tests
    // pass kErrado only where a refusal is wanted.
    QStringList vende(const char* codigo = kCodigo) {
        return campos(bib_.f.EnviarDadosVenda(++sessao_, codigo, venda_.constData()));
    }
    std::unique_ptr<PastaSat> pasta_;
    BibliotecaSat bib_;
    QByteArray venda_;
    QByteArray chaveVenda_;  // "CFe" + key of the sale made by the lock tests
    // Starts above the literal session numbers 1 to 7 that the activation tests pass directly;
    // chama and vende bump it before each call.
    int sessao_ = 300;
};

// The folder exists before the library loads, and cleanup unloads the library before dropping the
// folder; the clock goes back to kInicio so the offsets in the lock tests are measured from it.
void TesteSatSimAtivacao::init() {
    pasta_ = std::make_unique<PastaSat>();
    const QString erro = bib_.carrega();
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    venda_ = fixture("venda-simples.xml");
    defineAgora(kInicio);
}

void TesteSatSimAtivacao::cleanup() {
    bib_.descarrega();
    pasta_.reset();
}

// Every lambda captures by reference and only the one named by funcao runs; s is taken once, so an
// unknown name still uses up a session number, and its one-field answer has an empty value(1) that
// fails any comparison.
QStringList TesteSatSimAtivacao::chama(const QString& funcao, const char* codigo) {
    const int s = ++sessao_;
    const QByteArray cnpjs = QByteArray(kCnpjSoftwareHouse) + kCnpjContribuinte;
    QByteArray canc = fixture("cancelamento.xml");
    // Points the fixture's key at chaveVenda_, the same key passed as the argument, so the data
    // and the argument agree.
    canc.replace("CFe35240608723218000186599000040190001233456788", chaveVenda_);
    const char* rede = "<config><tipoLan>DHCP</tipoLan></config>";
    const FuncoesSat& f = bib_.f;
    const std::map<QString, std::function<char*()>> chamadas{
        {"AtivarSAT", [&] { return f.AtivarSAT(s, 3, codigo, kCnpjContribuinte, 35); }},
        {"ComunicarCertificadoICPBRASIL",
         [&] { return f.ComunicarCertificadoICPBRASIL(s, codigo, "certificado"); }},
        {"EnviarDadosVenda", [&] { return f.EnviarDadosVenda(s, codigo, venda_.constData()); }},
        {"CancelarUltimaVenda",
         [&] {
             return f.CancelarUltimaVenda(s, codigo, chaveVenda_.constData(), canc.constData());
         }},
        {"TesteFimAFim", [&] { return f.TesteFimAFim(s, codigo, venda_.constData()); }},
        {"ConsultarStatusOperacional", [&] { return f.ConsultarStatusOperacional(s, codigo); }},
        {"ConsultarNumeroSessao", [&] { return f.ConsultarNumeroSessao(s, codigo, 1); }},
        {"ConfigurarInterfaceDeRede", [&] { return f.ConfigurarInterfaceDeRede(s, codigo, rede); }},
        {"AssociarAssinatura",
         [&] { return f.AssociarAssinatura(s, codigo, cnpjs.constData(), kSignACTeste); }},
        {"AtualizarSoftwareSAT", [&] { return f.AtualizarSoftwareSAT(s, codigo); }},
        {"ExtrairLogs", [&] { return f.ExtrairLogs(s, codigo); }},
        {"BloquearSAT", [&] { return f.BloquearSAT(s, codigo); }},
        {"DesbloquearSAT", [&] { return f.DesbloquearSAT(s, codigo); }},
        {"TrocarCodigoDeAtivacao",
         [&] { return f.TrocarCodigoDeAtivacao(s, codigo, 1, codigo, codigo); }},
        {"ConsultarUltimaSessaoFiscal", [&] { return f.ConsultarUltimaSessaoFiscal(s, codigo); }},
    };
    const auto it = chamadas.find(funcao);
    return it == chamadas.end() ? QStringList{QStringLiteral("função desconhecida")}
                                : campos(it->second());
}

// ICP-Brasil activation: a certificate request (Base64 of its PEM), then the certificate issued
// for it.
void TesteSatSimAtivacao::ativacaoComCertificadoIcpBrasil() {
    // subComando 2 on an inactive device asks for the ICP-Brasil certificate: 04006 and six
    // fields, the last the Base64 request.
    const QStringList pedido = campos(bib_.f.AtivarSAT(1, 2, kCodigo, kCnpjContribuinte, 35));
    QCOMPARE(pedido.size(), 6);
    QCOMPARE(pedido.value(1), QStringLiteral("04006"));
    const QByteArray requisicao = requisicaoDaResposta(pedido);
    QVERIFY2(requisicao.startsWith("-----BEGIN CERTIFICATE REQUEST-----"), qPrintable(pedido[5]));
    // While the certificate is still awaited the device refuses sales with 06002.
    QCOMPARE(campos(bib_.f.EnviarDadosVenda(2, kCodigo, venda_.constData())).value(1),
             QStringLiteral("06002"));

    // A certificate for another key is refused with 05002, and the later calls still find the
    // request pending.
    const QByteArray alheio = emiteCertificadoDeOutraChave();
    QCOMPARE(campos(bib_.f.ComunicarCertificadoICPBRASIL(3, kCodigo, alheio.constData())).value(1),
             QStringLiteral("05002"));
    const QByteArray certificado = emiteCertificado(requisicao);
    QVERIFY(!certificado.isEmpty());
    // The matching certificate with this code still gets 05001: the code is checked first, as
    // comunicarCertificadoConfereCodigoAntes shows row by row.
    QCOMPARE(campos(bib_.f.ComunicarCertificadoICPBRASIL(4, "00000000", certificado.constData()))
                 .value(1),
             QStringLiteral("05001"));
    QCOMPARE(
        campos(bib_.f.ComunicarCertificadoICPBRASIL(5, kCodigo, certificado.constData())).value(1),
        QStringLiteral("05000"));
    // Associates the software house and contribuinte CNPJs with the test signature (13000) before
    // the sale.
    const QByteArray cnpjs = QByteArray(kCnpjSoftwareHouse) + kCnpjContribuinte;
    QCOMPARE(
        campos(bib_.f.AssociarAssinatura(6, kCodigo, cnpjs.constData(), kSignACTeste)).value(1),
        QStringLiteral("13000"));
    const QStringList venda = campos(bib_.f.EnviarDadosVenda(7, kCodigo, venda_.constData()));
    QCOMPARE(venda.value(1), QStringLiteral("06000"));
    const QByteArray xml = xmlDaResposta(venda);
    // An empty string from verificaAssinatura means the signature checked out; the certificate in
    // the CF-e equals the DER form of the issued PEM.
    QCOMPARE(verificaAssinatura(xml), QString());
    QCOMPARE(certificadoDoCFe(xml), derDoPem(certificado));
}

// Renewal (subComando 3) of an active device: the new request in Base64, the device still
// selling with its old certificate until the new one comes, then with the new one.
void TesteSatSimAtivacao::renovacaoIcpBrasil() {
    // ativaEAssocia answers an empty string when activation and association went through; the
    // first sale then gives the certificate in use.
    QVERIFY(ativaEAssocia(bib_.f).isEmpty());
    const QByteArray antigo = certificadoDoCFe(xmlDaResposta(vende()));
    QVERIFY(!antigo.isEmpty());
    // A renewal for a CNPJ other than kCnpjContribuinte is refused with 04002.
    QCOMPARE(campos(bib_.f.AtivarSAT(1, 3, kCodigo, "61099008000141", 35)).value(1),
             QStringLiteral("04002"));
    const QStringList pedido = campos(bib_.f.AtivarSAT(2, 3, kCodigo, kCnpjContribuinte, 35));
    QCOMPARE(pedido.size(), 6);
    QCOMPARE(pedido.mid(1, 2), QStringList({QStringLiteral("04006"),
                                            QStringLiteral("CSR ICP-BRASIL criado com sucesso.")}));
    // The Base64 field holds no line break, and decoded it is a whole PEM request from header to
    // trailer.
    QVERIFY(!pedido[5].contains(QLatin1Char('\n')));
    const QByteArray requisicao = requisicaoDaResposta(pedido);
    QVERIFY2(requisicao.startsWith("-----BEGIN CERTIFICATE REQUEST-----"), qPrintable(pedido[5]));
    QVERIFY(requisicao.trimmed().endsWith("-----END CERTIFICATE REQUEST-----"));
    // While the request is pending the device keeps selling, and its CF-e still carries the old
    // certificate.
    QCOMPARE(certificadoDoCFe(xmlDaResposta(vende())), antigo);

    // Once the new certificate is accepted (05000), the next sale carries it and verifies against
    // it.
    const QByteArray novo = emiteCertificado(requisicao);
    QVERIFY(!novo.isEmpty());
    QCOMPARE(campos(bib_.f.ComunicarCertificadoICPBRASIL(3, kCodigo, novo.constData())).value(1),
             QStringLiteral("05000"));
    const QByteArray xml = xmlDaResposta(vende());
    QCOMPARE(verificaAssinatura(xml), QString());
    QCOMPARE(certificadoDoCFe(xml), derDoPem(novo));
}

// Rows cross device state with certificate and code: with a wrong code every state answers 05001,
// and only with the right code does the state decide: 05099 with no pending request, 05002 for a
// foreign certificate, 05000 for the issued one.
void TesteSatSimAtivacao::comunicarCertificadoConfereCodigoAntes_data() {
    QTest::addColumn<QString>("preparo");      // nada | ativado | pendente
    QTest::addColumn<QString>("certificado");  // alheio | emitido
    QTest::addColumn<QByteArray>("codigo");
    QTest::addColumn<QString>("eeeee");
    const QByteArray certo(kCodigo), errado(kErrado);
    QTest::newRow("sem pendência, código errado") << "ativado"
                                                  << "alheio" << errado << "05001";
    QTest::newRow("sem pendência, código certo") << "ativado"
                                                 << "alheio" << certo << "05099";
    QTest::newRow("nunca ativado, código errado") << "nada"
                                                  << "alheio" << errado << "05001";
    QTest::newRow("certificado alheio, código errado") << "pendente"
                                                       << "alheio" << errado << "05001";
    QTest::newRow("certificado alheio, código certo") << "pendente"
                                                      << "alheio" << certo << "05002";
    QTest::newRow("certificado emitido, código errado") << "pendente"
                                                        << "emitido" << errado << "05001";
    QTest::newRow("certificado emitido, código certo") << "pendente"
                                                       << "emitido" << certo << "05000";
}

// ComunicarCertificadoICPBRASIL checks the activation code before anything else.
void TesteSatSimAtivacao::comunicarCertificadoConfereCodigoAntes() {
    QFETCH(QString, preparo);
    QFETCH(QString, certificado);
    QFETCH(QByteArray, codigo);
    QFETCH(QString, eeeee);
    // Defaults to the foreign certificate; only the pending row with an issued certificate
    // replaces it with one made for the device's own request.
    QByteArray pem = emiteCertificadoDeOutraChave();
    // The nada row does neither step, so the device stays never activated.
    if (preparo == QLatin1String("ativado")) QVERIFY(ativaEAssocia(bib_.f).isEmpty());
    if (preparo == QLatin1String("pendente")) {
        const QStringList pedido = campos(bib_.f.AtivarSAT(1, 2, kCodigo, kCnpjContribuinte, 35));
        QCOMPARE(pedido.value(1), QStringLiteral("04006"));
        if (certificado == QLatin1String("emitido"))
            pem = emiteCertificado(requisicaoDaResposta(pedido));
    }
    QVERIFY(!pem.isEmpty());
    const QStringList r =
        campos(bib_.f.ComunicarCertificadoICPBRASIL(2, codigo.constData(), pem.constData()));
    QCOMPARE(r.value(1), eeeee);
    // The message is checked only for the wrong-code rows, since the other answers differ by
    // state.
    if (eeeee == QLatin1String("05001"))
        QCOMPARE(r.value(2), QStringLiteral("Código de ativação inválido."));
}

// Per function, the answer to a wrong code and the answer while locked; where both codes are
// equal, the lock test tells them apart by the text bloqueado temporariamente.
void TesteSatSimAtivacao::bloqueioPorCodigo_data() {
    QTest::addColumn<QString>("funcao");
    QTest::addColumn<QString>("errado");     // EEEEE of a wrong code
    QTest::addColumn<QString>("bloqueado");  // EEEEE while locked
    const auto linha = [](const char* funcao, const char* errado, const char* bloqueado) {
        QTest::newRow(funcao) << QString::fromLatin1(funcao) << errado << bloqueado;
    };
    // Only the sale and the cancellation have a code of their own for the lock.
    linha("EnviarDadosVenda", "06001", "06009");
    linha("CancelarUltimaVenda", "07001", "07006");
    linha("AtivarSAT", "04099", "04099");
    linha("ComunicarCertificadoICPBRASIL", "05001", "05001");
    linha("TesteFimAFim", "09001", "09001");
    linha("ConsultarStatusOperacional", "10001", "10001");
    linha("ConsultarNumeroSessao", "11001", "11001");
    linha("ConfigurarInterfaceDeRede", "12001", "12001");
    linha("AssociarAssinatura", "13001", "13001");
    linha("AtualizarSoftwareSAT", "14001", "14001");
    linha("ExtrairLogs", "15001", "15001");
    linha("BloquearSAT", "16001", "16001");
    linha("DesbloquearSAT", "17001", "17001");
    linha("TrocarCodigoDeAtivacao", "18001", "18001");
    linha("ConsultarUltimaSessaoFiscal", "19001", "19001");
}

// Three wrong codes in a row through any function lock the whole device for five minutes: the
// right code is refused too (with the function's lock code, or its wrong-code answer saying
// why), also by a freshly loaded library; after the lock the right code works again.
void TesteSatSimAtivacao::bloqueioPorCodigo() {
    QFETCH(QString, funcao);
    QFETCH(QString, errado);
    QFETCH(QString, bloqueado);
    // A real sale is made first so chaveVenda_ holds a key for the CancelarUltimaVenda row.
    QVERIFY(ativaEAssocia(bib_.f).isEmpty());
    const QStringList venda = vende();
    QCOMPARE(venda.value(1), QStringLiteral("06000"));
    // Field 8 of a sale answer is the sale's key with its CFe prefix.
    chaveVenda_ = venda[8].toLatin1();

    // Three wrong codes: each gets the plain wrong-code answer and none mentions the lock, so the
    // lock starts only after the third.
    for (int i = 0; i < 3; ++i) {
        const QStringList r = chama(funcao, kErrado);
        QCOMPARE(r.value(1), errado);
        QVERIFY2(!r.join(QLatin1Char('|')).contains(QLatin1String("bloqueado temporariamente")),
                 qPrintable(r.join(QLatin1Char('|'))));
    }
    // The right code is now refused through the same function and also through the sale (06009):
    // the lock holds the whole device, not just the function that counted the tries.
    const QStringList r = chama(funcao, kCodigo);
    QCOMPARE(r.value(1), bloqueado);
    QVERIFY2(r.join(QLatin1Char('|')).contains(QLatin1String("bloqueado temporariamente")),
             qPrintable(r.join(QLatin1Char('|'))));
    QCOMPARE(vende().value(1), QStringLiteral("06009"));

    // The lock survives unloading and reloading the library; at an offset of 5 * 60 - 1 = 299 s it
    // still holds, at 300 s it is gone.
    QVERIFY(bib_.descarrega());
    QCOMPARE(bib_.carrega(), QString());
    defineAgora(kInicio, 5 * 60 - 1);
    QCOMPARE(chama(funcao, kCodigo).value(1), bloqueado);
    defineAgora(kInicio, 5 * 60);
    // The right code's answer varies by function, so it only has to be neither refusal; the status
    // query then confirms 10000.
    const QString depois = chama(funcao, kCodigo).value(1);
    QVERIFY2(depois != errado && depois != bloqueado, qPrintable(depois));
    QCOMPARE(campos(bib_.f.ConsultarStatusOperacional(++sessao_, kCodigo)).value(1),
             QStringLiteral("10000"));
}

// Each row's text is appended as a [sat] section; the default row adds nothing and expects 3 tries
// and 5 minutes, while tentativasCodigo=0 turns the lock off.
void TesteSatSimAtivacao::bloqueioConfigurado_data() {
    QTest::addColumn<QByteArray>("ini");  // [sat] lines of satsim.ini
    QTest::addColumn<int>("tentativas");  // wrong codes that lock; 0: none
    QTest::addColumn<int>("minutos");
    QTest::newRow("padrão") << QByteArray() << 3 << 5;
    QTest::newRow("2 tentativas, 1 minuto")
        << QByteArray("tentativasCodigo=2\nbloqueioCodigoMinutos=1\n") << 2 << 1;
    QTest::newRow("5 tentativas, 60 minutos")
        << QByteArray("tentativasCodigo=5\nbloqueioCodigoMinutos=60\n") << 5 << 60;
    QTest::newRow("sem bloqueio") << QByteArray("tentativasCodigo=0\n") << 0 << 0;
}

// The number of tries and the lock's length come from satsim.ini.
void TesteSatSimAtivacao::bloqueioConfigurado() {
    QFETCH(QByteArray, ini);
    QFETCH(int, tentativas);
    QFETCH(int, minutos);
    QVERIFY(ativaEAssocia(bib_.f).isEmpty());
    QVERIFY(pasta_->acrescenta(QStringLiteral("satsim.ini"), "\n[sat]\n" + ini));
    // One wrong code fewer than the limit, e.g. 1 for the 2-try row, or 10 when the lock is off;
    // none of them may lock.
    for (int i = 0; i < (tentativas > 0 ? tentativas - 1 : 10); ++i)
        QCOMPARE(vende(kErrado).value(1), QStringLiteral("06001"));
    // With the lock off, ten wrong codes in a row still leave the right code accepted.
    if (tentativas == 0) {
        QCOMPARE(vende().value(1), QStringLiteral("06000"));
        return;
    }
    QCOMPARE(vende().value(1), QStringLiteral("06000"));  // one short of the lock
    // The right sale cleared the count, so a full run of tentativas wrong codes is needed now; the
    // last one sets the lock, written to estado.ini as bloqueioCodigoAte with a 2024 time.
    for (int i = 0; i < tentativas; ++i) QCOMPARE(vende(kErrado).value(1), QStringLiteral("06001"));
    const QString estado =
        QString::fromUtf8(leArquivo(pasta_->caminho(QStringLiteral("estado.ini"))));
    QVERIFY2(estado.contains(QStringLiteral("bloqueioCodigoAte = 2024")), qPrintable(estado));
    // For the 60-minute row, the sale is refused at 3599 s after kInicio and accepted at 3600 s.
    defineAgora(kInicio, minutos * 60 - 1);
    QCOMPARE(vende().value(1), QStringLiteral("06009"));
    defineAgora(kInicio, minutos * 60);
    QCOMPARE(vende().value(1), QStringLiteral("06000"));
}

// A right code clears the count: only wrong codes in a row lock the device.
void TesteSatSimAtivacao::codigoCertoZeraTentativas() {
    QVERIFY(ativaEAssocia(bib_.f).isEmpty());
    // Each round spends two wrong codes through two different functions and then one right code;
    // six wrong codes over three rounds never lock, because the right code clears the count
    // between them.
    for (int rodada = 0; rodada < 3; ++rodada) {
        QCOMPARE(campos(bib_.f.ExtrairLogs(++sessao_, kErrado)).value(1), QStringLiteral("15001"));
        QCOMPARE(vende(kErrado).value(1), QStringLiteral("06001"));
        QCOMPARE(campos(bib_.f.ConsultarStatusOperacional(++sessao_, kCodigo)).value(1),
                 QStringLiteral("10000"));
    }
    // Three wrong codes with nothing between them lock the device, and the right code then gets
    // 06009.
    QCOMPARE(vende(kErrado).value(1), QStringLiteral("06001"));
    QCOMPARE(vende(kErrado).value(1), QStringLiteral("06001"));
    QCOMPARE(vende(kErrado).value(1), QStringLiteral("06001"));
    QCOMPARE(vende().value(1), QStringLiteral("06009"));
}

// The emergency code (TrocarCodigoDeAtivacao option 2) is the way out of a forgotten code: the
// lock neither refuses nor counts it, and the new code works at once.
void TesteSatSimAtivacao::codigoDeEmergenciaSaiDoBloqueio() {
    QVERIFY(ativaEAssocia(bib_.f).isEmpty());
    // Locks the device first, so the emergency path is tried under the lock.
    for (int i = 0; i < 3; ++i) QCOMPARE(vende(kErrado).value(1), QStringLiteral("06001"));
    QCOMPARE(vende().value(1), QStringLiteral("06009"));
    // Option 2 answers 18002 for a refused emergency code, not the lock's answer, and three of
    // them in a row do not stop the accepted call that follows.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(campos(bib_.f.TrocarCodigoDeAtivacao(++sessao_, "11111111", 2, "novo-codigo",
                                                      "novo-codigo"))
                     .value(1),
                 QStringLiteral("18002"));
    // Accepted with 18000 while the clock has not moved since the lock began, and the new code
    // sells at once.
    QCOMPARE(campos(bib_.f.TrocarCodigoDeAtivacao(++sessao_, "00000000", 2, "novo-codigo",
                                                  "novo-codigo"))
                 .value(1),
             QStringLiteral("18000"));
    QCOMPARE(vende("novo-codigo").value(1), QStringLiteral("06000"));
}

QTEST_GUILESS_MAIN(TesteSatSimAtivacao)
#include "tst_satsim_ativacao.moc"
