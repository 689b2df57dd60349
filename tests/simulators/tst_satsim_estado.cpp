// SAT simulator: persistent state across reloads, one call at a time (threads and processes),
// faults on demand, sessions, status and the device-management functions.
#include "SatSimTeste.h"
#include "VerificaAssinatura.h"
#include "XmlTeste.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>

using namespace satsimteste;

class TesteSatSimEstado : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void estadoSobreviveRecarga();
    void pastaDeEstado_data();
    void pastaDeEstado();
    void chamadasConcorrentesDeThreads();
    void chamadasConcorrentesDeProcessos();
    void falhas_data();
    void falhas();
    void consultarNumeroSessao();
    void statusOperacional();
    void gestaoDoEquipamento();
    void consultarUltimaSessaoFiscal();
    void interrupcaoNaoReusaNumero_data();
    void interrupcaoNaoReusaNumero();
    void temporariosRemovidos();

private:
    // Sends the shared sale fixture under the given session number and returns the answer's
    // fields. Field 1 is the result code and field 8 is "CFe" followed by the 44-digit key. The
    // session number is what ConsultarNumeroSessao looks up later, so each call in a test picks a
    // different one.
    QStringList vende(int sessao) {
        return campos(bib_.f.EnviarDadosVenda(sessao, kCodigo, venda_.constData()));
    }
    // Numbers of the CF-e kept in the state folder.
    QList<int> numerosGuardados() const {
        QList<int> numeros;
        // Reads only the .xml files directly inside cfe; "000003" parses to 3.
        QDirIterator it(pasta_->caminho(QStringLiteral("cfe")), {QStringLiteral("*.xml")},
                        QDir::Files);
        while (it.hasNext())
            numeros << valorXml(leArquivo(it.next()), "/*/infCFe/ide/nCFe").toInt();
        // Sorting makes the comparison with sequencia independent of the order in which the
        // directory is listed.
        std::sort(numeros.begin(), numeros.end());
        return numeros;
    }
    // Temporary files of the device's writes, anywhere in the state folder.
    QStringList temporarios() const {
        // Matches ".tmp" followed by at least one digit at the end of the name, so
        // cfe/anotacao.tmp in temporariosRemovidos is not counted. Being static, it is compiled
        // once.
        static const QRegularExpression temporario(QStringLiteral("\\.tmp\\d+$"));
        QStringList achados;
        // Subdirectories makes leftovers in cfe and sessoes count as well as those at the top of
        // the folder.
        QDirIterator it(pasta_->caminho(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (const QString f = it.next(); temporario.match(f).hasMatch()) achados << f;
        return achados;
    }
    // 1..n, the numbering expected when every sale got its own number with no gap: sequencia(3) is
    // {1, 2, 3}, and n of 0 gives an empty list.
    static QList<int> sequencia(int n) {
        QList<int> s;
        for (int i = 1; i <= n; ++i) s << i;
        return s;
    }
    // Recreated by each init, so nothing written by one test is seen by the next.
    std::unique_ptr<PastaSat> pasta_;
    BibliotecaSat bib_;
    // Kept as a member because its constData pointer is handed to the library on every sale.
    QByteArray venda_;
};

// Builds a fresh state folder before loading the library, so each test starts with an unactivated
// device and no numbers used; cleanup undoes the two steps in reverse order.
void TesteSatSimEstado::init() {
    pasta_ = std::make_unique<PastaSat>();
    // carrega answers an error text, empty on success, which QVERIFY2 prints when loading fails.
    const QString erro = bib_.carrega();
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    venda_ = fixture("venda-simples.xml");
    // Fixes the instant the device uses: statusOperacional finds 20240612153045, this moment, as
    // the sale's DH_CFe.
    defineAgora("2024-06-12T15:30:45");
}

void TesteSatSimEstado::cleanup() {
    // The library is unloaded before its folder is removed, so no call can still be using the
    // folder when it goes.
    bib_.descarrega();
    pasta_.reset();
}

// Activation, numbering and the last sale live in the folder: a really reloaded library
// carries on where it stopped.
void TesteSatSimEstado::estadoSobreviveRecarga() {
    // ativaEAssocia answers an empty text when activation and signature association both succeed.
    QVERIFY(ativaEAssocia(bib_.f).isEmpty());
    const QStringList venda = vende(10);
    QCOMPARE(venda.value(1), QStringLiteral("06000"));
    QVERIFY(bib_.descarrega());
    // RTLD_NOLOAD gives null only if the library is no longer in the process. This proves the load
    // below is a real reload that starts with no memory state, not a new handle to the same image.
    QVERIFY(dlopen(SATSIM_BIBLIOTECA, RTLD_NOW | RTLD_NOLOAD) == nullptr);

    // A second loader whose knowledge of the earlier sale can come only from the state folder.
    BibliotecaSat outra;
    QCOMPARE(outra.carrega(), QString());
    const QStringList status = campos(outra.f.ConsultarStatusOperacional(11, kCodigo));
    // The status fields start at index 5, and field 15 is the last CF-e key. The sale holds that
    // key in its field 8, after the three letters "CFe".
    QCOMPARE(status.value(5 + 15), venda[8].mid(3));  // ULTIMO_CF_E_SAT
    QByteArray canc = fixture("cancelamento.xml");
    // The fixture cancels a fixed key; swapping in the key just issued makes it cancel this sale.
    canc.replace("CFe35240608723218000186599000040190001233456788", venda[8].toLatin1());
    const QStringList r = campos(outra.f.CancelarUltimaVenda(
        12, kCodigo, venda[8].toLatin1().constData(), canc.constData()));
    QCOMPARE(r.value(1), QStringLiteral("07000"));
    const QStringList seguinte = campos(outra.f.EnviarDadosVenda(13, kCodigo, venda_.constData()));
    // The sale took 1 and the cancellation took 2, so 000003 shows that numbering survived the
    // reload and that cancellations draw from the same sequence.
    QCOMPARE(valorXml(xmlDaResposta(seguinte), "/CFe/infCFe/ide/nCFe"), QStringLiteral("000003"));
    // The stored answer of session 10 is the exact text of the original sale, rebuilt by joining
    // its fields with '|'.
    QCOMPARE(QString::fromUtf8(outra.f.ConsultarNumeroSessao(14, kCodigo, 10)),
             venda.join(QLatin1Char('|')));
    outra.descarrega();
}

void TesteSatSimEstado::pastaDeEstado_data() {
    QTest::addColumn<QByteArray>("satsimDir");    // SATSIM_DIR; null: unset ("@" = the folder)
    QTest::addColumn<QByteArray>("veldarDados");  // VELDAR_DADOS; null: unset
    QTest::addColumn<QByteArray>("conf");         // satsim.conf beside the library; empty: none
    QTest::addColumn<QString>("esperada");        // state folder, relative to the library's folder
    // A null QByteArray marks a variable as unset, which differs from the empty but non-null one
    // in the "VELDAR_DADOS vazia não conta" row.
    const QByteArray nada;
    // Each row keeps all the lower-priority sources present, so it passes only if the source above
    // them wins.
    QTest::newRow("SATSIM_DIR antes de tudo") << QByteArray("@/direta") << QByteArray("@/raiz")
                                              << QByteArray("estado-loja\n") << "direta";
    QTest::newRow("VELDAR_DADOS antes de satsim.conf")
        << nada << QByteArray("@/raiz") << QByteArray("estado-loja\n") << "raiz/SAT";
    QTest::newRow("VELDAR_DADOS vazia não conta")
        << nada << QByteArray("") << QByteArray("estado-loja\n") << "estado-loja";
    QTest::newRow("satsim.conf relativo")
        << nada << nada << QByteArray("estado-loja\n") << "estado-loja";
    QTest::newRow("satsim.conf absoluto") << nada << nada << QByteArray("@/absoluta") << "absoluta";
    // With no variable and no satsim.conf the folder is `satsim` beside the library.
    QTest::newRow("sem satsim.conf") << nada << nada << QByteArray() << "satsim";
}

// The folder is SATSIM_DIR, else SAT in the program's data root (VELDAR_DADOS), else the one
// named in satsim.conf beside the library, else `satsim` there; no other candidate is touched.
void TesteSatSimEstado::pastaDeEstado() {
    QFETCH(QByteArray, satsimDir);
    QFETCH(QByteArray, veldarDados);
    QFETCH(QByteArray, conf);
    QFETCH(QString, esperada);
    QTemporaryDir dir;
    // Each "@" in the data becomes this temporary folder, which gives absolute paths that are
    // removed with it.
    const QByteArray arroba = dir.path().toUtf8();
    // Copying the library here makes "beside the library" mean the temporary folder, where the
    // expected relative paths are resolved.
    const QString copia = dir.filePath(QStringLiteral("libsatsim.so"));
    QVERIFY(QFile::copy(QStringLiteral(SATSIM_BIBLIOTECA), copia));
    // conf is replaced before the empty check. The "sem satsim.conf" row stays empty and writes no
    // file.
    conf.replace("@", arroba);
    if (!conf.isEmpty()) {
        QFile arq(dir.filePath(QStringLiteral("satsim.conf")));
        QVERIFY(arq.open(QIODevice::WriteOnly) && arq.write(conf) == conf.size());
    }
    // Null values are passed on as null, which the column comments take to mean unset. replace
    // changes the fetched copy in place.
    const VariavelTemporaria direta(
        "SATSIM_DIR", satsimDir.isNull() ? QByteArray() : satsimDir.replace("@", arroba));
    const VariavelTemporaria raiz(
        "VELDAR_DADOS", veldarDados.isNull() ? QByteArray() : veldarDados.replace("@", arroba));
    // The copy is loaded with QLibrary rather than BibliotecaSat, because the path must be that of
    // the copy.
    QLibrary lib(copia);
    QVERIFY2(lib.load(), qPrintable(lib.errorString()));
    const auto consultar = reinterpret_cast<FnSessao>(lib.resolve("ConsultarSAT"));
    QVERIFY(consultar);
    // A ConsultarSAT call answering 08000 is enough to make the library create its folder,
    // satsim.ini and sat.log.
    QCOMPARE(campos(consultar(1)).value(1), QStringLiteral("08000"));
    // Unloaded before checking, while the temporary folder still exists.
    QVERIFY(lib.unload());
    QVERIFY(QFile::exists(dir.filePath(esperada + QStringLiteral("/satsim.ini"))));
    QVERIFY(QFile::exists(dir.filePath(esperada + QStringLiteral("/sat.log"))));
    // Every other candidate must be absent. startsWith skips "raiz" when the expected folder is
    // "raiz/SAT", because raiz must exist as that folder's parent.
    for (const char* outra : {"direta", "raiz", "estado-loja", "absoluta", "satsim"})
        if (!esperada.startsWith(QLatin1String(outra)))
            QVERIFY2(!QFileInfo::exists(dir.filePath(QLatin1String(outra))), outra);
}

// Sales from several threads at once: every one issued, no number given twice or skipped.
void TesteSatSimEstado::chamadasConcorrentesDeThreads() {
    QVERIFY(ativaEAssocia(bib_.f).isEmpty());
    constexpr int kThreads = 4;
    constexpr int kVendas = 3;
    // Each thread writes only the slots t * kVendas + v, so the vector needs no lock; the sessions
    // 1000 to 1011 are all different.
    std::vector<QStringList> respostas(kThreads * kVendas);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int v = 0; v < kVendas; ++v)
                respostas[t * kVendas + v] = vende(1000 + t * kVendas + v);
        });
    // All threads are joined before any answer is read.
    for (auto& t : threads) t.join();
    QSet<QString> numeros;
    for (const auto& r : respostas) {
        QCOMPARE(r.value(1), QStringLiteral("06000"));
        numeros << valorXml(xmlDaResposta(r), "/CFe/infCFe/ide/nCFe");
    }
    // Twelve different nCFe values means no number was given twice.
    QCOMPARE(numeros.size(), kThreads * kVendas);
    // The kept files are exactly 1..12, so no number was skipped and no file was lost.
    QCOMPARE(numerosGuardados(), sequencia(kThreads * kVendas));
}

