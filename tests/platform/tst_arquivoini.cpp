// INI files shared with Windows programs, and the Windows-1252 text they hold.
#include "platform/ArquivoIni.h"
#include "platform/Cp1252.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace emissor;

namespace {

// As a Windows program leaves it: CRLF, Windows-1252 accents, backslashes, comments.
const QByteArray kWindows =
    "; Configura\xE7\xE3o do caixa\r\n"
    "[SAT]\r\n"
    "DLL=C:\\Program Files\\SAT\\dll.dll\r\n"
    "; c\xF3"
    "digo de ativa\xE7\xE3o\r\n"
    "CodigoAtivacao=12345678\r\n"
    "Vazio=\r\n"
    "\r\n"
    "[Geral]\r\n"
    "Loja=Padaria S\xE3o Jo\xE3o\r\n"
    "Moeda=\x80\r\n"
    "Caixa=3\r\n"
    "\r\n"
    "; fim do arquivo\r\n";

// Returns a copy of kWindows with linha placed right after the first match of depoisDe. For
// example, inserting after "Vazio=\r\n" adds a key at the end of [SAT], before its blank line.
QByteArray inserido(const QByteArray& depoisDe, const QByteArray& linha) {
    QByteArray r = kWindows;
    const qsizetype i = r.indexOf(depoisDe);
    Q_ASSERT(i >= 0);
    return r.insert(i + depoisDe.size(), linha);
}

// The assert allows exactly one match, so the replacement cannot touch a second line. Passing ""
// as para removes the whole line, CRLF included.
QByteArray trocado(const QByteArray& de, const QByteArray& para) {
    Q_ASSERT(kWindows.count(de) == 1);
    return QByteArray(kWindows).replace(de, para);
}

// True only when the file opened and every byte was written. QFile's WriteOnly truncates an
// existing file.
bool grava(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(dados) == dados.size();
}

// An unreadable or missing file reads as an empty array.
QByteArray conteudo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Keeps only the permission bits, so a regular file with mode 0100600 gives 0600. Returns -1 when
// stat fails.
int modo(const QString& caminho) {
    struct stat st {};
    if (::stat(QFile::encodeName(caminho).constData(), &st) != 0) return -1;
    return int(st.st_mode & 0777);
}

// Empty when equal; otherwise the first differing offset, so a failure shows where the file
// changed.
QString diferenca(const QByteArray& visto, const QByteArray& esperado) {
    if (visto == esperado) return QString();
    // i stops at the first differing byte or at the end of the shorter array. Up to 40 bytes from
    // there are shown percent-encoded, except space, =, ; and brackets, so line ends and non-ASCII
    // bytes stay visible.
    qsizetype i = 0;
    while (i < visto.size() && i < esperado.size() && visto[i] == esperado[i]) ++i;
    return QStringLiteral("differs at byte %1:\n seen:     %2\n expected: %3")
        .arg(i)
        .arg(QString::fromLatin1(visto.mid(i, 40).toPercentEncoding(" =;[]")),
             QString::fromLatin1(esperado.mid(i, 40).toPercentEncoding(" =;[]")));
}

// The do/while(false) makes the macro one statement. QVERIFY2 returns from the enclosing function
// on failure, so the macro only stops a test when used directly in a slot.
#define COMPARA_BYTES(visto, esperado)                     \
    do {                                                   \
        const QString d_ = diferenca((visto), (esperado)); \
        QVERIFY2(d_.isEmpty(), qPrintable(d_));            \
    } while (false)

}  // namespace

// init rewrites caixa.ini with kWindows before each slot, so every slot starts from the same
// bytes. The tests read with ArquivoIni and compare the file byte for byte.
class TesteArquivoIni : public QObject {
    Q_OBJECT

private slots:
    void init();
    void leArquivoDoWindows_data();
    void leArquivoDoWindows();
    void gravacaoMudaSoALinhaDaChave_data();
    void gravacaoMudaSoALinhaDaChave();
    void fimDeLinhaDoProprioArquivo_data();
    void fimDeLinhaDoProprioArquivo();
    void apagaChave_data();
    void apagaChave();
    void recusaTextoQueQuebraOArquivo_data();
    void recusaTextoQueQuebraOArquivo();
    void leBool_data();
    void leBool();
    void leInteiro_data();
    void leInteiro();
    void leData_data();
    void leData();
    void gravaData();
    void permissoes_data();
    void permissoes();
    void recarregaVeOutroPrograma();
    void gravacaoNaoDesfazOutroPrograma();
    void cp1252IdaEVolta();
    void cp1252Caracteres_data();
    void cp1252Caracteres();
    void cp1252ForaDaPagina_data();
    void cp1252ForaDaPagina();

private:
    // Writes valor.ini with the section Opcoes holding the key Chave, overwriting it on each call.
    // Returns an empty path when writing fails, and each caller checks for that.
    QString arquivoComUmValor(const QByteArray& valor);

