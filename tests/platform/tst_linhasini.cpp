// The INI reader and writer see the same lines as the Windows calls do: with a key or a
// section twice, the first one; a NUL byte or a bare '[' hides no line and loses none.
#include "platform/ArquivoIni.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace emissor;

namespace {

QByteArray conteudo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool grava(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(dados) == dados.size();
}

// Passed as the default to ReadString, so an absent key reads differently from a key whose value
// is empty.
const QString kAusente = QStringLiteral("<ausente>");

// The bytes of a literal, NULs included.
template <size_t N>
QByteArray b(const char (&texto)[N]) {
    // N - 1 drops the literal's final NUL; a QByteArray built from const char* alone would stop at
    // the first NUL inside it.
    return QByteArray(texto, N - 1);
}

}  // namespace

// Every data row rewrites the same caso.ini in the shared folder, so no row depends on another.
class TesteLinhasIni : public QObject {
    Q_OBJECT
    QTemporaryDir m_pasta;

private slots:
    void leitorEGravadorConcordam_data();
    void leitorEGravadorConcordam();
};

void TesteLinhasIni::leitorEGravadorConcordam_data() {
    QTest::addColumn<QByteArray>("arquivo");
    QTest::addColumn<QString>("secao");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("lido");        // before the write
    QTest::addColumn<QByteArray>("depois");   // the file after writing "N" to the key
    QTest::addColumn<QString>("outraChave");  // a key the write must not disturb
    QTest::addColumn<QString>("outroValor");

    const QByteArray dupla = "[A]\r\nx=1\r\nx=2\r\ny=3\r\n";
    // Only the first x is rewritten; the second stays, and y is untouched.
    QTest::newRow("chave duplicada: a primeira")
        << dupla << "A"
        << "x"
        << "1" << QByteArray("[A]\r\nx=N\r\nx=2\r\ny=3\r\n") << "y"
        << "3";
    // Section and key names match regardless of case: "a" finds [A], and X is the first x.
    QTest::newRow("chave duplicada, outra caixa")
        << QByteArray("[A]\r\nX=1\r\nx=2\r\n") << "a"
        << "x"
        << "1" << QByteArray("[A]\r\nX=N\r\nx=2\r\n") << "A" << kAusente;

    const QByteArray secaoDupla = "[A]\r\nx=1\r\n[B]\r\ny=2\r\n[A]\r\nz=3\r\n";
    // z exists only in the second [A], which the reader ignores; the writer adds z=N at the end of
    // the first [A], before [B].
    QTest::newRow("seção duplicada: só a primeira conta")
        << secaoDupla << "A"
        << "z" << kAusente << QByteArray("[A]\r\nx=1\r\nz=N\r\n[B]\r\ny=2\r\n[A]\r\nz=3\r\n") << "x"
        << "1";
    QTest::newRow("seção duplicada: chave da primeira")
        << secaoDupla << "A"
        << "x"
        << "1" << QByteArray("[A]\r\nx=N\r\n[B]\r\ny=2\r\n[A]\r\nz=3\r\n") << "B" << kAusente;

    const QByteArray nul = b("[A]\r\nx=1\0resto\r\ny=2\r\n");
    QTest::newRow("NUL num valor: o valor para nele, a linha seguinte fica")
        << nul << "A"
        << "y"
        << "2" << b("[A]\r\nx=1\0resto\r\ny=N\r\n") << "x"
        << "1";
    // Writing x replaces the whole line, including the bytes after the NUL.
    QTest::newRow("NUL num valor: a própria chave")
        << nul << "A"
        << "x"
        << "1" << QByteArray("[A]\r\nx=N\r\ny=2\r\n") << "y"
        << "2";
    QTest::newRow("NUL num comentário") << b("[A]\r\n;\0\r\ny=2\r\n") << "A"
                                        << "y"
                                        << "2" << b("[A]\r\n;\0\r\ny=N\r\n") << "A" << kAusente;
    QTest::newRow("NUL antes da seção") << b("\0\r\n[A]\r\ny=2\r\n") << "A"
                                        << "y"
                                        << "2" << b("\0\r\n[A]\r\ny=N\r\n") << "A" << kAusente;

    // The bare '[' is not a section, so the new key goes into A just before it rather than after
    // it.
    QTest::newRow("'[' solto no fim, chave nova")
        << QByteArray("[A]\r\nx=1\r\n[") << "A"
        << "y" << kAusente << QByteArray("[A]\r\nx=1\r\ny=N\r\n[") << "x"
        << "1";
    // The last line gets its missing line end, then a blank line and the new section.
    QTest::newRow("'[' solto no fim, seção nova")
        << QByteArray("[A]\r\nx=1\r\n[") << "B"
        << "y" << kAusente << QByteArray("[A]\r\nx=1\r\n[\r\n\r\n[B]\r\ny=N\r\n") << "z"
        << kAusente;
    QTest::newRow("'[' solto no meio não fecha a seção")
        << QByteArray("[A]\r\n[\r\nx=1\r\n") << "A"
        << "x"
        << "1" << QByteArray("[A]\r\n[\r\nx=N\r\n") << "A" << kAusente;
    QTest::newRow("'[A' sem fecho não é seção")
        << QByteArray("[A]\r\n[B\r\nx=1\r\n") << "A"
        << "x"
        << "1" << QByteArray("[A]\r\n[B\r\nx=N\r\n") << "B" << kAusente;
    QTest::newRow("marca UTF-8 no início")
        << QByteArray("\xEF\xBB\xBF[A]\r\nx=1\r\n") << "A"
        << "x"
        << "1" << QByteArray("\xEF\xBB\xBF[A]\r\nx=N\r\n") << "A" << kAusente;
    // A key above every section belongs to none, so x=N is added to A.
    QTest::newRow("chave antes de toda seção não é de nenhuma")
        << QByteArray("x=0\r\n[A]\r\ny=1\r\n") << "A"
        << "x" << kAusente << QByteArray("x=0\r\n[A]\r\ny=1\r\nx=N\r\n") << "y"
        << "1";
    QTest::newRow("linha sem '=' não é chave")
        << QByteArray("[A]\r\nx\r\ny=1\r\n") << "A"
        << "x" << kAusente << QByteArray("[A]\r\nx\r\ny=1\r\nx=N\r\n") << "y"
        << "1";
}

