// Files written whole or not at all: a failure at any step leaves the old file as it was and
// tells the caller why; an INI write on a full disk answers false and keeps the old settings.
#include "platform/ArquivoIni.h"
#include "platform/GravacaoInteira.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

using namespace emissor;

namespace {

// Every test starts from these bytes: init writes them to the target, and a failed write must
// leave them exactly as they are.
const QByteArray kAntigo = "[SAT]\r\nCodigoAtivacao=12345678\r\n";
// The content each write tries to put in place, 48 bytes, so it differs from kAntigo in both
// length and bytes.
const QByteArray kNovo = "[SAT]\r\nCodigoAtivacao=87654321\r\nAssinatura=abc\r\n";

QByteArray conteudo(const QString& caminho) {
    QFile f(caminho);
    // A missing file reads as a marker rather than as empty, so a write that lost the target fails
    // the comparison with kAntigo or kNovo instead of passing by chance.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

bool grava(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    // A short write counts as failure, so a fixture that could not be written stops the test in
    // QVERIFY.
    return f.open(QIODevice::WriteOnly) && f.write(dados) == dados.size();
}

int modo(const QString& caminho) {
    struct stat st {};
    if (::stat(QFile::encodeName(caminho).constData(), &st) != 0) return -1;
    // Only the permission bits are kept, so the result compares directly with the octal modes of
    // the data rows; -1 for a missing file never equals any of them.
    return int(st.st_mode & 0777);
}

enum Passo { Cria, AjustaModo, Escreve, Sincroniza, Fecha, Renomeia };

// The system's calls, with the one of the step failing as a full disk would.
ChamadasArquivo falhaEm(Passo passo, int erro) {
    // The calls start as the real ones and only the chosen step is replaced, so every earlier step
    // really runs and leaves its trace, the temporary file included, for the writer to clean up.
    ChamadasArquivo c = ChamadasArquivo::doSistema();
    // errno is set before -1 is returned, as a system call does, so the writer's reason can come
    // from errno exactly as it would with a real full disk.
    const auto falha = [erro] {
        errno = erro;
        return -1;
    };
    switch (passo) {
        case Cria:
            c.cria = [falha](const char*, mode_t) { return falha(); };
            break;
        case AjustaModo:
            c.ajustaModo = [falha](int, mode_t) { return falha(); };
            break;
        case Escreve:
            c.escreve = [falha](int, const char*, size_t) { return ssize_t(falha()); };
            break;
        case Sincroniza:
            c.sincroniza = [falha](int) { return falha(); };
            break;
        case Fecha:
            // The descriptor is closed all the same, as close(2) does when it reports.
            c.fecha = [falha](int fd) {
                // Without the real close, the temporary's descriptor would stay open for the rest
                // of the test process while the writer reports the failure.
                ChamadasArquivo::doSistema().fecha(fd);
                return falha();
            };
            break;
        case Renomeia:
            c.renomeia = [falha](const char*, const char*) { return falha(); };
            break;
    }
    return c;
}

}  // namespace

// m_pasta lives for the whole test object, so every test function and data row shares one folder
// that init empties.
class TesteGravacaoInteira : public QObject {
    Q_OBJECT
    QTemporaryDir m_pasta;
    QString m_caminho;

private slots:
    void init();
    void falhaEmCadaPasso_data();
    void falhaEmCadaPasso();
    void escritasCurtas();
    void escritaQueNaoAvanca();
    void permissoes_data();
    void permissoes();
    void copia();
    void ligacaoSimbolicaFica();
    void copiaDeOrigemAusente();
    void iniEmDiscoCheio();
    void somenteDono_data();
    void somenteDono();
    void temporariosDeEscritorMorto();
};

// QtTest calls init before each test function and before each data row.
void TesteGravacaoInteira::init() {
    QVERIFY(m_pasta.isValid());
    m_caminho = m_pasta.filePath(QStringLiteral("CFe.Config.ini"));
    // Every file is removed, symlinks and temporaries of earlier tests included, so the checks
    // that list the folder see only what the current test made.
    for (const QString& nome : QDir(m_pasta.path()).entryList(QDir::Files))
        QVERIFY(QFile::remove(m_pasta.filePath(nome)));
    QVERIFY(grava(m_caminho, kAntigo));
}

void TesteGravacaoInteira::falhaEmCadaPasso_data() {
    QTest::addColumn<int>("passo");
    QTest::addColumn<QString>("nomeDoPasso");
    // The second column is a word the error text must contain, so each failure reason is tied to
    // the step that failed.
    QTest::newRow("criação do temporário") << int(Cria) << "criação";
    QTest::newRow("permissões") << int(AjustaModo) << "permissões";
    QTest::newRow("escrita") << int(Escreve) << "escrita";
    QTest::newRow("fsync") << int(Sincroniza) << "descarga no disco";
    QTest::newRow("fechamento") << int(Fecha) << "fechamento";
    QTest::newRow("troca") << int(Renomeia) << "troca do arquivo";
}

// The old file stays byte for byte, no temporary is left beside it, the reason names the step.
void TesteGravacaoInteira::falhaEmCadaPasso() {
    QFETCH(int, passo);
    QFETCH(QString, nomeDoPasso);
    const Resultado<void> r = GravaArquivoInteiro(m_caminho, kNovo, PermissaoArquivo::Herdada,
                                                  falhaEm(Passo(passo), ENOSPC));
    QVERIFY(!r.ok());
    QVERIFY2(r.erro().contains(nomeDoPasso), qPrintable(r.erro()));
    QVERIFY2(r.erro().contains(QStringLiteral("CFe.Config.ini")), qPrintable(r.erro()));
    QCOMPARE(conteudo(m_caminho), kAntigo);
    // A listing with only the target proves the writer removed its temporary on the failure path
    // of every step, the rename included.
    QCOMPARE(QDir(m_pasta.path()).entryList(QDir::Files),
             QStringList(QStringLiteral("CFe.Config.ini")));
}

// write(2) may take fewer bytes than asked; the rest follows.
void TesteGravacaoInteira::escritasCurtas() {
    ChamadasArquivo c = ChamadasArquivo::doSistema();
    // Each call takes one byte whatever was asked, so the 48 bytes of kNovo arrive only if the
    // writer keeps calling with the rest until all are written.
    c.escreve = [](int fd, const char* dados, size_t) { return ::write(fd, dados, 1); };
    QVERIFY(GravaArquivoInteiro(m_caminho, kNovo, PermissaoArquivo::Herdada, c).ok());
    QCOMPARE(conteudo(m_caminho), kNovo);
}

void TesteGravacaoInteira::escritaQueNaoAvanca() {
    ChamadasArquivo c = ChamadasArquivo::doSistema();
    // A write that returns 0 reports no error yet makes no progress; the writer must give up
    // instead of retrying forever.
    c.escreve = [](int, const char*, size_t) { return ssize_t(0); };
    const Resultado<void> r = GravaArquivoInteiro(m_caminho, kNovo, PermissaoArquivo::Herdada, c);
    QVERIFY(!r.ok());
    QCOMPARE(conteudo(m_caminho), kAntigo);
}

void TesteGravacaoInteira::permissoes_data() {
    QTest::addColumn<int>("antes");  // -1: no file
    QTest::addColumn<bool>("somenteDono");
    QTest::addColumn<int>("depois");
    QTest::newRow("novo") << -1 << false << 0644;  // 0666 less the umask 022
    // 0604 is a mode no default produces, so keeping it shows the old file's bits are copied to
    // the new one.
    QTest::newRow("existente 0640 mantido") << 0640 << false << 0640;
    QTest::newRow("existente 0604 mantido") << 0604 << false << 0604;
    QTest::newRow("novo, só do dono") << -1 << true << 0600;
    // SomenteDono wins over the existing mode: 0644 becomes 0600.
    QTest::newRow("existente 0644, só do dono") << 0644 << true << 0600;
}

void TesteGravacaoInteira::permissoes() {
    QFETCH(int, antes);
    QFETCH(bool, somenteDono);
    if (antes < 0)
        QVERIFY(QFile::remove(m_caminho));
    else
        QVERIFY(::chmod(QFile::encodeName(m_caminho).constData(), mode_t(antes)) == 0);
    // The umask is fixed so the "novo" row can expect 0644, and it is restored before any QVERIFY,
    // since a failed check returns at once and would leave 022 in place for later tests.
    const mode_t umaskAntes = ::umask(022);
    const Resultado<void> r = GravaArquivoInteiro(
        m_caminho, kNovo, somenteDono ? PermissaoArquivo::SomenteDono : PermissaoArquivo::Herdada);
    ::umask(umaskAntes);
    QVERIFY2(r.ok(), qPrintable(r.erro()));
    QTEST(modo(m_caminho), "depois");
    QCOMPARE(conteudo(m_caminho), kNovo);
}

void TesteGravacaoInteira::copia() {
    const QString origem = m_pasta.filePath(QStringLiteral("origem.xml"));
    QVERIFY(grava(origem, kNovo));
    QVERIFY(CopiaArquivoInteiro(origem, m_caminho).ok());
    QCOMPARE(conteudo(m_caminho), kNovo);
    QCOMPARE(conteudo(origem), kNovo);
    const Resultado<void> r =
        CopiaArquivoInteiro(origem, m_caminho, PermissaoArquivo::Herdada, falhaEm(Sincroniza, EIO));
    QVERIFY(!r.ok());
    // The failed second copy leaves the target whole, still with the content of the first copy.
    QCOMPARE(conteudo(m_caminho), kNovo);
}

void TesteGravacaoInteira::ligacaoSimbolicaFica() {
    const QString ligacao = m_pasta.filePath(QStringLiteral("ligacao.ini"));
    // QFile::link(target, name) makes ligacao.ini point to the INI file.
    QVERIFY(QFile::link(m_caminho, ligacao));
    QVERIFY(GravaArquivoInteiro(ligacao, kNovo).ok());
    // Writing through the link replaces the file it points to; the link itself is not turned into
    // a regular file.
    QVERIFY(QFileInfo(ligacao).isSymLink());
    QCOMPARE(conteudo(m_caminho), kNovo);
}

void TesteGravacaoInteira::copiaDeOrigemAusente() {
    const Resultado<void> r =
        CopiaArquivoInteiro(m_pasta.filePath(QStringLiteral("nada.xml")), m_caminho);
    QVERIFY(!r.ok());
    QVERIFY2(r.erro().contains(QStringLiteral("nada.xml")), qPrintable(r.erro()));
    QCOMPARE(conteudo(m_caminho), kAntigo);
}

// A real write failure without root: a file size limit makes write(2) fail with EFBIG, as a
// full disk fails it with ENOSPC. The old settings stay, on disk and in what the object reads.
void TesteGravacaoInteira::iniEmDiscoCheio() {
    ArquivoIni ini(m_caminho);
    // With SIGXFSZ ignored, going past the size limit makes write(2) fail with EFBIG instead of
    // killing the test process.
    const auto sinalAntes = std::signal(SIGXFSZ, SIG_IGN);
    rlimit antes{};
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &antes) == 0);
    rlimit limite = antes;
    // Both the old and the new content are 32 bytes, more than the 8 now allowed, so the write
    // cannot finish.
    limite.rlim_cur = 8;
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &limite) == 0);
    const bool gravou = ini.WriteString(QStringLiteral("SAT"), QStringLiteral("CodigoAtivacao"),
                                        QStringLiteral("87654321"));
    // The limit and the signal are restored before the checks, so a failing check cannot leave the
    // test process limited.
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &antes) == 0);
    std::signal(SIGXFSZ, sinalAntes);
    QVERIFY(!gravou);
    QCOMPARE(conteudo(m_caminho), kAntigo);
    // The object's own value is also rolled back; it does not keep the value it failed to write.
    QCOMPARE(ini.ReadString(QStringLiteral("SAT"), QStringLiteral("CodigoAtivacao"), QString()),
             QStringLiteral("12345678"));
    QCOMPARE(QDir(m_pasta.path()).entryList(QDir::Files),
             QStringList(QStringLiteral("CFe.Config.ini")));
    // Once the limit is lifted, the same object writes normally, so the failure did not leave it
    // unusable.
    QVERIFY(ini.WriteString(QStringLiteral("SAT"), QStringLiteral("CodigoAtivacao"),
                            QStringLiteral("87654321")));
    QCOMPARE(conteudo(m_caminho), QByteArray("[SAT]\r\nCodigoAtivacao=87654321\r\n"));
}

