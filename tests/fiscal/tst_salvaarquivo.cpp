// Keeping a file in a place the operator chose: the copy is byte for byte, a destination that
// is a folder or whose folder does not exist is refused, and an existing file is replaced only
// after the operator agreed (otherwise it keeps its bytes).
#include "fiscal/SalvaArquivo.h"
#include "support/InteracaoRoteiro.h"
#include "support/LeArquivo.h"
#include "support/LogTeste.h"
#include "support/fiscal/InteracaoFiscalRoteiro.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace emissor;
using namespace emissor::teste;

namespace {

// Every byte value, zeros and line ends included, over more than one copy block.
QByteArray conteudoBinario() {
    QByteArray b;
    for (int i = 0; i < 3 * 65536 + 17; ++i) b.append(char((i * 7919) & 0xFF));
    // The explicit length of 5 makes append keep the embedded NUL, which a plain C string would
    // cut off.
    b.append("\r\n\0\n\r", 5);
    return b;
}

bool grava(const QString& caminho, const QByteArray& bytes) {
    QFile f(caminho);
    // Succeeds only if the file opens and every byte is written; a short write counts as failure.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

class TesteSalvaArquivo : public QObject {
    Q_OBJECT
private slots:
    void copia_data();
    void copia();
    void salvaEmOutraPasta_data();
    void salvaEmOutraPasta();
};

void TesteSalvaArquivo::copia_data() {
    QTest::addColumn<QString>("destino");  // relative to the temporary folder
    QTest::addColumn<bool>("existe");      // a file is already there
    QTest::addColumn<bool>("substituir");
    QTest::addColumn<QString>("recusa");  // start of the error; empty: copied
    QTest::newRow("novo") << "copia.zip" << false << false << "";
    QTest::newRow("existente substituído") << "copia.zip" << true << true << "";
    QTest::newRow("existente mantido") << "copia.zip" << true << false << "O arquivo";
    QTest::newRow("pasta inexistente") << "nao-existe/copia.zip" << false << false << "A pasta";
    // Refusals for a folder or for the source itself start with the quoted path, hence just a
    // quote mark.
    QTest::newRow("destino é uma pasta") << "sub" << false << true << "\"";
    QTest::newRow("o próprio original") << "origem.zip" << true << true << "\"";
}

void TesteSalvaArquivo::copia() {
    QFETCH(QString, destino);
    QFETCH(bool, existe);
    QFETCH(bool, substituir);
    QFETCH(QString, recusa);
    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    QVERIFY(QDir(pasta.path()).mkdir(QStringLiteral("sub")));
    const QByteArray bytes = conteudoBinario();
    const QString origem = pasta.filePath(QStringLiteral("origem.zip"));
    QVERIFY(grava(origem, bytes));
    const QString alvo = pasta.filePath(destino);
    // When the target is the source itself, it is not overwritten, so the source keeps its binary
    // content for the later check.
    if (existe && alvo != origem) QVERIFY(grava(alvo, "anterior"));

    const Resultado<void> r = CopiaArquivo(origem, alvo, substituir);
    QCOMPARE(bool(r), recusa.isEmpty());
    // The source must be untouched in every row, including a copy onto itself.
    QCOMPARE(leArquivo(origem), bytes);
    if (r) {
        QCOMPARE(leArquivo(alvo), bytes);
    } else {
        QVERIFY2(r.erro().startsWith(recusa), qPrintable(r.erro()));
        // A refused replacement must leave the old bytes in place.
        if (existe && alvo != origem) QCOMPARE(leArquivo(alvo), QByteArray("anterior"));
    }
    // No temporary file left behind beside the destination.
    QStringList esperados{QStringLiteral("origem.zip"), QStringLiteral("sub")};
    // copia.zip is present only if it was copied or existed before. Sorting matches entryList's
    // name order, and Hidden makes a leftover dot-named temporary visible.
    if (r || (existe && alvo != origem)) esperados << QStringLiteral("copia.zip");
    esperados.removeDuplicates();
    esperados.sort();
    QCOMPARE(QDir(pasta.path())
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
             esperados);
}

void TesteSalvaArquivo::salvaEmOutraPasta_data() {
    QTest::addColumn<bool>("cancelado");
    QTest::addColumn<bool>("existe");
    // 0 means no replace question is expected, so no answer is queued.
    QTest::addColumn<int>("resposta");  // to the replace question
    QTest::addColumn<bool>("salvo");
    QTest::newRow("novo") << false << false << 0 << true;
    QTest::newRow("substitui") << false << true << int(mrSim) << true;
    QTest::newRow("não substitui") << false << true << int(mrNao) << false;
    QTest::newRow("janela cancelada") << true << false << 0 << false;
}

void TesteSalvaArquivo::salvaEmOutraPasta() {
    QFETCH(bool, cancelado);
    QFETCH(bool, existe);
    QFETCH(int, resposta);
    QFETCH(bool, salvo);
    LogTeste log;
    QTemporaryDir pasta;
    QVERIFY(QDir(pasta.path()).mkdir(QStringLiteral("outra")));
    const QString origem = pasta.filePath(QStringLiteral("Arquivos.zip"));
    QVERIFY(grava(origem, conteudoBinario()));
    const QString alvo = pasta.filePath(QStringLiteral("outra/guardado.zip"));
    if (existe) QVERIFY(grava(alvo, "anterior"));
    RoteiroInstalado roteiro;
    RoteiroFiscalInstalado fiscal;
    // The scripted save dialog returns the target path, or nothing to simulate the operator
    // cancelling.
    fiscal->esperaArquivoSalvar(cancelado ? std::nullopt : std::optional<QString>(alvo));
    if (resposta) roteiro->espera(resposta);

    QCOMPARE(SalvaEmOutraPasta(origem), salvo);
    // Both scripts must be fully consumed, which proves the replace question was asked exactly
    // when an answer was queued.
    QVERIFY(roteiro->verificaSemPendencias());
    QVERIFY(fiscal->verificaSemPendencias());
    // The dialog must propose the source file's own name.
    QCOMPARE(fiscal->nomesPropostos(), QStringList{QStringLiteral("Arquivos.zip")});
    if (resposta)
        QCOMPARE(roteiro->caixas().first().texto,
                 QStringLiteral("O arquivo \"%1\" já existe. Deseja substituí-lo?")
                     .arg(QDir::toNativeSeparators(alvo)));
    // A new target that was not saved is expected to read as empty; a kept one keeps its old
    // bytes.
    QCOMPARE(leArquivo(alvo),
             salvo ? conteudoBinario() : (existe ? QByteArray("anterior") : QByteArray()));
    // After a successful save, the destination's folder is opened, and only then.
    QCOMPARE(fiscal->pastasAbertas(),
             salvo ? QStringList{pasta.filePath(QStringLiteral("outra"))} : QStringList());
    // The copy is logged with both paths only when the file was actually saved.
    QCOMPARE(
        log.mensagens().contains(QStringLiteral("Copiando \"%1\" para \"%2\"").arg(origem, alvo)),
        salvo);
}

QTEST_GUILESS_MAIN(TesteSalvaArquivo)
#include "tst_salvaarquivo.moc"
