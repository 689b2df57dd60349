// The network guard every test runs under (tests/support/guarda_rede.c, by LD_PRELOAD): a
// child program tries one way beyond loopback and must be aborted by the guard, with a message
// naming the address or the name; loopback, Unix sockets and the loopback's names go through.
// The guard is set for the child here, whatever this test runs under.
#include <QProcess>
#include <QTest>

namespace {

// Outcome of one child run; when the child does not finish in time, codigo stays -1, status stays
// NormalExit and erros holds the timeout note.
struct Desfecho {
    QProcess::ExitStatus status = QProcess::NormalExit;
    int codigo = -1;
    QString saida;
    QString erros;
};

// Runs the test program with `modo` as its only argument, in the system environment plus
// LD_PRELOAD naming the guard library, so the guard applies to the child even when this test runs
// without it. Both outputs are read only after the child has ended.
Desfecho roda(const QString& modo) {
    QProcess filho;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(GUARDA_REDE_BIBLIOTECA));
    filho.setProcessEnvironment(ambiente);
    filho.start(QStringLiteral(TENTA_REDE_PROGRAMA), {modo});
    Desfecho d;
    // One-minute limit; a hung child is killed and reaped so no process outlives the test. Its
    // outcome then keeps NormalExit, which the crash check rejects.
    if (!filho.waitForFinished(60000)) {
        filho.kill();
        filho.waitForFinished();
        d.erros = QStringLiteral("o programa não terminou: ") + filho.errorString();
        return d;
    }
    d.status = filho.exitStatus();
    d.codigo = filho.exitCode();
    d.saida = QString::fromUtf8(filho.readAllStandardOutput());
    d.erros = QString::fromUtf8(filho.readAllStandardError());
    return d;
}

}  // namespace

class TesteGuardaRede : public QObject {
    Q_OBJECT
private slots:
    void bloqueiaForaDoLoopback_data();
    void bloqueiaForaDoLoopback();
    void deixaPassarLoopback();
};

void TesteGuardaRede::bloqueiaForaDoLoopback_data() {
    // Each row pairs a mode with the text expected after the guard's fixed prefix; the sendmmsg
    // row expects the second destination to be the one named.
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("mensagem");  // after "guarda_rede: bloqueado: "
    QTest::newRow("sendto UDP") << "sendto"
                                << "sendto para 192.0.2.1 porta 9.";
    QTest::newRow("connect") << "connect"
                             << "connect para 192.0.2.1 porta 9.";
    QTest::newRow("sendmsg") << "sendmsg"
                             << "sendmsg para 192.0.2.1 porta 9.";
    QTest::newRow("sendmmsg, o segundo de fora") << "sendmmsg"
                                                 << "sendmmsg para 192.0.2.2 porta 9.";
    QTest::newRow("IPv6") << "ipv6"
                          << "sendto para [2001:db8::1] porta 9.";
    QTest::newRow("IPv4 mapeado em IPv6") << "v4mapeado"
                                          << "connect para [::ffff:192.0.2.1] porta 9.";
    QTest::newRow("nome público")
        << "nome"
        << "getaddrinfo(\"a.ntp.br\"), uma consulta ao servidor de nomes.";
    QTest::newRow("gethostbyname")
        << "gethostbyname"
        << "gethostbyname(\"b.ntp.br\"), uma consulta ao servidor de nomes.";
}

void TesteGuardaRede::bloqueiaForaDoLoopback() {
    QFETCH(QString, modo);
    QFETCH(QString, mensagem);
    const Desfecho d = roda(modo);
    // A guard abort shows as CrashExit; on failure both outputs are printed to explain the run.
    QVERIFY2(d.status == QProcess::CrashExit, qPrintable(d.saida + d.erros));
    QVERIFY2(d.erros.contains(QStringLiteral("guarda_rede: bloqueado: ") + mensagem),
             qPrintable(d.erros));
    // The run must not have printed "passou", so the child did not get past the attempt it was
    // told to make.
    QVERIFY(!d.saida.contains(QStringLiteral("passou")));
}

void TesteGuardaRede::deixaPassarLoopback() {
    // Loopback must exit with code 0, print only "ok" and leave standard error empty, so the guard
    // neither aborted nor warned.
    const Desfecho d = roda(QStringLiteral("loopback"));
    QVERIFY2(d.status == QProcess::NormalExit && d.codigo == 0, qPrintable(d.erros));
    QCOMPARE(d.saida.trimmed(), QStringLiteral("ok"));
    QVERIFY2(d.erros.isEmpty(), qPrintable(d.erros));
}

QTEST_GUILESS_MAIN(TesteGuardaRede)
#include "tst_guardarede.moc"
