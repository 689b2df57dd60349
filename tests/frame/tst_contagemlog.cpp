// The log's line count kept beside it: trusted only while it still describes the file, read on
// from where it stopped, and the rotation by size that keeps the older files.
#include "frame/ContagemLog.h"
#include "frame/GravaLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace emissor;

namespace {

const QByteArray kTresLinhas = "um\r\ndois\r\ntres\r\n";

void escreve(const QString& caminho, const QByteArray& bytes) {
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray le(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A saved count of the first `tamanho` bytes that claims `quebras` line breaks; `cauda` is what
// it says those bytes ended with.
QByteArray contagemSalva(qint64 tamanho, qint64 quebras, const QByteArray& cauda) {
    return "contagem-log 1 " + QByteArray::number(tamanho) + ' ' + QByteArray::number(quebras) +
           " 1 0 10 " + QCryptographicHash::hash(cauda, QCryptographicHash::Sha1).toHex() + '\n';
}

QStringList arquivados(const QString& pasta) {
    QStringList nomes = QDir(pasta).entryList({QStringLiteral("CFe.*.log")}, QDir::Files);
    nomes.removeAll(QStringLiteral("CFe.log"));
    return nomes;
}

}  // namespace

class TstContagemLog : public QObject {
    Q_OBJECT
private slots:
    void contagemGuardada_data();
    void contagemGuardada();
    void execucoesSeguidas();
    void execucaoInterrompida();
    void giraPorTamanho();
};

void TstContagemLog::contagemGuardada_data() {
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QByteArray>("guardada");
    QTest::addColumn<bool>("arquivado");
    const QByteArray doisPrimeiros = "um\r\ndois\r\n";
    QTest::newRow("válida, acima do limite")
        << kTresLinhas << contagemSalva(kTresLinhas.size(), 500001, kTresLinhas) << true;
    QTest::newRow("outra cauda: lida de novo")
        << kTresLinhas << contagemSalva(kTresLinhas.size(), 500001, "outra coisa\r\n") << false;
    QTest::newRow("maior que o arquivo: lida de novo")
        << kTresLinhas << contagemSalva(kTresLinhas.size() + 1, 500001, kTresLinhas + 'x') << false;
    QTest::newRow("ilegível: lida de novo") << kTresLinhas << QByteArray("lixo 1 2 3\n") << false;
    QTest::newRow("parcial, completa exatamente o limite")
        << kTresLinhas << contagemSalva(doisPrimeiros.size(), 499999, doisPrimeiros) << false;
    QTest::newRow("parcial, passa do limite")
        << kTresLinhas + "quatro\r\n"
        << contagemSalva(doisPrimeiros.size(), 499999, doisPrimeiros) << true;
}

void TstContagemLog::contagemGuardada() {
    QFETCH(QByteArray, log);
    QFETCH(QByteArray, guardada);
    QFETCH(bool, arquivado);
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("CFe.log"));
    escreve(caminho, log);
    escreve(ContagemLog::caminhoContagem(caminho), guardada);

    RegistroEventos(caminho, QString()).grava(QStringLiteral("nova linha"));

    QCOMPARE(arquivados(pasta.path()).size(), arquivado ? 1 : 0);
    const QByteArray agora = le(caminho);
    if (arquivado) {
        QCOMPARE(le(pasta.filePath(arquivados(pasta.path()).value(0))), log);
        QVERIFY(agora.startsWith("=== Inicializando aplica"));  // Windows-1252 on disk
    } else {
        QVERIFY(agora.startsWith(log + "\r\n=== Inicializando"));
    }
    // The count saved after the write describes the file as it now is.
    QCOMPARE(ContagemLog::deArquivo(caminho).tamanho(), agora.size());
}

void TstContagemLog::execucoesSeguidas() {
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("CFe.log"));
    QByteArray antigo;
    for (int i = 0; i < 499999; ++i) antigo += "linha\r\n";
    escreve(caminho, antigo);

    // No count yet: the whole file is read once; then 499999 + separator + marker + line.
    RegistroEventos(caminho, QString()).grava(QStringLiteral("primeira execução"));
    QCOMPARE(ContagemLog::deArquivo(caminho).linhas(), 500002);
    QVERIFY(arquivados(pasta.path()).isEmpty());
    const QByteArray primeira = le(caminho);

    RegistroEventos(caminho, QString()).grava(QStringLiteral("segunda execução"));
    QCOMPARE(arquivados(pasta.path()).size(), 1);
    QCOMPARE(le(pasta.filePath(arquivados(pasta.path()).at(0))), primeira);
    QCOMPARE(ContagemLog::deArquivo(caminho).linhas(), 2);
}

// A run that dies leaves the count as it last saved it: the next run still counts every line.
void TstContagemLog::execucaoInterrompida() {
    QTemporaryDir pasta, copia;
    const QString caminho = pasta.filePath(QStringLiteral("CFe.log"));
    RegistroEventos(caminho, QString()).grava(QStringLiteral("execução anterior"));
    RegistroEventos viva(caminho, QString());
    for (int i = 0; i < 50; ++i) viva.grava(QStringLiteral("linha %1").arg(i));
    // The files as the dead run left them: copied while it still holds its count.
    const QString restante = copia.filePath(QStringLiteral("CFe.log"));
    QVERIFY(QFile::copy(caminho, restante));
    QVERIFY(
        QFile::copy(ContagemLog::caminhoContagem(caminho), ContagemLog::caminhoContagem(restante)));

    RegistroEventos(restante, QString()).grava(QStringLiteral("depois da queda"));
    QCOMPARE(ContagemLog::deArquivo(restante).linhas(), le(restante).count('\n'));
    QCOMPARE(ContagemLog::deArquivo(restante).tamanho(), le(restante).size());
}

void TstContagemLog::giraPorTamanho() {
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("SAT.log"));
    {
        RegistroEventos r(caminho, QString());
        r.limitaTamanho(200, 2);
        for (int i = 0; i < 20; ++i) r.grava(QStringLiteral("linha %1").arg(i, 2, 10, QChar('0')));
    }
    QVERIFY(QFile::exists(pasta.filePath(QStringLiteral("SAT.1.log"))));
    QVERIFY(QFile::exists(pasta.filePath(QStringLiteral("SAT.2.log"))));
    QVERIFY(!QFile::exists(pasta.filePath(QStringLiteral("SAT.3.log"))));
    const QByteArray juntos = le(pasta.filePath(QStringLiteral("SAT.2.log"))) +
                              le(pasta.filePath(QStringLiteral("SAT.1.log"))) + le(caminho);
    // The newest lines, whole and in order, across the kept files; each file within the limit.
    QVERIFY(juntos.endsWith(" - linha 19\r\n"));
    int anterior = -1;
    for (const QByteArray& linha : juntos.split('\n')) {
        if (linha.isEmpty()) continue;
        QVERIFY(linha.endsWith('\r'));
        const int n = linha.right(3).left(2).toInt();
        QCOMPARE(n, anterior < 0 ? n : anterior + 1);
        anterior = n;
    }
    for (const QString& nome : {QStringLiteral("SAT.log"), QStringLiteral("SAT.1.log")})
        QVERIFY(QFileInfo(pasta.filePath(nome)).size() <= 200);
    QCOMPARE(ContagemLog::deArquivo(caminho).linhas(), le(caminho).count('\n'));
}

QTEST_GUILESS_MAIN(TstContagemLog)
#include "tst_contagemlog.moc"