    // One temporary folder serves all slots. QTemporaryDir removes it when the test object is
    // destroyed.
    QTemporaryDir m_pasta;
    QString m_caminho;
};

void TesteArquivoIni::init() {
    QVERIFY(m_pasta.isValid());
    m_caminho = m_pasta.filePath(QStringLiteral("caixa.ini"));
    // Removing first means the file is created anew rather than truncated, so nothing of the
    // previous slot's file carries over.
    QFile::remove(m_caminho);
    QVERIFY(grava(m_caminho, kWindows));
}

QString TesteArquivoIni::arquivoComUmValor(const QByteArray& valor) {
    const QString caminho = m_pasta.filePath(QStringLiteral("valor.ini"));
    if (!grava(caminho, "[Opcoes]\r\nChave=" + valor + "\r\n")) return QString();
    return caminho;
}

void TesteArquivoIni::leArquivoDoWindows_data() {
    QTest::addColumn<QString>("secao");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("esperado");
    // The marker does not occur in the file, so reading it back means the default was returned.
    const QString padrao = QStringLiteral("<padrão>");
    QTest::newRow("barras invertidas") << "SAT"
                                       << "DLL"
                                       << "C:\\Program Files\\SAT\\dll.dll";
    QTest::newRow("depois de um comentário") << "SAT"
                                             << "CodigoAtivacao"
                                             << "12345678";
    // An empty value is still a value: it reads as an empty string, not the default, and
    // ValueExists is true.
    QTest::newRow("valor vazio não é o padrão") << "SAT"
                                                << "Vazio" << QString();
    QTest::newRow("acentos") << "Geral"
                             << "Loja" << QStringLiteral("Padaria São João");
    QTest::newRow("euro") << "Geral"
                          << "Moeda" << QStringLiteral("€");
    // These rows show that section and key names match regardless of case.
    QTest::newRow("seção em maiúsculas") << "GERAL"
                                         << "Caixa"
                                         << "3";
    QTest::newRow("chave em minúsculas") << "SAT"
                                         << "dll"
                                         << "C:\\Program Files\\SAT\\dll.dll";
    QTest::newRow("caixa misturada") << "sAt"
                                     << "cOdIgOaTiVaCaO"
                                     << "12345678";
    QTest::newRow("chave que falta") << "SAT"
                                     << "Porta" << padrao;
    QTest::newRow("seção que falta") << "Rede"
                                     << "Caixa" << padrao;
    QTest::newRow("comentário não é chave") << "Geral"
                                            << "; fim do arquivo" << padrao;
}

void TesteArquivoIni::leArquivoDoWindows() {
    QFETCH(QString, secao);
    QFETCH(QString, chave);
    QFETCH(QString, esperado);
    const QString padrao = QStringLiteral("<padrão>");
    ArquivoIni ini(m_caminho);
    QCOMPARE(ini.ReadString(secao, chave, padrao), esperado);
    // ValueExists must be true exactly when the read returned something other than the marker
    // default.
    QCOMPARE(ini.ValueExists(secao, chave), esperado != padrao);
}

void TesteArquivoIni::gravacaoMudaSoALinhaDaChave_data() {
    QTest::addColumn<QString>("secao");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QByteArray>("esperado");
    QTest::newRow("chave nova no fim da seção")
        << "SAT"
        << "Porta"
        << "COM1" << inserido("Vazio=\r\n", "Porta=COM1\r\n");
    // The new key goes after the last key line of the section as spelled in the file. The value is
    // written in Windows-1252.
    QTest::newRow("chave nova, seção com outra caixa")
        << "geral"
        << "Operador" << QStringLiteral("José") << inserido("Caixa=3\r\n", "Operador=Jos\xE9\r\n");
    QTest::newRow("valor com barras e euro")
        << "Geral"
        << "Troco" << QStringLiteral("\\\\servidor\\€")
        << inserido("Caixa=3\r\n", "Troco=\\\\servidor\\\x80\r\n");
    // Writing an existing key replaces only its value. The line keeps the key as spelled in the
    // file, "DLL", and not as passed.
    QTest::newRow("chave existente, outra caixa")
        << "sat"
        << "dll"
        << "D:\\SAT\\novo.dll"
        << trocado("DLL=C:\\Program Files\\SAT\\dll.dll\r\n", "DLL=D:\\SAT\\novo.dll\r\n");
    QTest::newRow("valor vazio preenchido") << "SAT"
                                            << "Vazio"
                                            << "x" << trocado("Vazio=\r\n", "Vazio=x\r\n");
    // A new section goes at the end, after one added blank CRLF line, with its key below it.
    QTest::newRow("seção nova no fim")
        << "Rede"
        << "Servidor"
        << "srv" << QByteArray(kWindows + "\r\n[Rede]\r\nServidor=srv\r\n");
}