void TesteGravacaoInteira::somenteDono_data() {
    QTest::addColumn<int>("antes");  // -1: no file
    QTest::newRow("novo") << -1;
    QTest::newRow("existente 0644") << 0644;
    QTest::newRow("existente 0600") << 0600;
}

void TesteGravacaoInteira::somenteDono() {
    QFETCH(int, antes);
    if (antes < 0)
        QVERIFY(QFile::remove(m_caminho));
    else
        QVERIFY(::chmod(QFile::encodeName(m_caminho).constData(), mode_t(antes)) == 0);
    // ArquivoSomenteDono creates a missing file empty and otherwise changes only the mode, never
    // the content.
    QVERIFY(ArquivoSomenteDono(m_caminho).ok());
    QCOMPARE(modo(m_caminho), 0600);
    QCOMPARE(conteudo(m_caminho), antes < 0 ? QByteArray() : kAntigo);
}

// A writer killed between creating its temporary file and the rename leaves the file behind; the
// next write of the same target removes it, but not one of a live writer nor another file's.
void TesteGravacaoInteira::temporariosDeEscritorMorto() {
    // A finished child gives the pid of a process known to be dead.
    QProcess filho;
    filho.start(QStringLiteral("true"), {});
    QVERIFY(filho.waitForStarted());
    const QString morto = QString::number(filho.processId());
    QVERIFY(filho.waitForFinished());
    // The parent of the test process is alive while the test runs, so its pid stands for a live
    // writer.
    const QString vivo = QString::number(::getppid());
    // Temporaries are named target.pid.something.tmp, so the pid in the name is what tells dead
    // writers from live ones.
    const QString deMorto = m_caminho + QLatin1Char('.') + morto + QStringLiteral(".abc.tmp");
    const QString deVivo = m_caminho + QLatin1Char('.') + vivo + QStringLiteral(".abc.tmp");
    // This one has a dead writer's pid but belongs to another target, so writing CFe.Config.ini
    // must not touch it.
    const QString deOutro =
        m_pasta.filePath(QStringLiteral("outro.ini.") + morto + QStringLiteral(".abc.tmp"));
    for (const QString& c : {deMorto, deVivo, deOutro}) QVERIFY(grava(c, "meio arquivo"));
    QVERIFY(GravaArquivoInteiro(m_caminho, kNovo).ok());
    QVERIFY(!QFile::exists(deMorto));
    QVERIFY(QFile::exists(deVivo));
    QVERIFY(QFile::exists(deOutro));
    QCOMPARE(conteudo(m_caminho), kNovo);
}

QTEST_GUILESS_MAIN(TesteGravacaoInteira)
#include "tst_gravacaointeira.moc"
