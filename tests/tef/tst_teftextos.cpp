// The TEF client's pure rules: library texts, amounts, brands, the library's path and version,
// and the TEF log's rotation.
#include "tef/BibliotecaPGWeb.h"
#include "tef/LogTEF.h"
#include "tef/PastaTEF.h"
#include "tef/TextosTEF.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace emissor;

class TstTefTextos : public QObject {
    Q_OBJECT
private slots:
    void limpaMensagem_data() {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("esperada");
        // A prefix in parentheses and the trailing spaces are dropped.
        QTest::newRow("prefixo") << "(12) APROVADA  "
                                 << "APROVADA";
        // Empty parentheses are not a prefix, so the text is kept unchanged.
        QTest::newRow("parentese curto") << "() X"
                                         << "() X";
        QTest::newRow("gateway") << "GTW  SEM CONEXAO"
                                 << "SEM CONEXAO";
        // Carriage returns become spaces and runs of spaces collapse to one.
        QTest::newRow("retornos e espacos") << "INSIRA\rOU    PASSE   O  CARTAO"
                                            << "INSIRA OU PASSE O CARTAO";
    }
    void limpaMensagem() {
        QFETCH(QString, entrada);
        QFETCH(QString, esperada);
        QCOMPARE(LimpaMensagem(entrada), esperada);
    }

    void valorCentavos_data() {
        // Dinheiro holds ten-thousandths; ValorCentavos gives whole cents, rounding halves to the
        // even cent.
        QTest::addColumn<qint64>("dezMilesimos");
        QTest::addColumn<QString>("centavos");
        QTest::newRow("inteiro") << qint64(123400) << "1234";
        // 1250 is 12.50 cents: a tie, rounded down to the even 12.
        QTest::newRow("empate par") << qint64(1250) << "12";
        // 1350 is 13.50 cents: a tie, rounded up to the even 14.
        QTest::newRow("empate impar") << qint64(1350) << "14";
        // 1251 is 12.51 cents, past the half, so it rounds up to 13.
        QTest::newRow("acima") << qint64(1251) << "13";
    }
    void valorCentavos() {
        QFETCH(qint64, dezMilesimos);
        QFETCH(QString, centavos);
        QCOMPARE(ValorCentavos(Dinheiro::deDezMilesimos(dezMilesimos)), centavos);
    }

    void bandeira_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("bandeira");
        // The trailing credit or debit word is dropped; a single word is the brand as it stands.
        QTest::newRow("credito") << "VISA CREDITO"
                                 << "VISA";
        QTest::newRow("debito") << "MASTERCARD DEBITO"
                                << "MASTERCARD";
        QTest::newRow("so o nome") << "ELO"
                                   << "ELO";
    }
    void bandeira() {
        QFETCH(QString, nome);
        QFETCH(QString, bandeira);
        QCOMPARE(BandeiraCartao(nome), bandeira);
    }

    void caminho_data() {
        QTest::addColumn<QString>("dll");
        QTest::addColumn<QString>("ambiente");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<bool>("consultou");
        // With neither a configured path nor an environment value, the file PGWebLib.dll in the
        // given folder is used and the environment counts as not consulted.
        QTest::newRow("padrao") << ""
                                << ""
                                << "/d/TEF/PGWebLib.dll" << false;
        // An environment value naming a folder is consulted but still yields the default path.
        QTest::newRow("ambiente pasta") << ""
                                        << "/x/y"
                                        << "/d/TEF/PGWebLib.dll" << true;
        // An environment value naming a file is used as is; the extension is matched regardless of
        // case.
        QTest::newRow("ambiente arquivo") << ""
                                          << "/x/pgweblib.DLL"
                                          << "/x/pgweblib.DLL" << true;
        // A configured folder is trimmed and completed with PGWebLib.dll, and the environment
        // value is then not consulted.
        QTest::newRow("dll pasta") << " /p/q/ "
                                   << "/x/PGWebLib.dll"
                                   << "/p/q/PGWebLib.dll" << false;
        QTest::newRow("so") << "/b/libtefsim.so"
                            << ""
                            << "/b/libtefsim.so" << false;
    }
    void caminho() {
        QFETCH(QString, dll);
        QFETCH(QString, ambiente);
        QFETCH(QString, esperado);
        QFETCH(bool, consultou);
        const CaminhoPGWeb c = caminhoPGWebLib(dll, ambiente, QStringLiteral("/d/TEF/"));
        QCOMPARE(c.caminho, esperado);
        QCOMPARE(c.consultouAmbiente, consultou);
    }

    void versao_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("temEnd");
        QTest::newRow("antiga") << "libpg.so.4.0.33.9" << false;
        QTest::newRow("nova") << "libpg.so.4.0.34.0" << true;
        QTest::newRow("maior sem 34") << "libpg.so.5.0.1.2" << true;
        // Parts compare as numbers, so 10 is above 4 rather than read as text starting with 1.
        QTest::newRow("10 nao e 1") << "libpg.so.10.0.0.0" << true;
    }
    void versao() {
        QFETCH(QString, nome);
        QFETCH(bool, temEnd);
        QTemporaryDir d;
        QFile f(d.filePath(nome));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const auto v = versaoDoArquivo(f.fileName());
        QVERIFY(v);
        QCOMPARE(temPWEnd(*v), temEnd);
        // A name without a version gives an empty result.
        QVERIFY(!versaoDoArquivo(d.filePath(QStringLiteral("semversao.so"))));
    }

    // Past the limit the old lines are renamed, not lost, and the new file starts marked.
    void logReiniciaPorRenomeacao() {
        QTemporaryDir d;
        const QString pasta = d.path() + QStringLiteral("/TEF/");
        QDir().mkpath(pasta);
        {
            QFile f(pasta + QStringLiteral("TEF.log"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 25 bytes per line, CR LF included, so the archived file must be 25 times the line
            // count.
            const QByteArray linha("01/01/2026 10:00:00 - x\r\n");
            // One line past the limit triggers the rotation at the next write.
            f.write(linha.repeated(int(LogTEF::kMaxLinhas) + 1));
        }
        LogTEF log(pasta);
        log.GravaLogTEF(QStringLiteral("primeira"), true);
        log.GravaLogTEF(QStringLiteral("segunda"));
        const QStringList antigos =
            QDir(pasta).entryList({QStringLiteral("TEF??????????????.log")}, QDir::Files);
        QCOMPARE(antigos.size(), 1);
        QCOMPARE(QFileInfo(pasta + antigos[0]).size(), qint64(25) * (LogTEF::kMaxLinhas + 1));
        QFile novo(log.caminho());
        QVERIFY(novo.open(QIODevice::ReadOnly));
        const QList<QByteArray> linhas = novo.readAll().split('\n');
        // Splitting on '\n' leaves a final empty element after the last CR LF, hence 7: three mark
        // lines, one blank line, the two entries and that empty tail.
        QCOMPARE(linhas.size(), 7);  // three marks, empty line, two lines, end
        QVERIFY(linhas[1].contains("*** LOG REINICIADO EM "));
        QCOMPARE(linhas[3], QByteArray("\r"));
        QVERIFY(linhas[4].endsWith(" - primeira\r"));
        QVERIFY(linhas[5].endsWith(" - segunda\r"));
    }
};

QTEST_GUILESS_MAIN(TstTefTextos)
#include "tst_teftextos.moc"