// A Windows program's file keeps every byte it had; only the written key's line differs.
void TesteArquivoIni::gravacaoMudaSoALinhaDaChave() {
    QFETCH(QString, secao);
    QFETCH(QString, chave);
    QFETCH(QString, valor);
    QFETCH(QByteArray, esperado);
    ArquivoIni ini(m_caminho);
    QVERIFY(ini.WriteString(secao, chave, valor));
    COMPARA_BYTES(conteudo(m_caminho), esperado);
    // The value is read back from the same object and from a freshly loaded one, so the memory and
    // the file must agree.
    QCOMPARE(ini.ReadString(secao, chave, QString()), valor);
    QCOMPARE(ArquivoIni(m_caminho).ReadString(secao, chave, QString()), valor);
}

void TesteArquivoIni::fimDeLinhaDoProprioArquivo_data() {
    QTest::addColumn<QByteArray>("antes");
    QTest::addColumn<QByteArray>("depois");
    // An LF-only file gets an LF line. A last line with no end gets CRLF, taken from its first
    // line, before the new key. An empty file gets CRLF and a new [A] section.
    QTest::newRow("só LF") << QByteArray("[A]\nx=1\n") << QByteArray("[A]\nx=1\ny=2\n");
    QTest::newRow("sem fim na última linha")
        << QByteArray("[A]\r\nx=1") << QByteArray("[A]\r\nx=1\r\ny=2\r\n");
    QTest::newRow("arquivo vazio") << QByteArray() << QByteArray("[A]\r\ny=2\r\n");
}

// A new line ends like the file's other lines; an unfinished last line gets its end first.
void TesteArquivoIni::fimDeLinhaDoProprioArquivo() {
    QFETCH(QByteArray, antes);
    QFETCH(QByteArray, depois);
    QVERIFY(grava(m_caminho, antes));
    QVERIFY(ArquivoIni(m_caminho).WriteString(QStringLiteral("A"), QStringLiteral("y"),
                                              QStringLiteral("2")));
    COMPARA_BYTES(conteudo(m_caminho), depois);
}

void TesteArquivoIni::apagaChave_data() {
    QTest::addColumn<QString>("secao");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QByteArray>("esperado");
    // Deleting removes the key's whole line, matching case-insensitively, and keeps the comment
    // above it. A missing key or section leaves the file unchanged.
    QTest::newRow("chave depois de comentário")
        << "sat"
        << "CODIGOATIVACAO" << trocado("CodigoAtivacao=12345678\r\n", "");
    QTest::newRow("última chave da seção") << "Geral"
                                           << "Caixa" << trocado("Caixa=3\r\n", "");
    QTest::newRow("chave que falta") << "SAT"
                                     << "Porta" << kWindows;
    QTest::newRow("seção que falta") << "Rede"
                                     << "DLL" << kWindows;
}

void TesteArquivoIni::apagaChave() {
    QFETCH(QString, secao);
    QFETCH(QString, chave);
    QFETCH(QByteArray, esperado);
    ArquivoIni ini(m_caminho);
    // DeleteKey returns true even when there was nothing to delete. Afterwards the key is gone and
    // unrelated keys still read.
    QVERIFY(ini.DeleteKey(secao, chave));
    COMPARA_BYTES(conteudo(m_caminho), esperado);
    QVERIFY(!ini.ValueExists(secao, chave));
    QCOMPARE(ini.ReadString(QStringLiteral("SAT"), QStringLiteral("DLL"), QString()),
             QStringLiteral("C:\\Program Files\\SAT\\dll.dll"));
}

