// Libraries loaded at their first use: a missing library or function is a clear message for the
// feature that asked for it; the e-mail and archive tables resolve every function they name.
#include "backoffice/ArchiveDinamica.h"
#include "backoffice/CurlDinamica.h"
#include "platform/BibliotecaDinamica.h"

#include <QTest>

using namespace emissor;

class TstBibliotecaDinamica : public QObject {
    Q_OBJECT
private slots:
    void falhas_data();
    void falhas();
    void carregaUmaVez();
    void tabelasCompletas();
};

void TstBibliotecaDinamica::falhas_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("versao");
    QTest::addColumn<QByteArray>("funcao");
    QTest::addColumn<QStringList>("esperado");
    // No file by this name exists, so loading fails. The whole expected message, including the
    // feature label given to the constructor, is checked as one fragment.
    QTest::newRow("biblioteca ausente")
        << QStringLiteral("emissor-biblioteca-inexistente") << 1 << QByteArray("qualquer")
        << QStringList{QStringLiteral("A biblioteca libemissor-biblioteca-inexistente.so.1 "
                                      "(recurso de teste) não está instalada")};
    // An installed library asked for at a version that is absent; only the file name built from
    // name and version, and the wording, are checked.
    QTest::newRow("versão ausente")
        << QStringLiteral("curl") << 999 << QByteArray("curl_version")
        << QStringList{QStringLiteral("libcurl.so.999"), QStringLiteral("não está instalada")};
    // Here the library loads and only the symbol lookup fails, which produces a different message
    // naming both the file and the function.
    QTest::newRow("função ausente")
        << QStringLiteral("curl") << 4 << QByteArray("curl_funcao_que_nao_existe")
        << QStringList{QStringLiteral("A biblioteca libcurl.so.4 (recurso de teste) instalada "
                                      "não tem a função curl_funcao_que_nao_existe")};
}

void TstBibliotecaDinamica::falhas() {
    QFETCH(QString, nome);
    QFETCH(int, versao);
    QFETCH(QByteArray, funcao);
    QFETCH(QStringList, esperado);
    BibliotecaDinamica b(nome, versao, QStringLiteral("recurso de teste"));
    const Resultado<void*> s = b.simbolo(funcao.constData());
    QVERIFY(!s);
    // Every fragment must appear in the error; on failure the full error text is printed.
    for (const QString& trecho : esperado)
        QVERIFY2(s.erro().contains(trecho), qPrintable(s.erro()));
}

void TstBibliotecaDinamica::carregaUmaVez() {
    BibliotecaDinamica ausente(QStringLiteral("emissor-biblioteca-inexistente"), 1,
                               QStringLiteral("teste"));
    const Resultado<void> primeira = ausente.carrega();
    const Resultado<void> segunda = ausente.carrega();
    QVERIFY(!primeira && !segunda);
    // A second carrega on a library that failed gives the same error text as the first.
    QCOMPARE(segunda.erro(), primeira.erro());

    BibliotecaDinamica curl(QStringLiteral("curl"), 4, QStringLiteral("teste"));
    QVERIFY(curl.carrega());
    const Resultado<void*> texto = curl.simbolo("curl_easy_strerror");
    QVERIFY2(texto, qPrintable(texto.erro()));
    // The raw symbol is cast to curl_easy_strerror's signature and called. This shows the lookup
    // returned a working function, not just a non-null address.
    const auto strerror = reinterpret_cast<const char* (*)(CURLcode)>(*texto);
    QCOMPARE(QByteArray(strerror(CURLE_OK)), QByteArray("No error"));
}

void TstBibliotecaDinamica::tabelasCompletas() {
    const Resultado<const FuncoesCurl*> curl = Curl();
    QVERIFY2(curl, qPrintable(curl.erro()));
    // Checks two entries in each table once the table reports success.
    QVERIFY((*curl)->easy_setopt && (*curl)->slist_free_all);
    const Resultado<const FuncoesArchive*> archive = Archive();
    QVERIFY2(archive, qPrintable(archive.erro()));
    QVERIFY((*archive)->write_new && (*archive)->entry_set_mtime);
}

QTEST_GUILESS_MAIN(TstBibliotecaDinamica)
#include "tst_bibliotecadinamica.moc"