// Sales from several processes sharing the state folder are serialised by its lock file.
void TesteSatSimEstado::chamadasConcorrentesDeProcessos() {
    QVERIFY(ativaEAssocia(bib_.f).isEmpty());
    constexpr int kProcessos = 3;
    constexpr int kVendas = 3;
    std::vector<pid_t> filhos;
    for (int p = 0; p < kProcessos; ++p) {
        // The child inherits the loaded library, its activation and the shared state folder, so
        // only the lock file orders its calls against the parent's.
        const pid_t pid = fork();
        QVERIFY(pid >= 0);
        // The child must not return into QTest. It reports its failed sales as its exit status and
        // leaves through _exit, which skips the atexit handlers and destructors of its copy of the
        // process.
        if (pid == 0) {
            int erros = 0;
            for (int v = 0; v < kVendas; ++v)
                erros += vende(2000 + p * kVendas + v).value(1) != QLatin1String("06000");
            _exit(erros);
        }
        filhos.push_back(pid);
    }
    int errosDoPai = 0;
    // The parent sells while the children run, so four processes compete for the lock.
    for (int v = 0; v < kVendas; ++v)
        errosDoPai += vende(3000 + v).value(1) != QLatin1String("06000");
    for (pid_t pid : filhos) {
        int status = 0;
        // waitpid must return this child's pid; an exit status other than 0 is the number of its
        // sales that did not answer 06000.
        QCOMPARE(waitpid(pid, &status, 0), pid);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }
    QCOMPARE(errosDoPai, 0);
    // (3 + 1) × 3 = 12 sales, numbered 1..12.
    QCOMPARE(numerosGuardados(), sequencia((kProcessos + 1) * kVendas));
}