// Each row holds text that would change the file's structure if written. A line break in the value
// would start a new section, "=" would split the key, and brackets would close the section name;
// the key and section names may not be empty either.
void TesteArquivoIni::recusaTextoQueQuebraOArquivo_data() {
    QTest::addColumn<QString>("secao");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("valor");
    QTest::newRow("quebra de linha no valor") << "SAT"
                                              << "DLL"
                                              << "a\r\n[Outra]";
    QTest::newRow("igual na chave") << "SAT"
                                    << "a=b"
                                    << "c";
    QTest::newRow("chave vazia") << "SAT"
                                 << ""
                                 << "c";
    QTest::newRow("colchete na seção") << "S]A[T"
                                       << "DLL"
                                       << "c";
    QTest::newRow("seção vazia") << ""
                                 << "DLL"
                                 << "c";
}

void TesteArquivoIni::recusaTextoQueQuebraOArquivo() {
    QFETCH(QString, secao);
    QFETCH(QString, chave);
    QFETCH(QString, valor);
    ArquivoIni ini(m_caminho);
    // QtTest fails the slot if a warning ending in "inválido" is not emitted. The file must stay
    // byte for byte as it was.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("inválido$")));
    QVERIFY(!ini.WriteString(secao, chave, valor));
    COMPARA_BYTES(conteudo(m_caminho), kWindows);
}

void TesteArquivoIni::leBool_data() {
    QTest::addColumn<QByteArray>("valor");
    QTest::addColumn<bool>("padrao");
    QTest::addColumn<bool>("esperado");
    // 0 reads as false, and any other integer, including -1 and 2, reads as true. Non-numeric and
    // empty values return the default.
    QTest::newRow("0") << QByteArray("0") << true << false;
    QTest::newRow("1") << QByteArray("1") << false << true;
    QTest::newRow("-1") << QByteArray("-1") << false << true;
    QTest::newRow("2") << QByteArray("2") << false << true;
    QTest::newRow("abc, padrão falso") << QByteArray("abc") << false << false;
    QTest::newRow("abc, padrão verdadeiro") << QByteArray("abc") << true << true;
    QTest::newRow("vazio") << QByteArray() << true << true;
}

void TesteArquivoIni::leBool() {
    QFETCH(QByteArray, valor);
    QFETCH(bool, padrao);
    QFETCH(bool, esperado);
    const QString caminho = arquivoComUmValor(valor);
    QVERIFY(!caminho.isEmpty());
    ArquivoIni ini(caminho);
    QCOMPARE(ini.ReadBool(QStringLiteral("Opcoes"), QStringLiteral("Chave"), padrao), esperado);
    // A missing key returns the default, whichever it is.
    QCOMPARE(ini.ReadBool(QStringLiteral("Opcoes"), QStringLiteral("Falta"), padrao), padrao);
}

void TesteArquivoIni::leInteiro_data() {
    QTest::addColumn<QByteArray>("valor");
    QTest::addColumn<int>("esperado");
    QTest::newRow("positivo") << QByteArray("42") << 42;
    QTest::newRow("negativo") << QByteArray("-7") << -7;
    // Hexadecimal with 0x is accepted, so 0x1F gives 31. Trailing letters, an empty value and a
    // number beyond the int range all give the default 99.
    QTest::newRow("hexadecimal") << QByteArray("0x1F") << 31;
    QTest::newRow("letras") << QByteArray("abc") << 99;
    QTest::newRow("número e letras") << QByteArray("12abc") << 99;
    QTest::newRow("vazio") << QByteArray() << 99;
    QTest::newRow("grande demais") << QByteArray("99999999999") << 99;
}

void TesteArquivoIni::leInteiro() {
    QFETCH(QByteArray, valor);
    QFETCH(int, esperado);
    const QString caminho = arquivoComUmValor(valor);
    QVERIFY(!caminho.isEmpty());
    // The section and key are passed in lowercase on purpose; they still find Opcoes and Chave.
    QCOMPARE(ArquivoIni(caminho).ReadInteger(QStringLiteral("opcoes"), QStringLiteral("chave"), 99),
             esperado);
}

void TesteArquivoIni::leData_data() {
    QTest::addColumn<QByteArray>("valor");
    QTest::addColumn<QDate>("esperada");
    const QDate padrao(2000, 1, 1);
    // Only dd/MM/yyyy is read. A day that does not exist, the ISO form, text and empty values all
    // give the default date.
    QTest::newRow("dd/MM/yyyy") << QByteArray("25/12/2024") << QDate(2024, 12, 25);
    QTest::newRow("com zeros") << QByteArray("05/03/2024") << QDate(2024, 3, 5);
    QTest::newRow("dia que não existe") << QByteArray("31/02/2024") << padrao;
    QTest::newRow("formato ISO") << QByteArray("2024-12-25") << padrao;
    QTest::newRow("texto") << QByteArray("ontem") << padrao;
    QTest::newRow("vazio") << QByteArray() << padrao;
}