// What the object reads before and after, and what a fresh reader finds in the written file.
void TesteLinhasIni::leitorEGravadorConcordam() {
    QFETCH(QByteArray, arquivo);
    QFETCH(QString, secao);
    QFETCH(QString, chave);
    QFETCH(QString, lido);
    QFETCH(QByteArray, depois);
    QFETCH(QString, outraChave);
    QFETCH(QString, outroValor);
    QVERIFY(m_pasta.isValid());
    const QString caminho = m_pasta.filePath(QStringLiteral("caso.ini"));
    QVERIFY(grava(caminho, arquivo));
    ArquivoIni ini(caminho);
    // Checked before the write, so the reader's view of the original bytes is tested too.
    QCOMPARE(ini.ReadString(secao, chave, kAusente), lido);
    QCOMPARE(ini.ValueExists(secao, chave), lido != kAusente);
    QVERIFY(ini.WriteString(secao, chave, QStringLiteral("N")));
    QCOMPARE(conteudo(caminho), depois);
    // A fresh reader parses the bytes just written, so the file and the object's own view must
    // agree.
    const ArquivoIni novo(caminho);
    // The cast gives both list elements the type const ArquivoIni*, so the braced list can deduce
    // one element type.
    for (const ArquivoIni* leitor : {static_cast<const ArquivoIni*>(&ini), &novo}) {
        QCOMPARE(leitor->ReadString(secao, chave, kAusente), QStringLiteral("N"));
        QCOMPARE(leitor->ReadString(secao, outraChave, kAusente), outroValor);
    }
}

QTEST_GUILESS_MAIN(TesteLinhasIni)
#include "tst_linhasini.moc"