void TesteSatSimEstado::falhas_data() {
    QTest::addColumn<QByteArray>("falhas");
    QTest::addColumn<QString>("esperado");  // what the first sale answers
    QTest::addColumn<QString>("guardada");  // code of the answer kept for the session
    // The full answer of an emitted sale, for the rows where the sale passes anyway.
    const QString emitido = QStringLiteral("06000|0000|Emitido com sucesso + conteúdo notas.||");
    // A busy answer is not kept, so querying the session gives 11003 (session does not exist).
    QTest::newRow("ocupado") << QByteArray("ocupado=1\nvezes=1\n")
                             << "06098|0000|SAT em processamento. Tente novamente.||"
                             << "11003";
    // funcoes limits the failure to the functions named, so the sale is unaffected.
    QTest::newRow("ocupado só em outra função")
        << QByteArray("ocupado=1\nfuncoes=ConsultarSAT\n") << emitido << "06000";
    QTest::newRow("bloqueado pela SEFAZ")
        << QByteArray("bloqueio=sefaz\nvezes=1\n") << "06007|0000|SAT bloqueado pela SEFAZ.||"
        << "06007";
    QTest::newRow("atraso") << QByteArray("atrasoMs=300\nvezes=1\n") << emitido << "06000";
    // "truncada" and "embaralhada" are markers that falhas checks by the shape of the answer, not
    // as literal text.
    QTest::newRow("resposta truncada") << QByteArray("resposta=truncada\nvezes=1\n") << "truncada"
                                       << "06000";
    QTest::newRow("resposta embaralhada")
        << QByteArray("resposta=embaralhada\nvezes=1\n") << "embaralhada"
        << "06000";
}