void TesteArquivoIni::leData() {
    QFETCH(QByteArray, valor);
    QFETCH(QDate, esperada);
    const QString caminho = arquivoComUmValor(valor);
    QVERIFY(!caminho.isEmpty());
    QCOMPARE(ArquivoIni(caminho).ReadDate(QStringLiteral("Opcoes"), QStringLiteral("Chave"),
                                          QDate(2000, 1, 1)),
             esperada);
}

void TesteArquivoIni::gravaData() {
    ArquivoIni ini(m_caminho);
    QVERIFY(
        ini.WriteDate(QStringLiteral("Geral"), QStringLiteral("UltimaVenda"), QDate(2024, 3, 5)));
    // The date is written as dd/MM/yyyy with zero padding, so 5 March 2024 becomes "05/03/2024",
    // placed as a new key at the end of [Geral].
    COMPARA_BYTES(conteudo(m_caminho), inserido("Caixa=3\r\n", "UltimaVenda=05/03/2024\r\n"));
    QCOMPARE(ArquivoIni(m_caminho).ReadDate(QStringLiteral("Geral"), QStringLiteral("UltimaVenda"),
                                            QDate()),
             QDate(2024, 3, 5));
}

void TesteArquivoIni::permissoes_data() {
    QTest::addColumn<bool>("existia");
    QTest::addColumn<bool>("somenteDono");
    QTest::addColumn<int>("esperado");
    // With somenteDono, both a new file and an existing 0644 file end up 0600. Otherwise a new
    // file gets 0666 while the umask is 0.
    QTest::newRow("novo, só do dono") << false << true << 0600;
    QTest::newRow("existente 0644, só do dono") << true << true << 0600;
    QTest::newRow("novo, comum") << false << false << 0666;
}

// The umask is cleared so that only the class decides what others may read.
void TesteArquivoIni::permissoes() {
    QFETCH(bool, existia);
    QFETCH(bool, somenteDono);
    QFETCH(int, esperado);
    const QString caminho = m_pasta.filePath(QStringLiteral("senhas.ini"));
    QFile::remove(caminho);
    if (existia) {
        QVERIFY(grava(caminho, "[Acesso]\r\n"));
        QVERIFY(::chmod(QFile::encodeName(caminho).constData(), 0644) == 0);
    }
    // umask returns the previous mask. It is restored before the QVERIFYs, so a failing check,
    // which returns early, does not leave the process with a mask of 0.
    const mode_t antes = ::umask(0);
    {
        ArquivoIni ini(caminho, somenteDono);
        const bool primeira = ini.WriteString(QStringLiteral("Acesso"), QStringLiteral("Senha"),
                                              QStringLiteral("segredo"));
        // The mode is checked after both the first and the second write, so the second write must
        // not widen it either.
        const int modoPrimeira = modo(caminho);
        const bool segunda = ini.WriteString(QStringLiteral("Acesso"), QStringLiteral("Usuario"),
                                             QStringLiteral("caixa"));
        ::umask(antes);
        QVERIFY(primeira && segunda);
        QCOMPARE(modoPrimeira, esperado);
        QCOMPARE(modo(caminho), esperado);
    }
    // The block has ended and ini is destroyed. The file must hold exactly both keys, in the order
    // they were written, with CRLF.
    QCOMPARE(conteudo(caminho), QByteArray("[Acesso]\r\nSenha=segredo\r\nUsuario=caixa\r\n"));
}

void TesteArquivoIni::recarregaVeOutroPrograma() {
    ArquivoIni ini(m_caminho);
    QCOMPARE(ini.ReadInteger(QStringLiteral("Geral"), QStringLiteral("Caixa"), 0), 3);
    // Another program changes Caixa to 7. recarrega picks up the change, and after the file is
    // removed, recarrega reads the default 0.
    QVERIFY(grava(m_caminho, trocado("Caixa=3\r\n", "Caixa=7\r\n")));
    ini.recarrega();
    QCOMPARE(ini.ReadInteger(QStringLiteral("Geral"), QStringLiteral("Caixa"), 0), 7);
    QVERIFY(QFile::remove(m_caminho));
    ini.recarrega();
    QCOMPARE(ini.ReadInteger(QStringLiteral("Geral"), QStringLiteral("Caixa"), 0), 0);
}