// Faults from falhas.ini; after `vezes` uses the device answers normally again.
void TesteSatSimEstado::falhas() {
    QFETCH(QByteArray, falhas);
    QFETCH(QString, esperado);
    QFETCH(QString, guardada);
    QVERIFY(ativaEAssocia(bib_.f).isEmpty());
    // Written after activation, so activation is not affected by the failure.
    QVERIFY(pasta_->escreve(QStringLiteral("falhas.ini"), falhas));
    const QString resposta =
        QString::fromUtf8(bib_.f.EnviarDadosVenda(500, kCodigo, venda_.constData()));
    // The stored answer of session 500 is the full one, even when the returned text was damaged.
    const QString consulta = QString::fromUtf8(bib_.f.ConsultarNumeroSessao(501, kCodigo, 500));
    if (esperado == QLatin1String("truncada")) {
        // A truncated answer is a proper prefix of the stored one.
        QVERIFY(consulta.startsWith(resposta));
        QVERIFY(resposta.size() < consulta.size());
    } else if (esperado == QLatin1String("embaralhada")) {
        // A scrambled answer has the stored length but no '|' left.
        QVERIFY(!resposta.contains(QLatin1Char('|')));
        QCOMPARE(resposta.size(), consulta.size());
    } else {
        // The answer either ends at the expected fields or goes on with more fields after them.
        QVERIFY2(resposta == QStringLiteral("000500|") + esperado ||
                     resposta.startsWith(QStringLiteral("000500|") + esperado + QLatin1Char('|')),
                 qPrintable(resposta));
    }
    QCOMPARE(consulta.split(QLatin1Char('|')).value(1), guardada);
    // A CF-e file exists only when the stored answer is 06000; busy and blocked answers leave
    // none.
    QCOMPARE(numerosGuardados().size(), guardada == QLatin1String("06000") ? 1 : 0);

    // vezes=1 has been used up, so this sale passes; in the row limited to ConsultarSAT it is
    // simply a second sale.
    const QStringList depois = vende(502);
    QCOMPARE(depois.value(1), QStringLiteral("06000"));
}

// ConsultarNumeroSessao answers the stored answer of an earlier session, or 11003.
void TesteSatSimEstado::consultarNumeroSessao() {
    // Even before activation the query fails with its own code, 11002.
    QCOMPARE(campos(bib_.f.ConsultarNumeroSessao(1, kCodigo, 5)).value(1), QStringLiteral("11002"));
    QVERIFY(ativaEAssocia(bib_.f).isEmpty());
    const QString venda =
        QString::fromUtf8(bib_.f.EnviarDadosVenda(77, kCodigo, venda_.constData()));
    QCOMPARE(QString::fromUtf8(bib_.f.ConsultarNumeroSessao(78, kCodigo, 77)), venda);
    // A wrong activation code gives 11001 even for a session that exists.
    QCOMPARE(campos(bib_.f.ConsultarNumeroSessao(79, "99999999", 77)).value(1),
             QStringLiteral("11001"));
    // Session 78 was itself a ConsultarNumeroSessao call, so queries are not stored as sessions.
    QCOMPARE(campos(bib_.f.ConsultarNumeroSessao(80, kCodigo, 78)),
             QStringList({QStringLiteral("000080"),
                          QStringLiteral("11003"),
                          QStringLiteral("Sessão não existe."),
                          {},
                          {}}));
}

// The 23 status fields in order; VER_LAYOUT from satsim.ini; ESTADO_OPERACAO follows blocks.
void TesteSatSimEstado::statusOperacional() {
    QVERIFY(ativaEAssocia(bib_.f).isEmpty());
    // The line is appended under [sat], and its value comes back in VER_LAYOUT.
    QVERIFY(pasta_->acrescenta(QStringLiteral("satsim.ini"), "\n[sat]\nVER_LAYOUT=00.09\n"));
    const QStringList venda = vende(3);
    // The clock moves 15 seconds, so DH_ATUAL (20240612153100) differs from the sale's DH_CFe
    // (20240612153045).
    defineAgora("2024-06-12T15:31:00");
    QStringList s = campos(bib_.f.ConsultarStatusOperacional(4, kCodigo));
    // Five leading fields, then the 23 status fields.
    QCOMPARE(s.size(), 5 + 23);
    QCOMPARE(s.mid(0, 3), QStringList({QStringLiteral("000004"), QStringLiteral("10000"),
                                       QStringLiteral("Resposta com Sucesso.")}));
    const QStringList campo = s.mid(5);
    QCOMPARE(campo[0], valorXml(xmlDaResposta(venda), "/CFe/infCFe/ide/nserieSAT"));  // NSERIE
    QCOMPARE(campo[1], QStringLiteral("DHCP"));                                       // TIPO_LAN
    QCOMPARE(campo[8], QStringLiteral("CONECTADO"));                                  // STATUS_LAN
    QCOMPARE(campo[12], QStringLiteral("20240612153100"));                            // DH_ATUAL
    QCOMPARE(campo[14], QStringLiteral("00.09"));                                     // VER_LAYOUT
    QCOMPARE(campo[15], venda[8].mid(3));                   // ULTIMO_CF_E_SAT
    QCOMPARE(campo[18], QStringLiteral("20240612153045"));  // DH_CFe
    QCOMPARE(campo[20], QStringLiteral("20240612"));        // CERT_EMISSAO
    // Only the expiry year is checked.
    QCOMPARE(campo[21].left(4), QStringLiteral("2029"));    // CERT_VENCIMENTO
    QCOMPARE(campo[22], QStringLiteral("0"));               // ESTADO_OPERACAO
    QCOMPARE(campos(bib_.f.ConsultarStatusOperacional(5, "00000000")).value(1),
             QStringLiteral("10001"));

    // A block moves ESTADO_OPERACAO to 2. Blocking again answers 16002 and unblocking twice
    // answers 17000 and then 17004, so neither call can be repeated; after the unblock the state
    // is back to 0.
    QCOMPARE(campos(bib_.f.BloquearSAT(6, kCodigo)).value(1), QStringLiteral("16000"));
    QCOMPARE(campos(bib_.f.ConsultarStatusOperacional(7, kCodigo)).value(5 + 22),
             QStringLiteral("2"));
    QCOMPARE(campos(bib_.f.BloquearSAT(8, kCodigo)).value(1), QStringLiteral("16002"));
    QCOMPARE(campos(bib_.f.DesbloquearSAT(9, kCodigo)).value(1), QStringLiteral("17000"));
    QCOMPARE(campos(bib_.f.DesbloquearSAT(10, kCodigo)).value(1), QStringLiteral("17004"));
    QCOMPARE(campos(bib_.f.ConsultarStatusOperacional(11, kCodigo)).value(5 + 22),
             QStringLiteral("0"));
}