// Like the Windows calls, each write starts from the file as it is now.
void TesteArquivoIni::gravacaoNaoDesfazOutroPrograma() {
    ArquivoIni ini(m_caminho);
    // ini was loaded while Caixa was 3. After its own write, the file holds both the other
    // program's 7 and the new value, and ini then reads 7.
    const QByteArray doOutro = trocado("Caixa=3\r\n", "Caixa=7\r\n");
    QVERIFY(grava(m_caminho, doOutro));
    QVERIFY(ini.WriteString(QStringLiteral("SAT"), QStringLiteral("Vazio"), QStringLiteral("x")));
    COMPARA_BYTES(conteudo(m_caminho), QByteArray(doOutro).replace("Vazio=\r\n", "Vazio=x\r\n"));
    QCOMPARE(ini.ReadInteger(QStringLiteral("Geral"), QStringLiteral("Caixa"), 0), 7);
}

// Every byte the page defines comes back as itself; the five holes are left out.
void TesteArquivoIni::cp1252IdaEVolta() {
    const QList<int> buracos{0x81, 0x8D, 0x8F, 0x90, 0x9D};
    QByteArray todos;
    for (int b = 0; b < 256; ++b)
        if (!buracos.contains(b)) todos.append(char(b));
    // Each byte becomes one character, and none becomes the replacement character U+FFFD. The
    // index in the failure message shows which byte failed.
    const QString texto = deCp1252(todos);
    QCOMPARE(texto.size(), todos.size());
    for (qsizetype i = 0; i < texto.size(); ++i)
        QVERIFY2(texto[i].unicode() != 0xFFFD, qPrintable(QString::number(i)));
    // The whole string must convert back to the same bytes, and then each byte on its own.
    QCOMPARE(paraCp1252(texto), todos);
    for (char b : todos) QCOMPARE(paraCp1252(deCp1252(QByteArray(1, b))), QByteArray(1, b));
}

// Each row pairs a byte with the code point it must read as. Some rows have the same value on both
// sides and some do not, and both directions are checked.
void TesteArquivoIni::cp1252Caracteres_data() {
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("unicode");
    QTest::newRow("A") << 0x41 << 0x41;
    QTest::newRow("euro") << 0x80 << 0x20AC;
    QTest::newRow("vírgula baixa") << 0x82 << 0x201A;
    QTest::newRow("Š") << 0x8A << 0x0160;
    QTest::newRow("aspas abertas") << 0x93 << 0x201C;
    QTest::newRow("travessão") << 0x97 << 0x2014;
    QTest::newRow("marca registrada") << 0x99 << 0x2122;
    QTest::newRow("Ÿ") << 0x9F << 0x0178;
    QTest::newRow("espaço rígido") << 0xA0 << 0xA0;
    QTest::newRow("Ç") << 0xC7 << 0xC7;
    QTest::newRow("ç") << 0xE7 << 0xE7;
    QTest::newRow("ÿ") << 0xFF << 0xFF;
}

void TesteArquivoIni::cp1252Caracteres() {
    QFETCH(int, byte);
    QFETCH(int, unicode);
    const QString caractere{QChar(char16_t(unicode))};
    QCOMPARE(deCp1252(QByteArray(1, char(byte))), caractere);
    QCOMPARE(paraCp1252(caractere), QByteArray(1, char(byte)));
}

void TesteArquivoIni::cp1252ForaDaPagina_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("esperado");
    // Each character with no byte in the page becomes one "?". The emoji is two UTF-16 units in a
    // QString but still gives a single "?". U+0080 gets "?" because byte 0x80 already stands for
    // another character.
    QTest::newRow("ā") << QStringLiteral("ā") << QByteArray("?");
    QTest::newRow("ideogramas") << QStringLiteral("中文") << QByteArray("??");
    QTest::newRow("marca de verificação no meio")
        << QStringLiteral("Ação ✓ ok") << QByteArray("A\xE7\xE3o ? ok");
    QTest::newRow("emoji é um caractere") << QStringLiteral("a😀b") << QByteArray("a?b");
    QTest::newRow("controle C1 sem lugar") << QString(QChar(char16_t(0x80))) << QByteArray("?");
}

void TesteArquivoIni::cp1252ForaDaPagina() {
    QFETCH(QString, texto);
    QFETCH(QByteArray, esperado);
    QCOMPARE(paraCp1252(texto), esperado);
}

// No widget is needed here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TesteArquivoIni)
#include "tst_arquivoini.moc"