// Activation rules, the change of activation code, network settings and logs.
void TesteSatSimEstado::gestaoDoEquipamento() {
    // ConsultarSAT takes no activation code and answers 08000 before activation.
    QCOMPARE(campos(bib_.f.ConsultarSAT(1)), QStringList({QStringLiteral("000001"),
                                                          QStringLiteral("08000"),
                                                          QStringLiteral("SAT em operação."),
                                                          {},
                                                          {}}));
    // A CNPJ other than kCnpjContribuinte is refused with 04002, and the code "1234567" with
    // 04099, so both refusals leave the device unactivated.
    QCOMPARE(campos(bib_.f.AtivarSAT(2, 1, kCodigo, "08723218000187", 35)).value(1),
             QStringLiteral("04002"));
    QCOMPARE(campos(bib_.f.AtivarSAT(3, 1, "1234567", kCnpjContribuinte, 35)).value(1),
             QStringLiteral("04099"));
    QVERIFY(ativaEAssocia(bib_.f).isEmpty());
    // Activating a device that is already active gives 04003.
    QCOMPARE(campos(bib_.f.AtivarSAT(4, 1, kCodigo, kCnpjContribuinte, 35)).value(1),
             QStringLiteral("04003"));
    // A signature that is too short is refused with 13003.
    QCOMPARE(campos(bib_.f.AssociarAssinatura(5, kCodigo, "1671611400017208723218000186", "curta"))
                 .value(1),
             QStringLiteral("13003"));

    const char* novo = "novo-codigo-1";
    // A wrong current code gives 18001, and a confirmation that differs from the new code gives
    // 18099; only the third call changes the code.
    QCOMPARE(campos(bib_.f.TrocarCodigoDeAtivacao(6, "errado00", 1, novo, novo)).value(1),
             QStringLiteral("18001"));
    QCOMPARE(campos(bib_.f.TrocarCodigoDeAtivacao(7, kCodigo, 1, novo, "outro-codigo")).value(1),
             QStringLiteral("18099"));
    QCOMPARE(campos(bib_.f.TrocarCodigoDeAtivacao(8, kCodigo, 1, novo, novo)).value(1),
             QStringLiteral("18000"));
    // After the change the old code gives 06001 and the new one sells.
    QCOMPARE(campos(bib_.f.EnviarDadosVenda(9, kCodigo, venda_.constData())).value(1),
             QStringLiteral("06001"));
    QCOMPARE(campos(bib_.f.EnviarDadosVenda(10, novo, venda_.constData())).value(1),
             QStringLiteral("06000"));
    // With option 2 the current code is checked against "00000000". "errado00" gives 18002, and
    // "00000000" succeeds and restores kCodigo, which the calls below use.
    QCOMPARE(campos(bib_.f.TrocarCodigoDeAtivacao(11, "errado00", 2, kCodigo, kCodigo)).value(1),
             QStringLiteral("18002"));
    QCOMPARE(campos(bib_.f.TrocarCodigoDeAtivacao(12, "00000000", 2, kCodigo, kCodigo)).value(1),
             QStringLiteral("18000"));

    const char* rede =
        "<config><tipoInter>ETHE</tipoInter><tipoLan>IPFIX</tipoLan><lanIP>10.0.0.5</lanIP>"
        "<lanMask>255.0.0.0</lanMask><lanGW>10.0.0.1</lanGW></config>";
    QCOMPARE(campos(bib_.f.ConfigurarInterfaceDeRede(13, kCodigo, rede)).value(1),
             QStringLiteral("12000"));
    const QStringList s = campos(bib_.f.ConsultarStatusOperacional(14, kCodigo));
    // Fields 1 and 2 of the status (TIPO_LAN and the LAN IP) come from the configuration just
    // sent.
    QCOMPARE(s.mid(5 + 1, 2), QStringList({QStringLiteral("IPFIX"), QStringLiteral("10.0.0.5")}));
    // An IP with three octets is refused with 12099.
    QCOMPARE(campos(bib_.f.ConfigurarInterfaceDeRede(15, kCodigo,
                                                     "<config><lanIP>10.0.0</lanIP></config>"))
                 .value(1),
             QStringLiteral("12099"));
    QCOMPARE(campos(bib_.f.AtualizarSoftwareSAT(16, kCodigo)).value(1), QStringLiteral("14000"));

    const QStringList logs = campos(bib_.f.ExtrairLogs(17, kCodigo));
    QCOMPARE(logs.value(1), QStringLiteral("15000"));
    // Field 5 of ExtrairLogs holds the log in base64.
    const QString log = QString::fromUtf8(QByteArray::fromBase64(logs.value(5).toLatin1()));
    // The log has one line for each direction, AC-SAT for the request and SAT-AC for its answer,
    // for the sale of session 10.
    QVERIFY2(log.contains(QStringLiteral("|AC-SAT|info|EnviarDadosVenda sessao 000010")),
             qPrintable(log));
    QVERIFY(
        log.contains(QStringLiteral("|SAT-AC|info|EnviarDadosVenda sessao 000010 retorno 06000")));
}

// ConsultarUltimaSessaoFiscal answers the whole answer of the last sale or cancellation, as
// ConsultarNumeroSessao gives it, whatever came after it: the one a checkout that lost it needs.
void TesteSatSimEstado::consultarUltimaSessaoFiscal() {
    const auto ultima = [&](int sessao) {
        return QString::fromUtf8(bib_.f.ConsultarUltimaSessaoFiscal(sessao, kCodigo));
    };
    // Before activation this gives 19002; after activation, with no sale yet, it gives 19003.
    QCOMPARE(ultima(1).split(QLatin1Char('|')).value(1), QStringLiteral("19002"));
    QVERIFY(ativaEAssocia(bib_.f).isEmpty());
    QCOMPARE(ultima(2).split(QLatin1Char('|')),
             QStringList({QStringLiteral("000002"),
                          QStringLiteral("19003"),
                          QStringLiteral("Sessão fiscal não existe."),
                          {},
                          {}}));

    // The library truncates only the next sale, so the checkout loses part of the answer.
    QVERIFY(pasta_->escreve(QStringLiteral("falhas.ini"),
                            "resposta=truncada\nfuncoes=EnviarDadosVenda\nvezes=1\n"));
    const QString truncada =
        QString::fromUtf8(bib_.f.EnviarDadosVenda(10, kCodigo, venda_.constData()));
    const QString venda = ultima(11);
    // The last fiscal session gives back the whole answer that the truncated return cut short.
    QVERIFY2(venda.startsWith(truncada) && venda.size() > truncada.size(), qPrintable(venda));
    const QStringList v = venda.split(QLatin1Char('|'));
    // A sale answer has 12 fields, and field 8 equals the CF-e's Id.
    QCOMPARE(v.size(), 12);
    QCOMPARE(v.mid(0, 2), QStringList({QStringLiteral("000010"), QStringLiteral("06000")}));
    QCOMPARE(valorXml(xmlDaResposta(v), "/CFe/infCFe/@Id"), v[8]);
    QCOMPARE(QString::fromUtf8(bib_.f.ConsultarNumeroSessao(12, kCodigo, 10)), venda);
    // A status call in between does not replace the last fiscal session, as the call below shows.
    QCOMPARE(campos(bib_.f.ConsultarStatusOperacional(13, kCodigo)).value(1),
             QStringLiteral("10000"));
    // A wrong activation code gives 19001.
    QCOMPARE(campos(bib_.f.ConsultarUltimaSessaoFiscal(14, "00000000")).value(1),
             QStringLiteral("19001"));
    QCOMPARE(ultima(15), venda);

    QByteArray canc = fixture("cancelamento.xml");
    canc.replace("CFe35240608723218000186599000040190001233456788", v[8].toLatin1());
    const QString cancelamento = QString::fromUtf8(
        bib_.f.CancelarUltimaVenda(16, kCodigo, v[8].toLatin1().constData(), canc.constData()));
    QCOMPARE(cancelamento.split(QLatin1Char('|')).value(1), QStringLiteral("07000"));
    // The cancellation now becomes the last fiscal session.
    QCOMPARE(ultima(17), cancelamento);

    // A refused sale is a fiscal session too, and the answer outlives the loaded library.
    QByteArray recusada = venda_;
    // cMP 07 is refused with 06010, which makes this a refused sale.
    recusada.replace("<cMP>01</cMP>", "<cMP>07</cMP>");
    const QString recusa =
        QString::fromUtf8(bib_.f.EnviarDadosVenda(18, kCodigo, recusada.constData()));
    QCOMPARE(recusa.split(QLatin1Char('|')).value(1), QStringLiteral("06010"));
    // A real reload: the refusal has to be read from the folder.
    QVERIFY(bib_.descarrega());
    QCOMPARE(bib_.carrega(), QString());
    QCOMPARE(ultima(19), recusa);
}

void TesteSatSimEstado::interrupcaoNaoReusaNumero_data() {
    QTest::addColumn<QString>("funcao");    // the call that is killed
    QTest::addColumn<QByteArray>("ponto");  // where (falhas.ini interrompe=)
    QTest::addColumn<bool>("guardado");     // its CF-e is in place after the next call
    const QString venda = QStringLiteral("EnviarDadosVenda");
    const QString cancela = QStringLiteral("CancelarUltimaVenda");
    // antesDoEstado stops the call before the state is saved, and antesDoCFe after it but before
    // the CF-e is put in place.
    QTest::newRow("venda, antes do estado") << venda << QByteArray("antesDoEstado") << false;
    QTest::newRow("venda, antes do CF-e") << venda << QByteArray("antesDoCFe") << true;
    QTest::newRow("cancelamento, antes do estado")
        << cancela << QByteArray("antesDoEstado") << false;
    QTest::newRow("cancelamento, antes do CF-e") << cancela << QByteArray("antesDoCFe") << true;
}

// A process killed while its CF-e is being kept never makes the device give a number twice:
// before the state is saved nothing was committed (the number is still free, the session
// unknown); after, the next call puts the CF-e and the session's answer in place, so the CF-e
// can be asked of its session. The temporary files it left go at that next call.
void TesteSatSimEstado::interrupcaoNaoReusaNumero() {
    QFETCH(QString, funcao);
    QFETCH(QByteArray, ponto);
    QFETCH(bool, guardado);
    QVERIFY(ativaEAssocia(bib_.f).isEmpty());
    const QStringList venda = vende(10);
    QCOMPARE(venda.value(1), QStringLiteral("06000"));
    const QByteArray chave = venda[8].toLatin1();
    QByteArray canc = fixture("cancelamento.xml");
    canc.replace("CFe35240608723218000186599000040190001233456788", chave);
    // interrompe names the point, and funcoes and vezes limit the failure to one use of this
    // function.
    QVERIFY(pasta_->escreve(QStringLiteral("falhas.ini"), "interrompe=" + ponto + "\nfuncoes=" +
                                                              funcao.toLatin1() + "\nvezes=1\n"));
    // The call runs in a child, because the injected failure ends its process with SIGKILL, as the
    // checks below require.
    const pid_t pid = fork();
    QVERIFY(pid >= 0);
    if (pid == 0) {
        if (funcao == QLatin1String("EnviarDadosVenda"))
            bib_.f.EnviarDadosVenda(11, kCodigo, venda_.constData());
        else
            bib_.f.CancelarUltimaVenda(11, kCodigo, chave.constData(), canc.constData());
        _exit(0);  // only when the fault did not stop the call
    }
    int fim = 0;
    QCOMPARE(waitpid(pid, &fim, 0), pid);
    QVERIFY(WIFSIGNALED(fim));
    QCOMPARE(WTERMSIG(fim), SIGKILL);
    QCOMPARE(temporarios().size(), 3);  // the CF-e, the session's answer, the last fiscal one
    // Only CF-e 1 is in cfe; the CF-e being written exists only as a temporary.
    QCOMPARE(numerosGuardados(), sequencia(1));

    // Any call settles the interrupted write; a status call is used here.
    const QStringList status = campos(bib_.f.ConsultarStatusOperacional(12, kCodigo));
    QCOMPARE(status.value(1), QStringLiteral("10000"));
    QCOMPARE(temporarios(), QStringList());
    // At antesDoCFe the saved state commits CF-e 2, which is put in place. At antesDoEstado the
    // temporaries are discarded and number 2 stays free.
    QCOMPARE(numerosGuardados(), sequencia(guardado ? 2 : 1));
    const QString ultimo = status.value(5 + 15);  // ULTIMO_CF_E_SAT
    // ULTIMO_CF_E_SAT changes from the first sale's key only when the interrupted CF-e was kept.
    QCOMPARE(ultimo == venda[8].mid(3), !guardado);
    // verificaAssinatura answers an empty text when the signature holds, so whichever CF-e is the
    // last one is complete and signed.
    QCOMPARE(
        verificaAssinatura(leArquivo(pasta_->caminho(QStringLiteral("cfe/CFe%1.xml").arg(ultimo)))),
        QString());
    const QStringList sessao = campos(bib_.f.ConsultarNumeroSessao(14, kCodigo, 11));
    const QString aceita = funcao == QLatin1String("EnviarDadosVenda") ? QStringLiteral("06000")
                                                                       : QStringLiteral("07000");
    // The answer of session 11 is there, with the code of the function that was interrupted, only
    // when it was kept.
    QCOMPARE(sessao.value(0) == QStringLiteral("000011") && sessao.value(1) == aceita, guardado);
    const QStringList fiscal = campos(bib_.f.ConsultarUltimaSessaoFiscal(15, kCodigo));
    QCOMPARE(fiscal.value(0) == QStringLiteral("000011"), guardado);
    const QStringList seguinte = vende(13);
    QCOMPARE(seguinte.value(1), QStringLiteral("06000"));
    // If 2 was committed the next sale gets 3, otherwise 2, so a number is never used twice.
    QCOMPARE(valorXml(xmlDaResposta(seguinte), "/CFe/infCFe/ide/nCFe").toInt(), guardado ? 3 : 2);
    QCOMPARE(numerosGuardados(), sequencia(guardado ? 3 : 2));
}

// Temporary files left anywhere in the state folder go at the next call, whatever it is; a
// file that only looks like one stays, and the device carries on.
void TesteSatSimEstado::temporariosRemovidos() {
    QVERIFY(ativaEAssocia(bib_.f).isEmpty());
    // The subfolders are made first so that escreve can put leftovers in them.
    QVERIFY(QDir(pasta_->caminho()).mkpath(QStringLiteral("cfe")));
    QVERIFY(QDir(pasta_->caminho()).mkpath(QStringLiteral("sessoes")));
    // Each name ends in ".tmp" and digits, at the top level and in both subfolders.
    for (const char* sobra : {"estado.ini.tmp4242", "satsim.ini.tmp7", "cfe/CFe3524.xml.tmp99",
                              "sessoes/12.txt.tmp31337"})
        QVERIFY(pasta_->escreve(QLatin1String(sobra), "sobra de uma chamada interrompida"));
    // ".tmp" with no digits after it is not a temporary and must survive.
    QVERIFY(pasta_->escreve(QStringLiteral("cfe/anotacao.tmp"), "não é temporário"));
    QCOMPARE(temporarios().size(), 4);
    // ConsultarSAT, a call that needs no activation code, is enough to clear them.
    QCOMPARE(campos(bib_.f.ConsultarSAT(3)).value(1), QStringLiteral("08000"));
    QCOMPARE(temporarios(), QStringList());
    QVERIFY(QFile::exists(pasta_->caminho(QStringLiteral("cfe/anotacao.tmp"))));
    QCOMPARE(vende(4).value(1), QStringLiteral("06000"));
}

QTEST_GUILESS_MAIN(TesteSatSimEstado)
#include "tst_satsim_estado.moc"
